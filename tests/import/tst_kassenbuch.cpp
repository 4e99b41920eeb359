// The cash-book import: the booking rules of one entry, and the run end to end on the demo cash
// book on SQLite and MariaDB (bookings to the cent, marks, a second run that books nothing, the
// client and the period), a locked entry, a journal that refuses, tables that cannot be read.

#include "importwelt.h"

#include "import/kassenbuchlauf.h"
#include "import/kassenbuchregeln.h"
#include "import/journaltransaktion.h"
#include "import/rueckschreibung.h"
#include "import/wawileser.h"
#include "store/lokaledatenbank.h"

#include <QSqlField>
#include <QtTest>

#include <cmath>

using namespace fibuimport;
using importwelt::Dialekt;
using importwelt::Recorder;
using importwelt::Welt;

// Lets buchung_data hold whole entries in a QTest data column.
Q_DECLARE_METATYPE(fibuimport::KassenbuchEintrag)

class TstKassenbuch : public QObject {
    Q_OBJECT
private slots:
    void buchung_data();
    void buchung();
    void belegnummern();
    void tabellen();
    void lauf_data();
    void lauf();
    void gesperrterEintrag_data();
    void gesperrterEintrag();
    void journalVerweigert();
    void ungueltigeWerte();
    void unterbrochenerLauf_data();
    void unterbrochenerLauf();
    void nichtEinlesbar_data();
    void nichtEinlesbar();
};

namespace {

// Cash account used both as the run's context and as the debit or credit side of every entry.
constexpr int kKasse = 1000;

// Builds a record from name/value pairs in order, each field typed by its value.
QSqlRecord zeile(const QList<QPair<QString, QVariant>>& felder)
{
    QSqlRecord r;
    for (const auto& [name, wert] : felder) {
        QSqlField f(name, wert.metaType());
        f.setValue(wert);
        r.append(f);
    }
    return r;
}

// MWST.DB code 1: 19 % until 30.6.2020, 16 % until the end of 2020, then 19 % again.
QSqlRecord mwst1()
{
    return zeile({{"MwSt_Satz", 1}, {"Datum", QDate(2020, 7, 1)}, {"MwST", 19.0}, {"NMwST", 16.0},
                  {"NEU_Datum", QDate(2021, 1, 1)}, {"NEU_MWST", 19.0}});
}
// MWSTEIN.DB code 1: 1776 for receipts, 1576 for expenses; code 0 has no VAT accounts.
const KassenbuchSteuerkonten kKonten1{1776, 1576};
// Code 0 has no VAT accounts, so no VAT lines are booked for it.
const KassenbuchSteuerkonten kKonten0{0, 0};

// Every entry has key 42, document number "77", VAT code 1 and counter account 4930; buchung
// expects Auftrag −42 and booking number 77 from these.
KassenbuchEintrag eintrag(double einnahme, double ausgabe, double steuer, double faktor = 0,
                          const QDate& datum = QDate(2024, 3, 1))
{
    KassenbuchEintrag e;
    e.schluessel = 42;
    e.datum = datum;
    e.belegnummer = QStringLiteral("77");
    e.einnahme = einnahme;
    e.ausgabe = ausgabe;
    e.steuer = steuer;
    e.mwst = 1;
    e.gegenkonto = 4930;
    e.beschreibung = QStringLiteral("Bürobedarf");
    e.faktor = faktor;
    return e;
}

// Amounts are compared as rounded cents, so the checks do not rest on exact floating-point
// equality.
qint64 cent(double betrag)
{
    return std::llround(betrag * 100.0);
}

// A macro rather than a function because QSKIP and QVERIFY2 must return from the test slot itself.
// MariaDB cases are skipped without a test server, and every case starts on freshly created demo
// data.
#define DEMO_WELT(welt, d)                                                                         \
    Welt welt{Dialekt(d)};                                                                         \
    if (welt.dialekt() == Dialekt::MariaDB && !testsupport::TestMariaDb::available())              \
        QSKIP("kein MariaDB-Testserver");                                                          \
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));                                            \
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()))

// The context {1, 3, kKasse} is what lauf later finds as Mandant 1 and PrgNr 3 in the journal. The
// period is the last 30 days up to today, which is where the demo entries lie. The error flag is
// only written back when a pointer is given.
KassenbuchLauf::Ergebnis importieren(Welt& welt, Recorder& fb, const QString& tabelle = QStringLiteral("Kassenbuch"),
                                     bool* fehler = nullptr)
{
    KassenbuchLauf lauf(welt.verbindung, welt.journal(), tabelle, KassenbuchKontext{1, 3, kKasse});
    const QDate heute = QDate::currentDate();
    lauf.setZeitraum(heute.addDays(-30), heute);
    const KassenbuchLauf::Ergebnis e = lauf.ausfuehren(fb);
    if (fehler)
        *fehler = lauf.fehler();
    return e;
}

// Reads one value from the local journal database.
QVariant journalWert(const QString& sql)
{
    return Welt::wert(LokaleDatenbank(), sql);
}

// Shared data for the tests that run on both SQLite and MariaDB.
void dialekte()
{
    QTest::addColumn<int>("dialekt");
    QTest::newRow("sqlite") << int(Dialekt::SQLite);
    QTest::newRow("mariadb") << int(Dialekt::MariaDB);
}

}  // namespace

void TstKassenbuch::buchung_data()
{
    QTest::addColumn<KassenbuchEintrag>("e");
    QTest::addColumn<bool>("mitSteuerzeilen");
    QTest::addColumn<int>("soll");
    QTest::addColumn<int>("haben");
    QTest::addColumn<int>("ustSoll");
    QTest::addColumn<int>("ustHaben");
    QTest::addColumn<qint64>("brutto");
    QTest::addColumn<qint64>("netto");
    QTest::addColumn<qint64>("ust");
    QTest::addColumn<double>("mwstPro");

    // An income of 119 with 19 tax debits cash and credits 4930. The VAT of 19 goes to the
    // receipts account 1776, leaving 100 net.
    QTest::newRow("einnahme") << eintrag(119, 0, 19) << true << kKasse << 4930 << 0 << 1776 << 11900LL << 10000LL
                              << 1900LL << 0.19;
    // An expense of 23.80 with 3.80 tax debits 4930 with a VAT debit on 1576, leaving 20.00 net.
    QTest::newRow("ausgabe") << eintrag(0, 23.8, 3.8) << true << 4930 << kKasse << 1576 << 0 << 2380LL << 2000LL
                             << 380LL << 0.19;
    // An income of 0.004 rounds to zero, so the entry is booked as the expense of 10 with 1.60
    // tax, net 8.40.
    QTest::newRow("einnahme rundet auf 0: ausgabe") << eintrag(0.004, 10, 1.6) << true << 4930 << kKasse << 1576 << 0
                                                    << 1000LL << 840LL << 160LL << 0.19;
    // Faktor 2 divides the amounts: 100 / 2 = 50 gross and 15.97 / 2 = 7.985, which rounds to 7.98
    // tax and leaves 42.02 net.
    QTest::newRow("faktor 2") << eintrag(100, 0, 15.97, 2) << true << kKasse << 4930 << 0 << 1776 << 5000LL
                              << 4202LL << 798LL << 0.19;
    QTest::newRow("faktor 0 zählt als 1") << eintrag(100, 0, 15.97, 0) << true << kKasse << 4930 << 0 << 1776
                                          << 10000LL << 8403LL << 1597LL << 0.19;
    // A date inside the lowered period picks the 16 % rate of code 1.
    QTest::newRow("satz nach datum") << eintrag(116, 0, 16, 0, QDate(2020, 7, 15)) << true << kKasse << 4930 << 0
                                     << 1776 << 11600LL << 10000LL << 1600LL << 0.16;
    // Without VAT accounts no tax lines are booked and net equals gross at 5.00, yet the rate
    // still reads 0.19.
    QTest::newRow("steuersatz ohne konten") << eintrag(0, 5, 0) << false << 4930 << kKasse << 0 << 0 << 500LL << 500LL
                                            << 0LL << 0.19;
}

void TstKassenbuch::buchung()
{
    QFETCH(KassenbuchEintrag, e);
    QFETCH(bool, mitSteuerzeilen);
    const MwStZeile m(mwst1());
    const KassenbuchSteuerkonten& ein = mitSteuerzeilen ? kKonten1 : kKonten0;
    int zaehler = 5;
    const KassenbuchBuchung b = kassenbuchBuchung(e, kKasse, &m, &ein, zaehler);
    QTEST(b.soll, "soll");
    QTEST(b.haben, "haben");
    QTEST(b.ustSollKonto, "ustSoll");
    QTEST(b.ustHabenKonto, "ustHaben");
    QTEST(cent(b.brutto), "brutto");
    QTEST(cent(b.netto), "netto");
    QTEST(cent(b.ustBetrag), "ust");
    QFETCH(double, mwstPro);
    QCOMPARE(b.mwstPro, mwstPro);
    QCOMPARE(b.mwst, 1);
    QCOMPARE(b.auftrag, -42);
    QCOMPARE(b.datum, e.datum);
    QCOMPARE(b.buchungstext, e.beschreibung);
    QCOMPARE(b.buchungsnummer, 77);
    // The document number "77" is numeric, so the counter is not taken and stays at 5.
    QCOMPARE(zaehler, 5);
}

void TstKassenbuch::belegnummern()
{
    // Without a VAT code in the tables: rate 0, no VAT account, the entry's own code; a cash
    // account of 0 is written as 0.
    int zaehler = 10;
    KassenbuchEintrag e = eintrag(10, 0, 0);
    e.mwst = 9;
    const char* texte[] = {"0815", "", "Q-17", "0", " 12 ", "12.5"};
    // Starting at 10: "0815" gives 815. Empty, "Q-17", "0" and "12.5" take the counter in turn
    // (10, 11, 12, 13). " 12 " is trimmed to 12 without taking it. So the counter ends at 14 after
    // four uses.
    const int erwartet[] = {815, 10, 11, 12, 12, 13};
    for (int i = 0; i < 6; ++i) {
        e.belegnummer = QString::fromLatin1(texte[i]);
        const KassenbuchBuchung b = kassenbuchBuchung(e, 0, nullptr, nullptr, zaehler);
        QCOMPARE(b.buchungsnummer, erwartet[i]);
        QCOMPARE(b.soll, 0);
        QCOMPARE(b.mwst, 9);
        QCOMPARE(b.mwstPro, 0.0);
        QCOMPARE(b.ustHabenKonto, 0);
    }
    QCOMPARE(zaehler, 14);
}

void TstKassenbuch::tabellen()
{
    // A path loses its directory and the .DB extension; a bare name only loses surrounding blanks.
    QCOMPARE(kassenbuchTabellenname(QStringLiteral("C:\\Qem\\Daten\\Kassenbuch.DB")), QStringLiteral("Kassenbuch"));
    QCOMPARE(kassenbuchTabellenname(QStringLiteral(" KASSENBUCH_2019 ")), QStringLiteral("KASSENBUCH_2019"));
    Welt welt(Dialekt::SQLite);
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    QVERIFY(welt.sql(QStringLiteral("CREATE TABLE altes_KASSENBUCH (Eintrag INTEGER PRIMARY KEY)")));
    QVERIFY(welt.sql(QStringLiteral("CREATE TABLE Kasse (Eintrag INTEGER PRIMARY KEY)")));
    // The expected list holds the two tables whose names carry Kassenbuch in any letter case;
    // Kasse is left out.
    QCOMPARE(kassenbuchTabellen(welt.wawi()), QStringList({QStringLiteral("altes_KASSENBUCH"), QStringLiteral("Kassenbuch")}));
}

void TstKassenbuch::lauf_data()
{
    dialekte();
}

// The demo cash book: client 1 has ten entries of the last 30 days, one of them imported
// before; one entry lies before the period, two belong to client 2.
void TstKassenbuch::lauf()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    Recorder fb;
    // Starts true so the check below proves the run cleared it.
    bool fehler = true;
    QCOMPARE(importieren(welt, fb, QStringLiteral("Kassenbuch"), &fehler), KassenbuchLauf::Ergebnis::Ausgefuehrt);
    QVERIFY(!fehler);
    // A clean run writes only the two header lines and shows no message.
    QCOMPARE(fb.lines, QStringList({QStringLiteral("Daten-Import:"), QStringLiteral("==============")}));
    QVERIFY(fb.messages.isEmpty());

    struct Erwartet {
        const char* text;
        int nummer, soll, haben, ustSoll, ustHaben;
        qint64 brutto, netto, ust;
        int mwst;
        double mwstPro;
    };
    // The counter starts at 1 (empty journal) and is taken in date order.
    const Erwartet erwartet[] = {
        {"Barverkauf Kopierpapier", 1001, kKasse, 8400, 0, 1776, 11900, 10000, 1900, 1, 0.19},
        {"Bürobedarf Schreibwaren", 1002, 4930, kKasse, 1576, 0, 2380, 2000, 380, 1, 0.19},
        {"Bewirtung Kunde", 815, 4650, kKasse, 1571, 0, 1070, 1000, 70, 2, 0.07},
        {"Barverkauf Fachbuch", 1003, kKasse, 8300, 0, 1771, 5350, 5000, 350, 2, 0.07},
        {"Briefmarken", 1, 4910, kKasse, 0, 0, 500, 500, 0, 0, 0.0},
        {"Reinigungsmittel", 2, 4930, kKasse, 1576, 0, 1000, 840, 160, 1, 0.19},
        {"Barverkauf in Fremdwährung", 1005, kKasse, 8400, 0, 1776, 5000, 4202, 798, 1, 0.19},
        {"Bareinzahlung aus Geldtransit", 1006, kKasse, 1360, 0, 0, 50000, 50000, 0, 0, 0.0},
        {"Wartung Kopierer", 1007, 4800, kKasse, 1576, 0, 5950, 5000, 950, 1, 0.19},
    };
    const QList<QSqlRecord> buchungen = Welt::lesen(LokaleDatenbank(), QStringLiteral("SELECT * FROM Buchungen ORDER BY BuchNr"));
    QCOMPARE(buchungen.size(), 9);
    for (const Erwartet& x : erwartet) {
        const QString text = QString::fromUtf8(x.text);
        const auto it = std::find_if(buchungen.begin(), buchungen.end(),
                                     [&](const QSqlRecord& r) { return r.value("Buchungstext").toString() == text; });
        QVERIFY2(it != buchungen.end(), qPrintable(text));
        const QSqlRecord& r = *it;
        QCOMPARE(r.value("Buchungsnummer").toInt(), x.nummer);
        QCOMPARE(r.value("Soll").toInt(), x.soll);
        QCOMPARE(r.value("Haben").toInt(), x.haben);
        QCOMPARE(r.value("USTSollKonto").toInt(), x.ustSoll);
        QCOMPARE(r.value("USTHabenKonto").toInt(), x.ustHaben);
        // A VAT account of 0 must be stored as NULL, not as 0.
        QCOMPARE(r.value("USTSollKonto").isNull(), x.ustSoll == 0);
        QCOMPARE(r.value("USTHabenKonto").isNull(), x.ustHaben == 0);
        QCOMPARE(cent(r.value("Brutto").toDouble()), x.brutto);
        QCOMPARE(cent(r.value("Netto").toDouble()), x.netto);
        QCOMPARE(cent(r.value("USTBetrag").toDouble()), x.ust);
        QCOMPARE(r.value("MwSt").toInt(), x.mwst);
        QCOMPARE(r.value("MwStPro").toDouble(), x.mwstPro);
        QCOMPARE(r.value("PrgNr").toInt(), 3);
        QCOMPARE(r.value("Mandant").toInt(), 1);
        const QVariant eintrag = Welt::wert(welt.wawi(), QStringLiteral("SELECT Eintrag FROM Kassenbuch WHERE Beschreibung = ?"), {text});
        // Auftrag holds the negated key of the cash-book entry, linking each booking back to its
        // row.
        QCOMPARE(r.value("Auftrag").toLongLong(), -eintrag.toLongLong());
        const QVariant datum = Welt::wert(welt.wawi(), QStringLiteral("SELECT Datum FROM Kassenbuch WHERE Beschreibung = ?"), {text});
        // Only the first ten characters are compared, because the drivers render date and time
        // values differently.
        QCOMPARE(r.value("Datum").toString().left(10), datum.toString().left(10));
        QCOMPARE(r.value("Export").toInt(), 0);
    }
    // Marks: the nine booked entries and the one imported before; nothing of client 2 or
    // before the period.
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT COUNT(*) FROM Kassenbuch WHERE Fibu = 1")).toInt(), 10);
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT COUNT(*) FROM Kassenbuch WHERE Fibu = 1 AND (Mandant <> 1 OR "
                                                    "Belegnummer = '0990')")).toInt(), 0);

    // A second run books nothing.
    Recorder zweiter;
    // The marks set by the first run keep every entry out, so the journal still holds nine
    // bookings.
    QCOMPARE(importieren(welt, zweiter), KassenbuchLauf::Ergebnis::Ausgefuehrt);
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 9);
}

void TstKassenbuch::gesperrterEintrag_data()
{
    dialekte();
}

// An entry whose row refuses the mark is reported and not booked; the others of its block are.
void TstKassenbuch::gesperrterEintrag()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    // The entry with document number 1002 is the one whose row will refuse its update.
    const qint64 gesperrt =
        Welt::wert(welt.wawi(), QStringLiteral("SELECT Eintrag FROM Kassenbuch WHERE Belegnummer = '1002'")).toLongLong();
    // Each dialect gets its own trigger syntax; both abort any UPDATE of that one row.
    const QString trigger =
        welt.dialekt() == Dialekt::SQLite
            ? QStringLiteral("CREATE TRIGGER sperre BEFORE UPDATE ON Kassenbuch WHEN OLD.Eintrag = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
            : QStringLiteral("CREATE TRIGGER sperre BEFORE UPDATE ON Kassenbuch FOR EACH ROW BEGIN IF OLD.Eintrag = %1 "
                             "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'; END IF; END");
    QVERIFY2(welt.sql(trigger.arg(gesperrt)), qPrintable(welt.fehler()));

    Recorder fb;
    bool fehler = false;
    QCOMPARE(importieren(welt, fb, QStringLiteral("Kassenbuch"), &fehler), KassenbuchLauf::Ergebnis::Ausgefuehrt);
    // The run still counts as executed but reports an error for the blocked entry.
    QVERIFY(fehler);
    // After the two header lines, the blocked entry's message is the only line.
    QCOMPARE(fb.lines.mid(2), QStringList({QStringLiteral("Kassenbucheintrag ist blockiert: %1").arg(gesperrt)}));
    // Eight of the nine bookings remain, and none of them belongs to the blocked entry.
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 8);
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = %1").arg(-gesperrt)).toInt(), 0);
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT Fibu FROM Kassenbuch WHERE Eintrag = %1").arg(gesperrt)).toInt(), 0);
    // Nine marks: the ten of a clean run minus the blocked one.
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT COUNT(*) FROM Kassenbuch WHERE Fibu = 1")).toInt(), 9);
}

// A journal that refuses a booking stops the run; the block's entries keep no booking and no mark.
void TstKassenbuch::journalVerweigert()
{
    DEMO_WELT(welt, Dialekt::SQLite);
    QSqlQuery q(LokaleDatenbank());
    // The trigger rejects only the insert of the 'Wartung Kopierer' booking.
    QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER voll BEFORE INSERT ON Buchungen WHEN NEW.Buchungstext = 'Wartung Kopierer' "
                                  "BEGIN SELECT RAISE(ABORT, 'voll'); END")));
    Recorder fb;
    QCOMPARE(importieren(welt, fb), KassenbuchLauf::Ergebnis::Datenfehler);
    QCOMPARE(fb.messages, QStringList({QStringLiteral("Fehler während der Datenübernahme!")}));
    // No booking of the run remains in the journal, and the single mark left is the entry imported
    // before.
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 0);
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT COUNT(*) FROM Kassenbuch WHERE Fibu = 1")).toInt(), 1);
}

// Entries with values no booking can hold are listed and left open; the others are booked and
// the counter skips no number for them.
void TstKassenbuch::ungueltigeWerte()
{
    DEMO_WELT(welt, Dialekt::SQLite);
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    // Three entries with empty document numbers: a gross of 1e300, a counter account of 1e12, and
    // a factor of 1e-300 that, as a divisor, blows 10 up beyond any amount.
    QVERIFY(welt.sql(QStringLiteral("INSERT INTO Kassenbuch (Eintrag, Kasse, Mandant, Datum, Belegnummer, Einnahme, Ausgabe, "
                                    "Steuer, MwSt, Gegenkonto, Beschreibung, Faktor, Fibu) VALUES "
                                    "(901, '', 1, ?, '', 1e300, 0, 0, 1, 8400, 'riesig', 0, 0), "
                                    "(902, '', 1, ?, '', 10, 0, 0, 1, 1e12, 'Konto zu lang', 0, 0), "
                                    "(903, '', 1, ?, '', 10, 0, 1.6, 1, 8400, 'Faktor winzig', 1e-300, 0)"),
                     {heute, heute, heute}));
    Recorder fb;
    bool fehler = false;
    QCOMPARE(importieren(welt, fb, QStringLiteral("Kassenbuch"), &fehler), KassenbuchLauf::Ergebnis::Ausgefuehrt);
    QVERIFY(fehler);
    // Two header lines and one line for each of the three rejected entries.
    QCOMPARE(fb.lines.size(), 5);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(fb.lines[2 + i].startsWith(QStringLiteral("Kassenbucheintrag kann nicht gebucht werden: 90%1\r").arg(i + 1)),
                 qPrintable(fb.lines[2 + i]));
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 9);
    // Only the two demo entries without a document number took counter numbers (1 and 2), so the
    // three rejected entries used none.
    QCOMPARE(journalWert(QStringLiteral("SELECT MAX(Buchungsnummer) FROM Buchungen WHERE Buchungsnummer < 100")).toInt(), 2);
    // All three rejected entries keep Fibu = 0.
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT COUNT(*) FROM Kassenbuch WHERE Eintrag > 900 AND Fibu = 0")).toInt(), 3);
}

void TstKassenbuch::unterbrochenerLauf_data()
{
    dialekte();
}

// A run killed after the journal took an entry's booking and its pending mark, before the mark
// reached the cash book: the next run completes the mark first and does not book the entry again.
void TstKassenbuch::unterbrochenerLauf()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    const qint64 eintrag =
        Welt::wert(welt.wawi(), QStringLiteral("SELECT Eintrag FROM Kassenbuch WHERE Belegnummer = '0815'")).toLongLong();
    {
        WaWiLeser leser(welt.verbindung);
        RueckschreibProtokoll protokoll(welt.journal(), leser);
        JournalTransaktion t(welt.journal());
        QSqlQuery q(welt.journal());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Buchungen (Buchungsnummer, Buchungstext, Auftrag) VALUES (815, 'Bewirtung Kunde', %1)")
                           .arg(-eintrag)));
        Rueckschreibung r = Rueckschreibung::kassenbucheintrag(QStringLiteral("Kassenbuch"), QStringLiteral("Eintrag"), eintrag, true);
        r.mitBuchung(q.lastInsertId().toLongLong());
        protokoll.vormerken(r);
        t.commit();
    }
    Recorder fb;
    QCOMPARE(importieren(welt, fb), KassenbuchLauf::Ergebnis::Ausgefuehrt);
    // Nine bookings in all and exactly one for the entry show it was not booked again.
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 9);
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = %1").arg(-eintrag)).toInt(), 1);
    // The pending write-back has been carried out and removed, and all ten marks are set.
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Rueckschreibung")).toInt(), 0);
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT COUNT(*) FROM Kassenbuch WHERE Fibu = 1")).toInt(), 10);
}

void TstKassenbuch::nichtEinlesbar_data()
{
    // A table without Gegenkonto or without Fibu cannot be read; a missing table cannot be opened.
    // The two cases give different messages.
    QTest::addColumn<QString>("anlegen");
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("ohne Gegenkonto")
        << "CREATE TABLE KassenbuchAlt (Eintrag INTEGER PRIMARY KEY, Mandant INTEGER, Datum DATE, Fibu BOOLEAN)"
        << "KassenbuchAlt" << "Dieses Kassenbuch kann nicht eingelesen werden!";
    QTest::newRow("ohne Fibu")
        << "CREATE TABLE KassenbuchAlt (Eintrag INTEGER PRIMARY KEY, Mandant INTEGER, Datum DATE, Gegenkonto INTEGER)"
        << "KassenbuchAlt" << "Dieses Kassenbuch kann nicht eingelesen werden!";
    QTest::newRow("fehlt") << QString() << "Kassenbuch_weg" << "Das Kassenbuch konnte nicht geöffnet werden!";
}

void TstKassenbuch::nichtEinlesbar()
{
    QFETCH(QString, anlegen);
    QFETCH(QString, tabelle);
    QFETCH(QString, meldung);
    DEMO_WELT(welt, Dialekt::SQLite);
    // An empty statement means no table is created, so the named table does not exist.
    if (!anlegen.isEmpty())
        QVERIFY(welt.sql(anlegen));
    Recorder fb;
    QVERIFY(importieren(welt, fb, tabelle) != KassenbuchLauf::Ergebnis::Ausgefuehrt);
    QCOMPARE(fb.messages, QStringList{meldung});
    // The run stops before writing even the header lines, and the journal stays empty.
    QVERIFY(fb.lines.isEmpty());
    QCOMPARE(journalWert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 0);
}

// Runs the test class without a GUI application; the moc include is needed for the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(TstKassenbuch)
#include "tst_kassenbuch.moc"
