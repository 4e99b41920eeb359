// The settlement postings of the import run end to end, on SQLite and MariaDB: payments,
// discounts, overpayments and single payments of the demo data, the personal account of every
// settled document back at 0, Buchdatum untouched, a second run that posts nothing, a payment
// cancelled between two runs, credit-note kinds paid in the direction of their direct payment,
// the restriction to one account, and a unit whose write-back is refused.

#include "importwelt.h"

#include "import/importlauf.h"

#include <QtTest>

#include <cmath>

using namespace fibuimport;
using importwelt::Dialekt;
using importwelt::Recorder;
using importwelt::Welt;

namespace {

#define DEMO_WELT(welt, dialekt)                                                                   \
    Welt welt{Dialekt(dialekt)};                                                                   \
    if (welt.dialekt() == Dialekt::MariaDB && !testsupport::TestMariaDb::available())              \
        QSKIP("kein MariaDB-Testserver");                                                          \
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));                                            \
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()))

int ganz(const QSqlRecord& r, const char* feld)
{
    return r.value(QLatin1String(feld)).toInt();
}
qint64 cent(const QSqlRecord& r, const char* feld)
{
    return std::llround(r.value(QLatin1String(feld)).toDouble() * 100.0);
}
bool schalter(const QSqlRecord& r, const char* feld)
{
    return r.value(QLatin1String(feld)).toInt() != 0;
}
QDate datum(const QSqlRecord& r, const char* feld)
{
    const QVariant v = r.value(QLatin1String(feld));
    return v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
}

struct Lauf {
    ImportZaehler zaehler;
    bool fehler;
};

Lauf importieren(Welt& welt, ImportModus modus, Recorder& fb, SplittZaehler& splitt, ImportOptionen optionen = {})
{
    const QDate heute = QDate::currentDate();
    ImportLauf lauf(welt.verbindung, welt.journal(), importwelt::demoKontext(modus), optionen, PersonenkontoOptionen{});
    lauf.setZeitraum(heute.addDays(-30), heute);
    lauf.setOhnePosMod(false);
    lauf.setSplittZaehler(splitt);
    lauf.ausfuehren(fb);
    return {lauf.zaehler(), lauf.fehler()};
}

int auftragVon(Welt& welt, const char* nr)
{
    return Welt::wert(welt.wawi(), QStringLiteral("SELECT Auftrag FROM Auftrag WHERE Vorgangsnummer = ?"),
                      {QString::fromLatin1(nr)})
        .toInt();
}

QList<QSqlRecord> buchungen(Welt& welt, int auftrag)
{
    return Welt::lesen(welt.journal(), QStringLiteral("SELECT * FROM Buchungen WHERE Auftrag = ? ORDER BY BuchNr"),
                       {auftrag});
}

// Balance of the personal account over the bookings of a document (debit positive).
qint64 saldo(const QList<QSqlRecord>& b, int personenkonto)
{
    qint64 s = 0;
    for (const QSqlRecord& r : b) {
        if (ganz(r, "Soll") == personenkonto)
            s += cent(r, "Brutto");
        if (ganz(r, "Haben") == personenkonto)
            s -= cent(r, "Brutto");
    }
    return s;
}

QList<QSqlRecord> zahlungen(Welt& welt)
{
    return Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Zahlung ORDER BY Zahlung"));
}

void dialekte()
{
    QTest::addColumn<int>("dialekt");
    QTest::newRow("SQLite") << int(Dialekt::SQLite);
    QTest::newRow("MariaDB") << int(Dialekt::MariaDB);
}

}  // namespace

class TstZahlungsLauf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void demo_data();
    void demo();
    void demoFeldweise_data() { dialekte(); }
    void demoFeldweise();
    void stornoZwischenLaeufen_data() { dialekte(); }
    void stornoZwischenLaeufen();
    void gutschriftsArten_data() { dialekte(); }
    void gutschriftsArten();
    void nurKonto();
    void einheitAbgelehnt_data() { dialekte(); }
    void einheitAbgelehnt();
};

void TstZahlungsLauf::demo_data()
{
    QTest::addColumn<int>("dialekt");
    QTest::addColumn<int>("modus");
    for (int d : {int(Dialekt::SQLite), int(Dialekt::MariaDB)})
        for (int m : {int(ImportModus::Erloese), int(ImportModus::Eingang)})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(d == int(Dialekt::SQLite) ? "SQLite" : "MariaDB",
                                                                m == 0 ? "Erlöse" : "Eingang")))
                << d << m;
}

void TstZahlungsLauf::demo()
{
    QFETCH(int, dialekt);
    QFETCH(int, modus);
    DEMO_WELT(welt, dialekt);
    const QList<QSqlRecord> vorher = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Auftrag ORDER BY Auftrag"));
    SplittZaehler splitt;
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus(modus), fb, splitt);
    QVERIFY2(!l.fehler, qPrintable(fb.lines.join(QLatin1Char('\n'))));
    QVERIFY(l.zaehler.abgerechnet > 0);

    const QList<QSqlRecord> nachher = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Auftrag ORDER BY Auftrag"));
    QCOMPARE(nachher.size(), vorher.size());
    int abgeschlossen = 0;
    for (int i = 0; i < nachher.size(); ++i) {
        const QSqlRecord& doc = nachher[i];
        const QString nr = doc.value(QStringLiteral("Vorgangsnummer")).toString();
        // No posting touches the document's booking date.
        QCOMPARE(datum(doc, "Buchdatum"), datum(vorher[i], "Buchdatum"));
        const QList<QSqlRecord> b = buchungen(welt, ganz(doc, "Auftrag"));
        const bool neu = schalter(doc, "Fibu_Verbindlichkeit") && !schalter(vorher[i], "Fibu_Verbindlichkeit");
        if (!neu)
            continue;
        ++abgeschlossen;
        // FibuBuchung2 names this document's direct payment, or 0 when none was written.
        const qint64 b2 = doc.value(QStringLiteral("FibuBuchung2")).toLongLong();
        if (cent(doc, "BezahlungDirekt") == 0) {
            QCOMPARE(b2, 0);
        } else {
            const auto zahlung = std::find_if(b.begin(), b.end(), [&](const QSqlRecord& r) {
                return r.value(QStringLiteral("BuchNr")).toLongLong() == b2;
            });
            QVERIFY2(zahlung != b.end(), qPrintable(nr));
            QCOMPARE(cent(*zahlung, "Brutto"), cent(doc, "BezahlungDirekt"));
            QCOMPARE(cent(*zahlung, "USTBetrag"), 0);
        }
        // Posted and settled in this run without single payments: the personal account is even
        // (an unpaid incoming invoice books no remainder and stays open).
        const bool unbezahlt = ImportModus(modus) == ImportModus::Eingang && cent(doc, "Bezahlt") == 0;
        if (!schalter(vorher[i], "Fibu_Forderung") && cent(doc, "Bezahlt") == cent(doc, "BezahlungDirekt") && !unbezahlt) {
            const int p = Welt::wert(welt.wawi(), QStringLiteral("SELECT FibuKontonummer FROM Adressen WHERE Adresse = ?"),
                                     {ganz(doc, "Adresse1")})
                              .toInt();
            QCOMPARE(saldo(b, p), 0);
            for (const QSqlRecord& r : b)
                QCOMPARE(cent(r, "Netto"), cent(r, "Brutto") - cent(r, "USTBetrag"));
        }
    }
    QVERIFY(abgeschlossen >= (ImportModus(modus) == ImportModus::Erloese ? 8 : 2));

    // A second run over the same period posts nothing and marks nothing.
    const int anzahl = Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt();
    const QList<QSqlRecord> zeilenVorher = zahlungen(welt);
    Recorder fb2;
    const Lauf l2 = importieren(welt, ImportModus(modus), fb2, splitt);
    QVERIFY(!l2.fehler);
    QCOMPARE(l2.zaehler.abgerechnet, 0);
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), anzahl);
    const QList<QSqlRecord> zeilenNachher = zahlungen(welt);
    for (int i = 0; i < zeilenNachher.size(); ++i)
        QCOMPARE(schalter(zeilenNachher[i], "Fibu"), schalter(zeilenVorher[i], "Fibu"));
}

// Every field of the settlement bookings of 50003 and of the single payments of 50010 and 50006.
void TstZahlungsLauf::demoFeldweise()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    const QDate heute = QDate::currentDate();
    SplittZaehler splitt;
    Recorder fb;
    importieren(welt, ImportModus::Erloese, fb, splitt);

    // 119.00 net 100.00 + 19 %, 116.62 paid, 2.38 open: posting, payment, discount.
    const int a3 = auftragVon(welt, "50003");
    const QList<QSqlRecord> b = buchungen(welt, a3);
    QCOMPARE(b.size(), 3);
    const QSqlRecord& z = b[1];
    QCOMPARE(z.value(QStringLiteral("Buchungstext")).toString(), QStringLiteral("Bezahlung: Rechnr:50003 Kundennr:10023"));
    QCOMPARE(ganz(z, "Soll"), 1200);
    QCOMPARE(ganz(z, "Haben"), 10023);
    QCOMPARE(cent(z, "Brutto"), 11662);
    QVERIFY(z.value(QStringLiteral("USTSollKonto")).isNull() && z.value(QStringLiteral("USTHabenKonto")).isNull());
    QCOMPARE(datum(z, "Datum"), heute.addDays(-10));
    QCOMPARE(ganz(z, "Buchungsnummer"), 50003);
    const QSqlRecord& s = b[2];
    QCOMPARE(s.value(QStringLiteral("Buchungstext")).toString(), QStringLiteral("Skonto: Rechnr:50003 Kundennr:10023"));
    QCOMPARE(ganz(s, "Soll"), 8736);
    QCOMPARE(ganz(s, "Haben"), 10023);
    QCOMPARE(cent(s, "Brutto"), 238);
    QCOMPARE(cent(s, "USTBetrag"), 38);
    QCOMPARE(ganz(s, "USTSollKonto"), 1776);
    QVERIFY(s.value(QStringLiteral("USTHabenKonto")).isNull());
    QCOMPARE(ganz(s, "MwSt"), 1);
    QCOMPARE(datum(s, "Datum"), heute.addDays(-10));
    const QSqlRecord doc = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Auftrag WHERE Auftrag = ?"), {a3}).value(0);
    QCOMPARE(doc.value(QStringLiteral("FibuBuchung2")).toLongLong(), z.value(QStringLiteral("BuchNr")).toLongLong());
    QVERIFY(schalter(doc, "Fibu_Verbindlichkeit"));

    // 50010: the new 100.00 on its own account 1000, the posted and cancelled 30.00 reversed on
    // the payment method's 1200, each dated with its payment and numbered on its own.
    const int a10 = auftragVon(welt, "50010");
    const QList<QSqlRecord> t = buchungen(welt, a10);
    QCOMPARE(t.size(), 3);  // posting, payment, reversal
    QCOMPARE(ganz(t[1], "Soll"), 1000);
    QCOMPARE(ganz(t[1], "Haben"), 12346 + 1);
    QCOMPARE(cent(t[1], "Brutto"), 10000);
    QCOMPARE(datum(t[1], "Datum"), heute.addDays(-8));
    QCOMPARE(ganz(t[2], "Soll"), 1200);
    QCOMPARE(cent(t[2], "Brutto"), -3000);
    QCOMPARE(datum(t[2], "Datum"), heute.addDays(-6));
    QCOMPARE(t[2].value(QStringLiteral("Buchungstext")).toString(), QStringLiteral("Rechnr:50010 Kundennr:123"));
    QList<bool> fibu;
    for (const QSqlRecord& r : Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Zahlung WHERE Auftrag = ? ORDER BY Zahlung"), {a10}))
        fibu << schalter(r, "Fibu");
    QCOMPARE(fibu, (QList<bool>{true, true, false, false}));

    // 50006, cancelled after its 40.00 was booked: the payment is reversed and unmarked.
    const int a6 = auftragVon(welt, "50006");
    const QList<QSqlRecord> st = buchungen(welt, a6);
    QCOMPARE(st.size(), 2);
    QCOMPARE(cent(st[1], "Brutto"), -4000);
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT Fibu FROM Zahlung WHERE Auftrag = ?"), {a6}).toInt(), 0);
}

void TstZahlungsLauf::stornoZwischenLaeufen()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    SplittZaehler splitt;
    Recorder fb;
    importieren(welt, ImportModus::Erloese, fb, splitt);
    const int a10 = auftragVon(welt, "50010");
    const QVariant zeile = Welt::wert(welt.wawi(), QStringLiteral("SELECT Zahlung FROM Zahlung WHERE Auftrag = ? AND Betrag = 100"), {a10});
    auto zahlungsBuchungen = [&] {
        return Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = ? AND ABS(Brutto) = 100"), {a10}).toInt();
    };
    QCOMPARE(zahlungsBuchungen(), 1);

    // Cancelled after it was booked: the next run reverses it once, the one after does nothing.
    QVERIFY(welt.sql(QStringLiteral("UPDATE Zahlung SET Storno = 1 WHERE Zahlung = ?"), {zeile}));
    for (int lauf = 0; lauf < 2; ++lauf) {
        Recorder fb2;
        const Lauf l = importieren(welt, ImportModus::Erloese, fb2, splitt);
        QVERIFY(!l.fehler);
        QCOMPARE(l.zaehler.abgerechnet, lauf == 0 ? 1 : 0);
        QCOMPARE(zahlungsBuchungen(), 2);
        QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT Fibu FROM Zahlung WHERE Zahlung = ?"), {zeile}).toInt(), 0);
    }
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT SUM(Brutto) FROM Buchungen WHERE Auftrag = ? AND ABS(Brutto) = 100"), {a10}).toDouble(), 0.0);
}

// Single payments of a supplier credit note (Art 20) and of a user kind counted as an incoming
// invoice (Art 33): booked only by the incoming-invoice import, in the direction of the
// document's direct payment.
void TstZahlungsLauf::gutschriftsArten()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    const QDate heute = QDate::currentDate();
    const int a118 = auftragVon(welt, "118");
    const int a5501 = auftragVon(welt, "5501");
    QVERIFY(welt.zeilen(QStringLiteral("Zahlung"), {{{"Auftrag", a118}, {"Datum", heute.addDays(-2)}, {"Betrag", 20.00}, {"Konto", 0}, {"Fibu", 0}, {"Storno", 0}},
                                                   {{"Auftrag", a5501}, {"Datum", heute.addDays(-2)}, {"Betrag", 30.00}, {"Konto", 0}, {"Fibu", 0}, {"Storno", 0}}}));
    SplittZaehler splitt;
    Recorder fb;
    importieren(welt, ImportModus::Erloese, fb, splitt);
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt() > 0, true);
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag IN (?, ?)"), {a118, a5501}).toInt(), 0);

    Recorder fb2;
    importieren(welt, ImportModus::Eingang, fb2, splitt);
    const QSqlRecord gutschrift = buchungen(welt, a118).last();
    QCOMPARE(cent(gutschrift, "Brutto"), 2000);
    // Money back from the supplier: the bank in debit, the creditor in credit.
    QCOMPARE(ganz(gutschrift, "Soll"), 1200);
    QCOMPARE(ganz(gutschrift, "Haben"), 70003);
    const QSqlRecord rechnung = buchungen(welt, a5501).last();
    QCOMPARE(cent(rechnung, "Brutto"), 3000);
    QCOMPARE(ganz(rechnung, "Soll"), 70001);
    QCOMPARE(ganz(rechnung, "Haben"), 1200);
}

// CB_nurKonto: only documents paid through that account (or with that personal account) are
// settled; a restriction that is not a number fails each settlement with its own line.
void TstZahlungsLauf::nurKonto()
{
    const int dialekt = int(Dialekt::SQLite);
    DEMO_WELT(welt, dialekt);
    SplittZaehler splitt;
    ImportOptionen o;
    o.nurKonto = true;
    o.bezKonto = QStringLiteral("1200");
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, fb, splitt, o);
    QVERIFY(!l.fehler);
    auto verbindlichkeit = [&](const char* nr) {
        return Welt::wert(welt.wawi(), QStringLiteral("SELECT Fibu_Verbindlichkeit FROM Auftrag WHERE Vorgangsnummer = ?"),
                          {QString::fromLatin1(nr)}).toInt() != 0;
    };
    QVERIFY(verbindlichkeit("50003"));   // paid to 1200
    QVERIFY(!verbindlichkeit("50002"));  // paid in cash, 1000
    QVERIFY(!verbindlichkeit("50023"));  // its own account 1210

    o.bezKonto = QStringLiteral("12OO");
    Recorder fb2;
    const Lauf l2 = importieren(welt, ImportModus::Erloese, fb2, splitt, o);
    QVERIFY(l2.fehler);
    QVERIFY(fb2.fehler().size() >= 2);
    QVERIFY2(fb2.fehler().first().contains(QStringLiteral("12OO")), qPrintable(fb2.fehler().first()));
    QVERIFY(!verbindlichkeit("50002"));
}

// The merchandise database refuses the settlement flags of 50003 and the mark of one payment
// row of 50010: those units leave neither bookings nor flags, each is one error line, the rest
// of the run is posted.
void TstZahlungsLauf::einheitAbgelehnt()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    const int a3 = auftragVon(welt, "50003");
    const int a10 = auftragVon(welt, "50010");
    const QVariant zeile = Welt::wert(welt.wawi(), QStringLiteral("SELECT Zahlung FROM Zahlung WHERE Auftrag = ? AND Betrag = 100"), {a10});
    if (welt.dialekt() == Dialekt::SQLite) {
        QVERIFY2(welt.sql(QStringLiteral("CREATE TRIGGER sperre1 BEFORE UPDATE ON Auftrag WHEN OLD.Auftrag = %1 "
                                         "AND NEW.Fibu_Verbindlichkeit = 1 BEGIN SELECT RAISE(ABORT, 'Vorgang gesperrt'); END").arg(a3)),
                 qPrintable(welt.fehler()));
        QVERIFY2(welt.sql(QStringLiteral("CREATE TRIGGER sperre2 BEFORE UPDATE ON Zahlung WHEN OLD.Zahlung = %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'Zahlung gesperrt'); END").arg(zeile.toInt())),
                 qPrintable(welt.fehler()));
    } else {
        QVERIFY2(welt.sql(QStringLiteral("CREATE TRIGGER sperre1 BEFORE UPDATE ON Auftrag FOR EACH ROW IF OLD.Auftrag = %1 "
                                         "AND NEW.Fibu_Verbindlichkeit = 1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Vorgang gesperrt'; END IF").arg(a3)),
                 qPrintable(welt.fehler()));
        QVERIFY2(welt.sql(QStringLiteral("CREATE TRIGGER sperre2 BEFORE UPDATE ON Zahlung FOR EACH ROW IF OLD.Zahlung = %1 "
                                         "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Zahlung gesperrt'; END IF").arg(zeile.toInt())),
                 qPrintable(welt.fehler()));
    }
    SplittZaehler splitt;
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, fb, splitt);
    QVERIFY(l.fehler);
    const QStringList fehler = fb.fehler();
    QCOMPARE(fehler.size(), 2);
    QVERIFY2(fehler.join(QLatin1Char('\n')).contains(QStringLiteral("Auftragsnr:50003\r")), qPrintable(fehler.join(QLatin1Char('\n'))));
    QVERIFY2(fehler.join(QLatin1Char('\n')).contains(QStringLiteral("Auftragsnr:50010\r")), qPrintable(fehler.join(QLatin1Char('\n'))));

    // 50003 keeps its posting, not its settlement; 50010 keeps its posting and the reversal of
    // the other row, not the refused payment.
    QCOMPARE(buchungen(welt, a3).size(), 1);
    const QSqlRecord doc = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Auftrag WHERE Auftrag = ?"), {a3}).value(0);
    QVERIFY(schalter(doc, "Fibu_Forderung"));
    QVERIFY(!schalter(doc, "Fibu_Verbindlichkeit"));
    QCOMPARE(ganz(doc, "FibuBuchung2"), 0);
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = ? AND Brutto = 100"), {a10}).toInt(), 0);
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT Fibu FROM Zahlung WHERE Zahlung = ?"), {zeile}).toInt(), 0);
    // Other settlements went through.
    QVERIFY(Welt::wert(welt.wawi(), QStringLiteral("SELECT Fibu_Verbindlichkeit FROM Auftrag WHERE Vorgangsnummer = '50002'")).toInt() != 0);

    // Freed, the next run posts exactly what was left.
    QVERIFY(welt.sql(QStringLiteral("DROP TRIGGER sperre1")));
    QVERIFY(welt.sql(QStringLiteral("DROP TRIGGER sperre2")));
    Recorder fb2;
    const Lauf l2 = importieren(welt, ImportModus::Erloese, fb2, splitt);
    QVERIFY2(!l2.fehler, qPrintable(fb2.lines.join(QLatin1Char('\n'))));
    QCOMPARE(l2.zaehler.abgerechnet, 2);
    QCOMPARE(buchungen(welt, a3).size(), 3);
}

QTEST_MAIN(TstZahlungsLauf)
#include "tst_zahlungslauf.moc"
