// The document import run end to end on the demo database, SQLite and MariaDB: what lands in the
// journal, what is written back into the documents and addresses, a second run that posts
// nothing, hand-made documents for the posting edges, a document whose write-back fails.

#include "importwelt.h"

#include "demodata/demodaten.h"
#include "import/importlauf.h"
#include "store/lokaledatenbank.h"

#include <QtTest>

#include <cmath>

using namespace fibuimport;
using importwelt::Dialekt;
using importwelt::Recorder;
using importwelt::Welt;

namespace {

// Asked by DEMO_WELT for every MariaDB row; when it is false that row is skipped instead of
// failing, so the SQLite rows still run on a machine without a test server.
bool mariaDbDa()
{
    return testsupport::TestMariaDb::available();
}

// The demo data in a fresh world of the row's dialect; a MariaDB row without a server is skipped.
#define DEMO_WELT(welt, dialekt)                                                                   \
    Welt welt{Dialekt(dialekt)};                                                                   \
    if (welt.dialekt() == Dialekt::MariaDB && !mariaDbDa())                                        \
        QSKIP("kein MariaDB-Testserver");                                                          \
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));                                            \
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()))

// Reads one named column of a fetched row as text; the helpers take a plain C string so each check
// can name its column briefly. A column the record lacks gives an invalid QVariant and so an empty
// string here, or 0 and false in the helpers below.
QString text(const QSqlRecord& r, const char* feld)
{
    return r.value(QLatin1String(feld)).toString();
}
int ganz(const QSqlRecord& r, const char* feld)
{
    return r.value(QLatin1String(feld)).toInt();
}
double zahl(const QSqlRecord& r, const char* feld)
{
    return r.value(QLatin1String(feld)).toDouble();
}
// Flag columns are stored as integers, so any nonzero value counts as set. A flag that reads 1 and
// one that reads -1 both compare equal to true.
bool schalter(const QSqlRecord& r, const char* feld)
{
    return r.value(QLatin1String(feld)).toInt() != 0;
}
// SQLite hands dates back as text, sometimes with a time part, so a string is cut to its first ten
// characters and parsed as an ISO date. A driver that delivers a real date goes through toDate
// instead, which lets one comparison serve both dialects.
QDate datum(const QSqlRecord& r, const char* feld)
{
    const QVariant v = r.value(QLatin1String(feld));
    return v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
}
// Turns an amount into whole cents, so sums and differences compare exactly instead of through
// floating point. A product such as 39.90 * 100 may land a hair off 3990; llround still gives
// 3990.
qint64 cent(double betrag)
{
    return std::llround(betrag * 100.0);
}

// The three things a test needs back from one run: the result code from ausfuehren, the counters
// and the error flag. The last two are read from the ImportLauf after ausfuehren has returned.
struct Lauf {
    ImportLauf::Ergebnis ergebnis;
    ImportZaehler zaehler;
    bool fehler;
};

// Runs one import over the closed period von..bis on the world's merchandise connection and
// journal, with messages going to fb. By default it uses the demo context of the mode, posts
// payments too and leaves OhnePosMod off. Pass bezahlungen false to post the documents alone.
// kontextGesetzt must be true for kontext to be used at all, because a default-built ImportKontext
// cannot be told apart from one the caller meant.
Lauf importieren(Welt& welt, ImportModus modus, const QDate& von, const QDate& bis, Recorder& fb,
                 PersonenkontoOptionen konten = {}, ImportKontext kontext = {}, bool kontextGesetzt = false,
                 bool bezahlungen = true)
{
    ImportOptionen optionen;
    optionen.bezahlungen = bezahlungen;
    // Picks the caller's context only when kontextGesetzt is set; otherwise it falls back to the
    // demo context matching the mode.
    ImportLauf lauf(welt.verbindung, welt.journal(), kontextGesetzt ? kontext : importwelt::demoKontext(modus),
                    optionen, konten);
    lauf.setZeitraum(von, bis);
    // Always off here, so kind-11 receipts follow the rules that auswahl checks row by row;
    // auswahl builds its own ImportLauf to vary this.
    lauf.setOhnePosMod(false);
    const ImportLauf::Ergebnis e = lauf.ausfuehren(fb);
    // Counters and the error flag are read after ausfuehren, so they describe the finished run.
    return {e, lauf.zaehler(), lauf.fehler()};
}

}  // namespace

// Each slot builds its own fresh Welt, so no database state passes from one test to the next. Only
// the time zone and locale set in initTestCase are shared by all of them.
class TstImportLauf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // One fixed zone for QDate::currentDate and every date the import forms, and a German
        // default locale for number and date text formed through the default locale. Both must be
        // in place before the first test runs.
        qputenv("TZ", "Europe/Berlin");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void demoLauf_data();
    void demoLauf();
    // Reuses demoLauf's rows, so the field checks run on both dialects and both modes without a
    // table of their own.
    void demoBuchungFeldweise_data() { demoLauf_data(); }
    void demoBuchungFeldweise();
    void kanten_data();
    void kanten();
    void automatischeNummern_data();
    void automatischeNummern();
    void sammelkonten_data();
    void sammelkonten();
    void personenkontoZuLang();
    void fehlschlagNachErsterBuchung_data();
    void fehlschlagNachErsterBuchung();
    void meldungenUnbeaufsichtigt_data();
    void meldungenUnbeaufsichtigt();
    void auswahl_data();
    void auswahl();
    void ohneMonateKeinImport();
    void fehlendesFeld_data();
    void fehlendesFeld();
    void fehlendeTabelle();
    void ungueltigerWert_data();
    void ungueltigerWert();
    void eigenerTextMitDatum();
    void abbruchNachDemLaufendenVorgang();
    void ausstehendeRueckschreibungSperrtDenLauf();
};

// ---- the demo database, both modes ------------------------------------------------------------

void TstImportLauf::demoLauf_data()
{
    // Stored as int, not as the enum, and cast back in the test; the same holds for modus and for
    // the dialect columns of the other tables.
    QTest::addColumn<int>("dialekt");
    QTest::addColumn<int>("modus");
    // Expected postings of a run over the last 30 days: document number -> sign of the bookings
    // against Betrag (+1 invoice, -1 credit note or invoice reversal, +2 credit-note reversal).
    QTest::addColumn<QStringList>("gebucht");

    // 26 revenue documents are expected to post; the suffix is parsed in demoLauf. For example,
    // "50006-" means bookings whose sum is minus Betrag, and "60003+" means plus Betrag. The list
    // size is also the expected value of the gebucht counter.
    const QStringList erloese{"50001", "50002", "50003", "50006-", "50007-", "50010", "50011", "50012",
                              "50013", "50014", "50015", "50016", "50017", "110001", "60001-", "60002-",
                              "60003+", "50018", "60004-", "50019", "50020", "50021", "50022", "50023",
                              "50025", "50026"};
    // Seven incoming documents. "118-" is the supplier credit note, whose bookings are negative,
    // as demoBuchungFeldweise checks.
    const QStringList eingang{"R-2026-0815", "7002", "118-", "7003", "7004", "5501", "7005"};
    // Both dialects share the same expectations; a MariaDB row without a server is skipped inside
    // DEMO_WELT.
    for (int d : {int(Dialekt::SQLite), int(Dialekt::MariaDB)}) {
        const char* name = d == int(Dialekt::SQLite) ? "SQLite" : "MariaDB";
        QTest::newRow(qPrintable(QStringLiteral("%1 Erlöse").arg(QLatin1String(name))))
            << d << int(ImportModus::Erloese) << erloese;
        QTest::newRow(qPrintable(QStringLiteral("%1 Eingangsrechnungen").arg(QLatin1String(name))))
            << d << int(ImportModus::Eingang) << eingang;
    }
}

void TstImportLauf::demoLauf()
{
    QFETCH(int, dialekt);
    QFETCH(int, modus);
    QFETCH(QStringList, gebucht);
    DEMO_WELT(welt, dialekt);
    const ImportModus m = ImportModus(modus);

    // Snapshots taken before the run, ordered by key, so index i in the later read names the same
    // document. This holds only while the run adds or removes no document rows, which the size
    // comparison below checks.
    const QList<QSqlRecord> vorher = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Auftrag ORDER BY Auftrag"));
    const QList<QSqlRecord> adressenVorher = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Adressen ORDER BY Adresse"));
    const QDate heute = QDate::currentDate();
    Recorder fb;
    // The document postings alone: the settlement postings of the same data are checked by
    // tst_zahlungslauf.
    const Lauf l = importieren(welt, m, heute.addDays(-30), heute, fb, {}, {}, false, false);
    QCOMPARE(int(l.ergebnis), int(ImportLauf::Ergebnis::Ausgefuehrt));
    QVERIFY2(!l.fehler, qPrintable(fb.lines.join(QLatin1Char('\n'))));
    // The first two report lines are the heading and its underline.
    // ausstehendeRueckschreibungSperrtDenLauf counts on these two lines as well.
    QCOMPARE(fb.lines.mid(0, 2), (QStringList{"Daten-Import:", "=============="}));
    QCOMPARE(l.zaehler.gebucht, gebucht.size());
    // The journal is back in its own mode after the run.
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));

    // Turns the suffix list into number -> sign. "50006-" becomes 50006 -> -1, "60003+" becomes
    // 60003 -> 2, and "50001" stays at 1 with nothing chopped.
    QHash<QString, int> vorzeichen;
    for (QString g : gebucht) {
        int v = 1;
        if (g.endsWith(QLatin1Char('-')))
            v = -1;
        else if (g.endsWith(QLatin1Char('+')))
            v = 2;
        if (v != 1)
            g.chop(1);
        vorzeichen.insert(g, v);
    }

    const QList<QSqlRecord> nachher = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Auftrag ORDER BY Auftrag"));
    QCOMPARE(nachher.size(), vorher.size());
    QSet<int> adressenGebucht;
    QSet<int> belegnummern;
    // Walks every document of the merchandise side, posted or not, comparing it with its own row
    // from before the run.
    for (int i = 0; i < nachher.size(); ++i) {
        const QSqlRecord& doc = nachher[i];
        const QString nr = text(doc, "Vorgangsnummer");
        const int auftrag = ganz(doc, "Auftrag");
        // Ordered by BuchNr, so first() and last() are the first and last booking written for the
        // document.
        const QList<QSqlRecord> b = Welt::lesen(welt.journal(), QStringLiteral("SELECT * FROM Buchungen WHERE Auftrag = ? ORDER BY BuchNr"), {auftrag});
        // A document not in the expected list must have no booking, and its posted flag and
        // booking key must be as before.
        if (!vorzeichen.contains(nr)) {
            QVERIFY2(b.isEmpty(), qPrintable(nr));
            QCOMPARE(schalter(doc, "Fibu_Forderung"), schalter(vorher[i], "Fibu_Forderung"));
            QCOMPARE(ganz(doc, "FibuBuchung1"), ganz(vorher[i], "FibuBuchung1"));
            continue;
        }
        QVERIFY2(!b.isEmpty(), qPrintable(nr));
        const int v = vorzeichen.value(nr);
        // The cancelled flag decides below whether the document counts as posted after the run.
        const bool storno = schalter(doc, "Storniert");
        // Exact cents: the bookings add up to the document total.
        qint64 summe = 0;
        // Rules every booking of a document keeps: net equals gross minus VAT to the cent; all
        // bookings share the first one's voucher number and split number; client 1 and PrgNr 3;
        // the document's first address; and not yet exported.
        for (const QSqlRecord& r : b) {
            summe += cent(zahl(r, "Brutto"));
            QCOMPARE(cent(zahl(r, "Netto")), cent(zahl(r, "Brutto")) - cent(zahl(r, "USTBetrag")));
            QCOMPARE(ganz(r, "Buchungsnummer"), ganz(b.first(), "Buchungsnummer"));
            QCOMPARE(ganz(r, "Mandant"), 1);
            QCOMPARE(ganz(r, "PrgNr"), 3);
            QCOMPARE(ganz(r, "Adresse"), ganz(doc, "Adresse1"));
            QCOMPARE(schalter(r, "Export"), false);
            QCOMPARE(ganz(r, "Splittnummer"), ganz(b.first(), "Splittnummer"));
            // With n bookings the split number is at least n - 1, so two bookings need split
            // number 1 or more. A single booking may carry any value, including the empty one seen
            // on 50003.
            QVERIFY(b.size() == 1 || ganz(r, "Splittnummer") >= b.size() - 1);
        }
        // Sign 2 counts as +1 here. For example, 50006 carries sign -1; demoBuchungFeldweise shows
        // its single booking at -18900 cents, so its Betrag must be 189.00.
        QCOMPARE(summe, cent(zahl(doc, "Betrag")) * (v == 2 ? 1 : v));
        // No two documents may share a voucher number within one run.
        QVERIFY2(!belegnummern.contains(ganz(b.first(), "Buchungsnummer")), qPrintable(nr));
        belegnummern.insert(ganz(b.first(), "Buchungsnummer"));
        // Written back: the last booking's key, the posted flag (cleared after a reversal).
        const qint64 letzte = b.last().value(QStringLiteral("BuchNr")).toLongLong();
        // Only a cancelled document with sign -1 that had been posted before, and whose Art is
        // none of 7, 13 or 31, is expected to get its booking key reset to 0. Every other posted
        // document keeps the key of its last booking.
        const bool rechnungsStorno = storno && v == -1 && schalter(vorher[i], "Fibu_Forderung")
                                     && ganz(doc, "Art") != 7 && ganz(doc, "Art") != 13 && ganz(doc, "Art") != 31;
        // A posted document ends with the flag set and a cancelled one ends with it cleared,
        // whatever it was before.
        QCOMPARE(schalter(doc, "Fibu_Forderung"), !storno);
        QCOMPARE(qint64(ganz(doc, "FibuBuchung1")), rechnungsStorno ? 0 : letzte);
        // The payables flag is left as it was in both modes.
        QCOMPARE(schalter(doc, "Fibu_Verbindlichkeit"), schalter(vorher[i], "Fibu_Verbindlichkeit"));
        adressenGebucht.insert(ganz(doc, "Adresse1"));
    }

    // Personal accounts stored in the addresses that had none; the others keep theirs.
    for (const QSqlRecord& alt : adressenVorher) {
        const int adresse = ganz(alt, "Adresse");
        const int konto = Welt::wert(welt.wawi(), QStringLiteral("SELECT FibuKontonummer FROM Adressen WHERE Adresse = ?"), {adresse}).toInt();
        // Addresses that got no booking, or that already had an account, must still hold the value
        // they had.
        if (!adressenGebucht.contains(adresse) || ganz(alt, "FibuKontonummer") > 0) {
            QCOMPARE(konto, ganz(alt, "FibuKontonummer"));
            continue;
        }
        // A newly stored account must lie in the mode's range: 10000 or above for customers, 70000
        // or above for suppliers.
        QVERIFY2(konto >= (m == ImportModus::Erloese ? 10000 : 70000), qPrintable(text(alt, "Nummer")));
        // The bookings of the address use that account on the personal side.
        const QString seite = m == ImportModus::Erloese ? QStringLiteral("Soll") : QStringLiteral("Haben");
        // Counts the bookings of this address whose personal side names another account; there
        // must be none. The personal side is Soll for revenue and Haben for incoming invoices.
        QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Adresse = ? AND %1 <> ?").arg(seite), {adresse, konto}).toInt(), 0);
    }
    // Customer 4711 lies below the minimum and is numbered automatically (above 12345, the
    // highest customer account of client 1).
    if (m == ImportModus::Erloese)
        QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT FibuKontonummer FROM Adressen WHERE Adresse = 3")).toInt(), 12346);

    // A second run over the same period posts nothing.
    const int buchungen = Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt();
    Recorder fb2;
    const Lauf l2 = importieren(welt, m, heute.addDays(-30), heute, fb2, {}, {}, false, false);
    QCOMPARE(l2.zaehler.gebucht, 0);
    QVERIFY(!l2.fehler);
    // The journal has exactly as many rows as before, so the repeat run wrote nothing.
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), buchungen);
}

// Every field of the journal rows of a few demo documents.
void TstImportLauf::demoBuchungFeldweise()
{
    QFETCH(int, dialekt);
    QFETCH(int, modus);
    DEMO_WELT(welt, dialekt);
    const QDate heute = QDate::currentDate();
    Recorder fb;
    // Its result is not checked here; demoLauf checks the same run as a whole, and this test only
    // reads single journal rows.
    importieren(welt, ImportModus(modus), heute.addDays(-30), heute, fb, {}, {}, false, false);

    // Finds the journal rows of a document by its document number. An unknown number maps to key 0
    // and so, in the demo data, to an empty list.
    auto buchungen = [&](const QString& nr) {
        const int auftrag = Welt::wert(welt.wawi(), QStringLiteral("SELECT Auftrag FROM Auftrag WHERE Vorgangsnummer = ?"), {nr}).toInt();
        return Welt::lesen(welt.journal(), QStringLiteral("SELECT * FROM Buchungen WHERE Auftrag = ? ORDER BY BuchNr"), {auftrag});
    };
    // Goes through the datum helper so SQLite's text dates compare with QDate. value(0) on an
    // empty result gives an empty record and so an invalid date.
    auto vorgangsdatum = [&](const QString& nr) {
        return datum(Welt::lesen(welt.wawi(), QStringLiteral("SELECT Vorgangsdatum FROM Auftrag WHERE Vorgangsnummer = ?"), {nr}).value(0), "Vorgangsdatum");
    };

    if (ImportModus(modus) == ImportModus::Erloese) {
        // Net 100.00 plus 19 %, one account: one booking without split number.
        const QList<QSqlRecord> b = buchungen(QStringLiteral("50003"));
        QCOMPARE(b.size(), 1);
        const QSqlRecord& r = b.first();
        QCOMPARE(ganz(r, "Buchungsnummer"), 50003);
        QCOMPARE(datum(r, "Datum"), vorgangsdatum(QStringLiteral("50003")));
        QCOMPARE(ganz(r, "Soll"), 10023);
        QCOMPARE(ganz(r, "Haben"), 8400);
        QCOMPARE(text(r, "Buchungstext"), QStringLiteral("Verkauf: Rechnr:50003 Kundennr:10023"));
        QCOMPARE(zahl(r, "Brutto"), 119.0);
        QCOMPARE(zahl(r, "Netto"), 100.0);
        QCOMPARE(zahl(r, "USTBetrag"), 19.0);
        QVERIFY(r.value(QStringLiteral("USTSollKonto")).isNull());
        QCOMPARE(ganz(r, "USTHabenKonto"), 1776);
        QCOMPARE(ganz(r, "MwSt"), 1);
        // QCOMPARE compares doubles fuzzily, so 0.19 read back from the database still matches the
        // literal.
        QCOMPARE(zahl(r, "MwStPro"), 0.19);
        QCOMPARE(ganz(r, "PrgNr"), 3);
        QCOMPARE(ganz(r, "Mandant"), 1);
        QCOMPARE(ganz(r, "Auftrag"), 3);
        QCOMPARE(ganz(r, "Adresse"), 1);
        QVERIFY(r.value(QStringLiteral("Kostenstelle1")).isNull());
        QVERIFY(r.value(QStringLiteral("Splittnummer")).isNull());
        QVERIFY(r.value(QStringLiteral("ValutaDatum")).isNull());

        // Two VAT rates on two accounts: two bookings, split number 1, each with its own VAT.
        const QList<QSqlRecord> s = buchungen(QStringLiteral("50001"));
        QCOMPARE(s.size(), 2);
        QCOMPARE(ganz(s[0], "Haben"), 8400);
        QCOMPARE(ganz(s[0], "MwSt"), 1);
        QCOMPARE(zahl(s[0], "MwStPro"), 0.19);
        QCOMPARE(ganz(s[1], "Haben"), 8300);
        QCOMPARE(ganz(s[1], "MwSt"), 2);
        QCOMPARE(zahl(s[1], "MwStPro"), 0.07);
        QCOMPARE(ganz(s[1], "USTHabenKonto"), 1771);
        QCOMPARE(cent(zahl(s[1], "Brutto")), 3990);
        QCOMPARE(cent(zahl(s[1], "USTBetrag")), 261);
        for (const QSqlRecord& x : s)
            QCOMPARE(ganz(x, "Splittnummer"), 1);

        // Reversal of a posted, cancelled invoice: negative, dated with Buchdatum, no prefix word.
        const QList<QSqlRecord> st = buchungen(QStringLiteral("50006"));
        QCOMPARE(st.size(), 1);
        QCOMPARE(text(st[0], "Buchungstext"), QStringLiteral("Rechnr:50006 Kundennr:10023"));
        QCOMPARE(cent(zahl(st[0], "Brutto")), -18900);
        QCOMPARE(ganz(st[0], "Soll"), 10023);

        // EU delivery to an active country without translation row: the account is dropped and
        // the VAT code's EU column is used; no VAT.
        const QList<QSqlRecord> eu = buchungen(QStringLiteral("50012"));
        QVERIFY(!eu.isEmpty());
        for (const QSqlRecord& x : eu) {
            QCOMPARE(ganz(x, "Haben"), 8125);
            QVERIFY(x.value(QStringLiteral("MwSt")).isNull());
            QVERIFY(x.value(QStringLiteral("USTHabenKonto")).isNull());
        }
        // Delivery address: "Herr" dropped, first and last line.
        const QList<QSqlRecord> la = buchungen(QStringLiteral("50015"));
        QVERIFY(!la.isEmpty());
        QCOMPARE(text(la[0], "Buchungstext"), QStringLiteral("Hans Meier80331 Münc>Verkauf: Rechnr:50015 Kundennr:10024"));
        QCOMPARE(ganz(la[0], "Soll"), 10457);
        // Shop order: value date plus the longest payment term.
        const QList<QSqlRecord> v = buchungen(QStringLiteral("50022"));
        QCOMPARE(datum(v[0], "ValutaDatum"), vorgangsdatum(QStringLiteral("50022")).addDays(30));
    } else {
        // Net purchase with a non-numeric document number: the counter gives the voucher number.
        const QList<QSqlRecord> b = buchungen(QStringLiteral("R-2026-0815"));
        QVERIFY(!b.isEmpty());
        const QSqlRecord& r = b.first();
        QCOMPARE(text(r, "Buchungstext"), QStringLiteral("Einrechnungsnr: R-2026-0815 Liefernr:70001"));
        QCOMPARE(ganz(r, "Soll"), 3400);
        QCOMPARE(ganz(r, "Haben"), 70001);
        QCOMPARE(ganz(r, "USTSollKonto"), 1576);
        QVERIFY(r.value(QStringLiteral("USTHabenKonto")).isNull());
        QCOMPARE(ganz(r, "MwSt"), 1);
        QCOMPARE(zahl(r, "MwStPro"), 0.19);
        // Holds only while this is the first document the incoming-invoice run posts.
        QCOMPARE(ganz(r, "Buchungsnummer"), 1);  // first document of the run, empty journal
        // Supplier credit note.
        const QList<QSqlRecord> g = buchungen(QStringLiteral("118"));
        QCOMPARE(g.size(), 1);
        QCOMPARE(text(g[0], "Buchungstext"), QStringLiteral("Lieferantengutschriftsnr: 118 Liefernr:70003"));
        QCOMPARE(ganz(g[0], "Buchungsnummer"), 118);
        QVERIFY(zahl(g[0], "Brutto") < 0);
        // Supplier with its own account keeps it.
        const QList<QSqlRecord> k = buchungen(QStringLiteral("7002"));
        // 70010 is the supplier's stored account; the journal's Haben side expects it unchanged.
        QCOMPARE(ganz(k[0], "Haben"), 70010);
    }
}

// ---- hand-made documents for the posting edges ------------------------------------------------

namespace {

// Positions as "Art Artikel Anzahl Preis [Preiseinheit [SONDERUST]]" separated by ';'.
QList<QVariantHash> positionen(int auftrag, const QString& liste)
{
    QList<QVariantHash> p;
    int nr = 0;
    // Empty parts are skipped, so a trailing ';' adds no row; simplified turns "; 0 1 2" and runs
    // of spaces into single separators.
    for (const QString& eintrag : liste.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList t = eintrag.simplified().split(QLatin1Char(' '));
        p.append({{"Auftrag", auftrag}, {"PosNr", ++nr}, {"Art", t[0].toInt()}, {"Artikel", t[1].toInt()},
                  {"Anzahl", t[2].toDouble()}, {"Preis", t[3].toDouble()},
                  {"Preiseinheit", t.size() > 4 ? t[4].toDouble() : 1.0},
                  {"SONDERUST", t.size() > 5 ? t[5].toInt() : 0}});
    }
    return p;
}

}  // namespace

// One hand-made document per row, posted alone on a fixed date so that the demo documents fall
// outside the period.
void TstImportLauf::kanten_data()
{
    QTest::addColumn<int>("dialekt");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<int>("steuer");
    QTest::addColumn<QString>("positionen");
    QTest::addColumn<double>("grabatt");
    QTest::addColumn<double>("porto");
    QTest::addColumn<double>("betrag");
    QTest::addColumn<QString>("land");
    QTest::addColumn<QString>("lieferanschrift");
    QTest::addColumn<QString>("vorgangsnummer");
    QTest::addColumn<QDate>("ustDatum");  // USTDatum of the document, invalid: empty
    // Bookings in order: "Haben Brutto USTBetrag Splittnummer MwSt MwStPro" separated by ';'
    // (MwSt and MwStPro "-" when empty); or the start of the expected error line's message.
    QTest::addColumn<QString>("erwartet");
    QTest::addColumn<QString>("buchungstext");  // of the first booking, empty: not checked

    // Most rows use this date; the rate rows use their own dates to hit the VAT code 1 rows.
    const QDate d(2025, 3, 10);
    for (int dia : {int(Dialekt::SQLite), int(Dialekt::MariaDB)}) {
        const QString p = dia == int(Dialekt::SQLite) ? QStringLiteral("SQLite ") : QStringLiteral("MariaDB ");
        // Names the row with the dialect prefix and puts the dialect first, so each row below
        // starts with the date column.
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(p + QLatin1String(name))) << dia; };
        // The additional-costs slot (8400, zero) is filled but not booked: split number 1.
        row("zero additional-costs slot") << d << 1 << "0 3 1 39.90" << 0.0 << 0.0 << 39.90 << "" << "" << "9001" << QDate()
                                          << "8300 39.90 2.61 1 2 0.07" << "Verkauf: Rechnr:9001 Kundennr:10100";
        // Additional costs on the same account as the positions: one slot, no split number.
        row("same account, no split") << d << 1 << "0 1 2 10.00" << 0.0 << 0.0 << 20.00 << "" << "" << "9002" << QDate()
                                      << "8400 20.00 3.19 0 1 0.19" << "";
        // Positions add up to 33.33 + 66.66 = 99.99, while the document total is 100.00. The
        // booking expects the 100.00, and the 15.96 VAT is what 99.99 carries at 19 % (99.99 -
        // 84.03).
        row("99.99 against 100.00") << d << 1 << "0 1 1 33.33; 0 1 2 33.33" << 0.0 << 0.0 << 100.00 << "" << "" << "9003" << QDate()
                                    << "8400 100.00 15.96 0 1 0.19" << "";
        // Expects 30.00 gross for 3 × 10.00 at Preiseinheit 0.5. 30.00 / 1.19 = 25.21, so the VAT
        // is 4.79.
        row("Preiseinheit 0.5") << d << 1 << "0 1 3 10.00 0.5" << 0.0 << 0.0 << 30.00 << "" << "" << "9004" << QDate()
                                << "8400 30.00 4.79 0 1 0.19" << "";
        // 3 × 499.00 / 100 = 14.97 gross. 14.97 / 1.19 = 12.58, so the VAT is 2.39.
        row("Preiseinheit 100") << d << 1 << "0 1 3 499.00 100" << 0.0 << 0.0 << 14.97 << "" << "" << "9005" << QDate()
                                << "8400 14.97 2.39 0 1 0.19" << "";
        // The expected 30.00 equals the Art 0 line's 5 × 10.00 less the Art 6 line's 2 × 10.00.
        row("Art 6 with Anzahl 2") << d << 1 << "0 1 5 10.00; 6 1 2 10.00" << 0.0 << 0.0 << 30.00 << "" << "" << "9006" << QDate()
                                   << "8400 30.00 4.79 0 1 0.19" << "";
        // Only the Art 0 line's 10.00 is expected. 10.00 / 1.19 = 8.40, so the VAT is 1.60.
        row("positions of Art 1, 3, 4, 5 contribute nothing")
            << d << 1 << "0 1 1 10.00; 1 1 1 5.00; 3 1 1 5.00; 4 1 1 5.00; 5 1 1 5.00" << 0.0 << 0.0 << 10.00
            << "" << "" << "9007" << QDate() << "8400 10.00 1.60 0 1 0.19" << "";
        // The discount reduces the positions, not the postage; each booking carries its own VAT.
        row("GRabatt 10 with Porto 5") << d << 1 << "0 3 1 100.00" << 10.0 << 5.0 << 95.00 << "" << "" << "9008" << QDate()
                                       << "8300 90.00 5.89 1 2 0.07; 8400 5.00 0.80 1 1 0.19" << "";
        // Steuer 2 marks net prices, so 100.00 net is expected as 119.00 gross with 19.00 VAT.
        row("net prices plus VAT") << d << 2 << "0 1 1 100.00" << 0.0 << 0.0 << 119.00 << "" << "" << "9009" << QDate()
                                   << "8400 119.00 19.00 0 1 0.19" << "";
        // Rate by date on the VAT code 1 row (19 %, 16 % from July 2020, 19 % from 2021).
        row("rate 30 June 2020") << QDate(2020, 6, 30) << 2 << "0 1 1 100.00" << 0.0 << 0.0 << 119.00 << "" << ""
                                 << "9010" << QDate() << "8400 119.00 19.00 0 1 0.19" << "";
        row("rate 15 July 2020") << QDate(2020, 7, 15) << 2 << "0 1 1 100.00" << 0.0 << 0.0 << 116.00 << "" << ""
                                 << "9011" << QDate() << "8400 116.00 16.00 0 3 0.16" << "";
        row("rate 5 January 2021") << QDate(2021, 1, 5) << 2 << "0 1 1 100.00" << 0.0 << 0.0 << 119.00 << "" << ""
                                   << "9012" << QDate() << "8400 119.00 19.00 0 1 0.19" << "";
        // The tax date decides the rate of the amounts, and the booking's rate says the same.
        row("USTDatum after the rate change") << QDate(2020, 12, 28) << 2 << "0 1 1 100.00" << 0.0 << 0.0 << 119.00
                                              << "" << "" << "9020" << QDate(2021, 1, 5)
                                              << "8400 119.00 19.00 0 1 0.19" << "";
        // 7.19 gross at 16 % carries 0.99 VAT: rate 15.97 matches no row exactly, the 16 row
        // within one point; the booking names that code and rate.
        row("15.97 matches the 16 row") << d << 1 << "0 20 1 7.19" << 0.0 << 0.0 << 7.19 << "" << "" << "9013" << QDate()
                                        << "8400 7.19 0.99 0 3 0.16" << "";
        // Country translation for an active country; none without a country.
        row("active country translated") << d << 1 << "0 1 1 11.90" << 0.0 << 0.0 << 11.90 << "Niederlande" << ""
                                         << "9014" << QDate() << "8315 11.90 1.90 1 1 0.19; 8400 0.00 0.00 1 - -" << "";
        // The '' translation to 8999 is present in every row; an address with no country must not
        // pick it up and stays on 8400.
        row("no country, no translation") << d << 1 << "0 1 1 11.90" << 0.0 << 0.0 << 11.90 << "" << "" << "9015" << QDate()
                                          << "8400 11.90 1.90 0 1 0.19" << "";
        // The "Herrn" line is left out; "Max Muster" and "12345 Musterstadt" are joined and cut to
        // 20 characters, then '>'.
        row("four-line delivery address") << d << 1 << "0 1 1 10.00" << 0.0 << 0.0 << 10.00 << ""
                                          << "Herrn\r\nMax Muster\r\nHauptstr. 1\r\n12345 Musterstadt" << "9016" << QDate()
                                          << "8400 10.00 1.60 0 1 0.19"
                                          << "Max Muster12345 Must>Verkauf: Rechnr:9016 Kundennr:10100";
        // A one-line address is expected cut to "Firma Beispiel ", 15 characters, before the '>'.
        row("one-line delivery address") << d << 1 << "0 1 1 10.00" << 0.0 << 0.0 << 10.00 << ""
                                         << "Firma Beispiel GmbH & Co. KG" << "9017" << QDate() << "8400 10.00 1.60 0 1 0.19"
                                         << "Firma Beispiel >Verkauf: Rechnr:9017 Kundennr:10100";
        // "RE-17".toInt() is 0, so kanten expects the voucher number from the counter read before
        // the run.
        row("non-numeric number with Vorgangsnr = Belegnummer")
            << d << 1 << "0 1 1 10.00" << 0.0 << 0.0 << 10.00 << "" << "" << "RE-17" << QDate() << "8400 10.00 1.60 0 1 0.19"
            << "Verkauf: Rechnr:RE-17 Kundennr:10100";
        // Article 21 carries VAT code 12, which the slots cannot hold. The document fails with a
        // line whose message starts with that code.
        row("VAT code outside 0 to 9") << d << 1 << "0 21 1 10.00" << 0.0 << 0.0 << 10.00 << "" << "" << "9018" << QDate()
                                       << "Umsatzsteuerschlüssel 12" << "";
        // An empty expectation: no booking is written and the document stays unmarked.
        row("all slots zero books nothing") << d << 1 << "0 1 1 0.00" << 0.0 << 0.0 << 0.00 << "" << "" << "9019" << QDate()
                                            << "" << "";
    }
}

void TstImportLauf::kanten()
{
    QFETCH(int, dialekt);
    QFETCH(QDate, datum);
    QFETCH(int, steuer);
    QFETCH(QString, positionen);
    QFETCH(double, grabatt);
    QFETCH(double, porto);
    QFETCH(double, betrag);
    QFETCH(QString, land);
    QFETCH(QString, lieferanschrift);
    QFETCH(QString, vorgangsnummer);
    QFETCH(QDate, ustDatum);
    QFETCH(QString, erwartet);
    QFETCH(QString, buchungstext);

    // Demo data first, then the extra rows below, so the fixed keys 20, 21, 50, 100 and 500 rest
    // on the demo leaving them free.
    DEMO_WELT(welt, dialekt);
    // An article at the old 16 % code, one at a code the slots cannot hold, a customer without
    // account, a nameless active country and translations for it and for the Netherlands.
    QVERIFY2(welt.zeilen(QStringLiteral("Artikel"),
                         {{{"Artikel", 20}, {"Artikelnummer", "AL-16"}, {"Umsatzsteuer", 3}, {"Verkaufskonto", 8400}, {"Warengruppe", 1}},
                          {{"Artikel", 21}, {"Artikelnummer", "XX-12"}, {"Umsatzsteuer", 12}, {"Verkaufskonto", 0}, {"Warengruppe", 3}}}),
             qPrintable(welt.fehler()));
    // Customer 100 has no account, so its number 10100 must become the personal account, which is
    // checked at the end of kanten.
    QVERIFY2(welt.zeilen(QStringLiteral("Adressen"), {{{"Adresse", 100}, {"Mandant", 1}, {"Art", 0}, {"Nummer", "10100"}, {"Land", land}}}),
             qPrintable(welt.fehler()));
    QVERIFY2(welt.zeilen(QStringLiteral("Land"), {{{"Land", 50}, {"LandName", ""}, {"Aktiv", 1}}}), qPrintable(welt.fehler()));
    // Translation rows go straight into the journal connection, outside the Welt helpers.
    QSqlQuery kt(welt.journal());
    QVERIFY(kt.exec(QStringLiteral("INSERT INTO KoTrans (D_Konto, Land, A_Konto) VALUES (8400, 'Niederlande', 8315)")));
    QVERIFY(kt.exec(QStringLiteral("INSERT INTO KoTrans (D_Konto, Land, A_Konto) VALUES (8400, '', 8999)")));

    // One invoice-like document per row. An invalid ustDatum is written as a null QVariant, so the
    // column stays empty.
    QVERIFY2(welt.zeilen(QStringLiteral("Auftrag"),
                         {{{"Auftrag", 500}, {"Mandant", 1}, {"Art", 4}, {"Adresse1", 100}, {"Vorgangsnummer", vorgangsnummer},
                           {"Vorgangsdatum", datum}, {"Buchdatum", datum}, {"Steuer", steuer}, {"GRabatt", grabatt},
                           {"Porto", porto}, {"Betrag", betrag}, {"Gedruckt", 1}, {"Lieferanschrift", lieferanschrift},
                           {"USTDatum", ustDatum.isValid() ? QVariant(ustDatum) : QVariant()}}}),
             qPrintable(welt.fehler()));
    // :: reaches the free function, because the fetched QString named positionen hides it inside
    // this method.
    QVERIFY2(welt.zeilen(QStringLiteral("Positionen"), ::positionen(500, positionen)), qPrintable(welt.fehler()));

    // Read before the run: the voucher number expected for a non-numeric document number, since
    // that document is the only one the run posts.
    const int naechste = NaechsteNummer(QStringLiteral("Buchungsnummer"), welt.journal());
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, datum, datum, fb);
    QCOMPARE(int(l.ergebnis), int(ImportLauf::Ergebnis::Ausgefuehrt));
    const QList<QSqlRecord> b = Welt::lesen(welt.journal(), QStringLiteral("SELECT * FROM Buchungen WHERE Auftrag = 500 ORDER BY BuchNr"));
    const QSqlRecord doc = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Auftrag WHERE Auftrag = 500")).value(0);

    // An expectation not starting with a digit is an error message. An empty one is the all-zero
    // row and goes to the booking branch below.
    if (!erwartet.isEmpty() && !erwartet.front().isDigit()) {
        // The document fails with a clear line; nothing booked, nothing marked.
        QVERIFY(b.isEmpty());
        // Exactly one error line, starting with the document number, '\r' and then the expected
        // message.
        QCOMPARE(fb.fehler().size(), 1);
        QVERIFY2(fb.fehler().first().startsWith(QStringLiteral("Fehler beim Importieren Auftragsnr:") + vorgangsnummer + QStringLiteral("\r") + erwartet),
                 qPrintable(fb.fehler().first()));
        QVERIFY(l.fehler);
        QCOMPARE(schalter(doc, "Fibu_Forderung"), false);
        return;
    }
    QVERIFY2(fb.fehler().isEmpty(), qPrintable(fb.fehler().join(QLatin1Char('\n'))));
    const QStringList soll = erwartet.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList ist;
    qint64 summe = 0;
    for (const QSqlRecord& r : b) {
        const bool mitSteuer = !r.value(QStringLiteral("MwSt")).isNull();
        // Formats each booking like the expected strings: two decimals for the amounts and "-" for
        // an empty VAT code and rate. QString::number(0.19) gives "0.19", matching the row text.
        ist << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(ganz(r, "Haben"))
                   .arg(zahl(r, "Brutto"), 0, 'f', 2)
                   .arg(zahl(r, "USTBetrag"), 0, 'f', 2)
                   .arg(ganz(r, "Splittnummer"))
                   .arg(mitSteuer ? text(r, "MwSt") : QStringLiteral("-"))
                   .arg(mitSteuer ? QString::number(zahl(r, "MwStPro")) : QStringLiteral("-"));
        summe += cent(zahl(r, "Brutto"));
    }
    // Expected entries whose gross and VAT are both 0.00 are dropped before comparing, because
    // zero slots are never booked.
    QStringList sollOhneNull;
    for (const QString& s : soll)
        if (!s.contains(QStringLiteral(" 0.00 0.00 ")))  // zero slots are not booked
            sollOhneNull << s.trimmed();
    QCOMPARE(ist, sollOhneNull);
    // No booking at all means the document must not be marked posted.
    if (b.isEmpty()) {
        QCOMPARE(schalter(doc, "Fibu_Forderung"), false);
        return;
    }
    // The bookings must add up to the document's Betrag to the cent.
    QCOMPARE(summe, cent(betrag));
    QCOMPARE(schalter(doc, "Fibu_Forderung"), true);
    QCOMPARE(qint64(ganz(doc, "FibuBuchung1")), b.last().value(QStringLiteral("BuchNr")).toLongLong());
    // A numeric document number becomes the voucher number, for example 9001; otherwise the
    // counter value read before the run.
    QCOMPARE(ganz(b.first(), "Buchungsnummer"), vorgangsnummer.toInt() > 0 ? vorgangsnummer.toInt() : naechste);
    if (!buchungstext.isEmpty())
        QCOMPARE(text(b.first(), "Buchungstext"), buchungstext);
    // The personal side carries 10100, and the same number is written back into the address.
    QCOMPARE(ganz(b.first(), "Soll"), 10100);
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT FibuKontonummer FROM Adressen WHERE Adresse = 100")).toInt(), 10100);
}

// ---- personal accounts numbered automatically ---------------------------------------------------

void TstImportLauf::automatischeNummern_data()
{
    QTest::addColumn<int>("dialekt");
    // Given to address 6 before the run; numbering then continues above it.
    QTest::addColumn<int>("vorhanden");  // a customer account given before the run, 0: none
    // The account the first customer posted to is expected to receive; later ones follow one by
    // one.
    QTest::addColumn<int>("erstes");
    for (int dia : {int(Dialekt::SQLite), int(Dialekt::MariaDB)}) {
        const QString p = dia == int(Dialekt::SQLite) ? QStringLiteral("SQLite ") : QStringLiteral("MariaDB ");
        // With no customer account at all, numbering starts at 10001. After 10457 it starts at
        // 10458.
        QTest::newRow(qPrintable(p + QStringLiteral("no account yet"))) << dia << 0 << 10001;
        QTest::newRow(qPrintable(p + QStringLiteral("after 10457"))) << dia << 10457 << 10458;
    }
}

void TstImportLauf::automatischeNummern()
{
    QFETCH(int, dialekt);
    QFETCH(int, vorhanden);
    QFETCH(int, erstes);
    DEMO_WELT(welt, dialekt);
    // Clears every address first, so only vorhanden, the supplier's account and the numbers handed
    // out in this run remain.
    QVERIFY(welt.sql(QStringLiteral("UPDATE Adressen SET FibuKontonummer = 0")));
    // Suppliers' accounts do not count for customers.
    QVERIFY(welt.sql(QStringLiteral("UPDATE Adressen SET FibuKontonummer = 10900 WHERE Adresse = 11")));
    if (vorhanden > 0)
        QVERIFY(welt.sql(QStringLiteral("UPDATE Adressen SET FibuKontonummer = ? WHERE Adresse = 6"), {vorhanden}));

    PersonenkontoOptionen konten;
    // Accounts are numbered by the run instead of taken from the address numbers.
    konten.nummern = KontenNummern::Automatisch;
    const QDate heute = QDate::currentDate();
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb, konten);
    QVERIFY(!l.fehler);
    QVERIFY(l.zaehler.gebucht > 0);
    // Every customer posted to gets its own number, counted on from the highest one given in
    // this run, in the order of their first document.
    QList<int> vergeben;
    // Reads the customer accounts of client 1 in ascending order, leaving out the preset one. They
    // must run without gaps from erstes: erstes, erstes + 1, and so on.
    for (const QSqlRecord& r : Welt::lesen(welt.wawi(), QStringLiteral("SELECT Adresse, FibuKontonummer FROM Adressen WHERE Mandant = 1 AND Art = 0 AND FibuKontonummer > 0 ORDER BY FibuKontonummer")))
        if (ganz(r, "FibuKontonummer") != vorhanden)
            vergeben << ganz(r, "FibuKontonummer");
    // At least two numbers handed out, so the sequence check covers a step from one number to the
    // next.
    QVERIFY(vergeben.size() >= 2);
    for (int i = 0; i < vergeben.size(); ++i)
        QCOMPARE(vergeben[i], erstes + i);
    // The first document of the run (Auftrag 1, customer 1) got the first number.
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT FibuKontonummer FROM Adressen WHERE Adresse = 1")).toInt(), erstes);
}

// ---- collective accounts ---------------------------------------------------------------------

void TstImportLauf::sammelkonten_data()
{
    QTest::addColumn<int>("dialekt");
    // Only one dialect column: each row runs the same collective-account case.
    QTest::newRow("SQLite") << int(Dialekt::SQLite);
    QTest::newRow("MariaDB") << int(Dialekt::MariaDB);
}

// Every sales booking on the collective debtor account; addresses without an account receive
// it, addresses with one keep theirs.
void TstImportLauf::sammelkonten()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    // Snapshot of every address's account before the run, to tell which addresses receive the
    // collective account.
    const QList<QSqlRecord> vorher = Welt::lesen(welt.wawi(), QStringLiteral("SELECT Adresse, FibuKontonummer FROM Adressen ORDER BY Adresse"));

    PersonenkontoOptionen konten;
    // All customers post to the collective debtor account 10000; numbering stays automatic so
    // addresses without an account can receive it.
    konten.sammelkonten = true;
    konten.debKonto = QStringLiteral("10000");
    konten.nummern = KontenNummern::Automatisch;
    const QDate heute = QDate::currentDate();
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb, konten);
    QVERIFY(!l.fehler);
    QVERIFY(l.zaehler.gebucht > 0);
    // Postings in its debit, payments, discounts and overpayments on one side or the other.
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Soll <> 10000 AND Haben <> 10000")).toInt(), 0);

    // Every address that has at least one journal row, payments included.
    QSet<int> gebucht;
    for (const QSqlRecord& r : Welt::lesen(welt.journal(), QStringLiteral("SELECT DISTINCT Adresse FROM Buchungen")))
        gebucht.insert(ganz(r, "Adresse"));
    int erhalten = 0;
    for (const QSqlRecord& alt : vorher) {
        const int adresse = ganz(alt, "Adresse");
        const int konto = Welt::wert(welt.wawi(), QStringLiteral("SELECT FibuKontonummer FROM Adressen WHERE Adresse = ?"), {adresse}).toInt();
        // An address receives 10000 only if it was posted to and had no positive account before;
        // all others must be unchanged.
        const bool bekommt = gebucht.contains(adresse) && ganz(alt, "FibuKontonummer") <= 0;
        QCOMPARE(konto, bekommt ? 10000 : ganz(alt, "FibuKontonummer"));
        erhalten += bekommt ? 1 : 0;
    }
    // At least one address received the account, so the rule was not met only through addresses
    // that keep their own.
    QVERIFY(erhalten > 0);
}

// An address number of more than nine digits cannot be a personal account: the document fails
// with its line, books nothing, and the address keeps no account.
void TstImportLauf::personenkontoZuLang()
{
    // SQLite only: the check concerns the number's length, not the dialect.
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    const QDate d(2025, 3, 10);
    // An eleven-digit address number, two digits more than nine.
    QVERIFY2(welt.zeilen(QStringLiteral("Adressen"), {{{"Adresse", 101}, {"Mandant", 1}, {"Art", 0}, {"Nummer", "12345678901"}}}),
             qPrintable(welt.fehler()));
    QVERIFY2(welt.zeilen(QStringLiteral("Auftrag"),
                         {{{"Auftrag", 501}, {"Mandant", 1}, {"Art", 4}, {"Adresse1", 101}, {"Vorgangsnummer", "9101"},
                           {"Vorgangsdatum", d}, {"Buchdatum", d}, {"Steuer", 1}, {"Betrag", 10.0}, {"Gedruckt", 1}}}),
             qPrintable(welt.fehler()));
    QVERIFY2(welt.zeilen(QStringLiteral("Positionen"), positionen(501, QStringLiteral("0 1 1 10.00"))), qPrintable(welt.fehler()));
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, d, d, fb);
    // The error flag is set while the run itself goes on to its other documents.
    QVERIFY(l.fehler);
    QCOMPARE(fb.fehler().size(), 1);
    QVERIFY2(fb.fehler().first().startsWith(QStringLiteral("Fehler beim Importieren Auftragsnr:9101\rPersonenkonto 12345678901")),
             qPrintable(fb.fehler().first()));
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = 501")).toInt(), 0);
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT Fibu_Forderung FROM Auftrag WHERE Auftrag = 501")).toInt(), 0);
    // Read as 64 bit, so a stored number of eleven digits would not be cut on the way back.
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT FibuKontonummer FROM Adressen WHERE Adresse = 101")).toLongLong(), 0);
}

// ---- a document whose write-back fails ---------------------------------------------------------

void TstImportLauf::fehlschlagNachErsterBuchung_data()
{
    QTest::addColumn<int>("dialekt");
    // Where it fails: the document row refuses its transfer flags, or the journal refuses the
    // document's second booking after it took the first.
    QTest::addColumn<bool>("imJournal");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("SQLite, document row") << int(Dialekt::SQLite) << false << "Vorgang gesperrt";
    QTest::newRow("MariaDB, document row") << int(Dialekt::MariaDB) << false << "Vorgang gesperrt";
    QTest::newRow("SQLite, second booking") << int(Dialekt::SQLite) << true << "Journal gesperrt";
    QTest::newRow("MariaDB, second booking") << int(Dialekt::MariaDB) << true << "Journal gesperrt";
}

void TstImportLauf::fehlschlagNachErsterBuchung()
{
    QFETCH(int, dialekt);
    QFETCH(bool, imJournal);
    QFETCH(QString, meldung);
    DEMO_WELT(welt, dialekt);
    // Invoice 50001 (Auftrag 1) books two slots; its row refuses every change, or the journal
    // refuses its second booking.
    QSqlQuery journal(welt.journal());
    // The journal trigger lets Auftrag 1's first booking in and aborts the insert as soon as one
    // already exists, so the failure comes mid-document.
    if (imJournal)
        QVERIFY2(journal.exec(QStringLiteral("CREATE TRIGGER sperre BEFORE INSERT ON Buchungen WHEN NEW.Auftrag = 1 "
                                             "AND EXISTS (SELECT 1 FROM Buchungen WHERE Auftrag = 1) "
                                             "BEGIN SELECT RAISE(ABORT, 'Journal gesperrt'); END")),
                 qPrintable(journal.lastError().text()));
    else if (welt.dialekt() == Dialekt::SQLite)
        QVERIFY2(welt.sql(QStringLiteral("CREATE TRIGGER sperre BEFORE UPDATE ON Auftrag WHEN OLD.Auftrag = 1 "
                                         "BEGIN SELECT RAISE(ABORT, 'Vorgang gesperrt'); END")),
                 qPrintable(welt.fehler()));
    else
        QVERIFY2(welt.sql(QStringLiteral("CREATE TRIGGER sperre BEFORE UPDATE ON Auftrag FOR EACH ROW "
                                         "IF OLD.Auftrag = 1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Vorgang gesperrt'; END IF")),
                 qPrintable(welt.fehler()));

    const QDate heute = QDate::currentDate();
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb);
    // One failing document does not change the run's result code; only the error flag and the
    // fehlerhaft counter show it.
    QCOMPARE(int(l.ergebnis), int(ImportLauf::Ergebnis::Ausgefuehrt));
    QVERIFY(l.fehler);
    QCOMPARE(l.zaehler.fehlerhaft, 1);
    const QStringList fehler = fb.fehler();
    QCOMPARE(fehler.size(), 1);
    QVERIFY2(fehler.first().startsWith(QStringLiteral("Fehler beim Importieren Auftragsnr:50001\r")), qPrintable(fehler.first()));
    QVERIFY2(fehler.first().contains(meldung), qPrintable(fehler.first()));

    // None of its bookings, its flags as they were.
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = 1")).toInt(), 0);
    const QSqlRecord doc = Welt::lesen(welt.wawi(), QStringLiteral("SELECT * FROM Auftrag WHERE Auftrag = 1")).value(0);
    QCOMPARE(schalter(doc, "Fibu_Forderung"), false);
    QCOMPARE(ganz(doc, "FibuBuchung1"), 0);
    // The run went on: the next documents are posted, and their voucher numbers follow on.
    QVERIFY(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = 2")).toInt() > 0);
    // 25 is one fewer than the 26 revenue documents demoLauf expects, that is, every document but
    // 50001.
    QCOMPARE(l.zaehler.gebucht, 25);

    // Once the row is free again, the next run posts it.
    if (imJournal)
        QVERIFY2(journal.exec(QStringLiteral("DROP TRIGGER sperre")), qPrintable(journal.lastError().text()));
    else
        QVERIFY(welt.sql(QStringLiteral("DROP TRIGGER sperre")));
    Recorder fb2;
    const Lauf l2 = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb2);
    // The repeat run posts only the document that failed, with both of its bookings.
    QCOMPARE(l2.zaehler.gebucht, 1);
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = 1")).toInt(), 2);
}

// ---- message boxes of the posting ---------------------------------------------------------------

void TstImportLauf::meldungenUnbeaufsichtigt_data()
{
    QTest::addColumn<bool>("unbeaufsichtigt");
    QTest::newRow("unattended: error list") << true;
    QTest::newRow("dialog: message box") << false;
}

void TstImportLauf::meldungenUnbeaufsichtigt()
{
    QFETCH(bool, unbeaufsichtigt);
    // SQLite only: the check concerns where the message goes, not the database.
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    const QDate d(2025, 3, 10);
    QVERIFY2(welt.zeilen(QStringLiteral("Auftrag"),
                         {{{"Auftrag", 500}, {"Mandant", 1}, {"Art", 4}, {"Adresse1", 1}, {"Vorgangsnummer", "9100"},
                           {"Vorgangsdatum", d}, {"Buchdatum", d}, {"Steuer", 1}, {"Betrag", 10.0}, {"Gedruckt", 1}}}),
             qPrintable(welt.fehler()));
    // Article 999 is not among the demo articles, so the lookup of this position fails.
    QVERIFY2(welt.zeilen(QStringLiteral("Positionen"), positionen(500, QStringLiteral("0 999 1 10.00"))), qPrintable(welt.fehler()));

    ImportKontext k = importwelt::demoKontext(ImportModus::Erloese);
    // The only difference between the two rows is this flag; the context must be passed with
    // kontextGesetzt true to reach the run.
    k.unbeaufsichtigt = unbeaufsichtigt;
    Recorder fb;
    importieren(welt, ImportModus::Erloese, d, d, fb, {}, k, true);
    const QString artikel = QStringLiteral("Artikel nicht gefunden: ID:999");
    // Unattended, the message goes to the report lines and not to a message box; in dialog mode it
    // is the other way round.
    QCOMPARE(fb.lines.contains(artikel), unbeaufsichtigt);
    QCOMPARE(fb.messages.contains(artikel), !unbeaufsichtigt);
    // The position is still booked, on the fallback account of VAT code 0.
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT SUM(Brutto) FROM Buchungen WHERE Auftrag = 500")).toDouble(), 10.0);
}

// ---- selection: boxes, kind-11 receipts, the document filter -----------------------------------

void TstImportLauf::auswahl_data()
{
    QTest::addColumn<int>("dialekt");
    QTest::addColumn<bool>("forderungen");
    QTest::addColumn<bool>("bezahlungen");
    QTest::addColumn<bool>("ohnePosMod");
    QTest::addColumn<bool>("zBericht");
    QTest::addColumn<QString>("vorFilter");
    QTest::addColumn<int>("gebucht");
    QTest::addColumn<QStringList>("dabei");
    QTest::addColumn<QStringList>("nichtDabei");
    QTest::addColumn<int>("ergebnis");
    // Expected result of every row except "neither box".
    const int ok = int(ImportLauf::Ergebnis::Ausgefuehrt);
    for (int dia : {int(Dialekt::SQLite), int(Dialekt::MariaDB)}) {
        const QString p = dia == int(Dialekt::SQLite) ? QStringLiteral("SQLite ") : QStringLiteral("MariaDB ");
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(p + QLatin1String(name))) << dia; };
        // 26 documents with only receipt 110001. Turning E_ZBericht_FIBU on adds 110002, making
        // 27. OHNE_POS.MOD leaves out 110001, making 25.
        row("receipt with ZBericht only") << true << true << false << false << "" << 26 << QStringList{"110001"} << QStringList{"110002"} << ok;
        row("E_ZBericht_FIBU on: every receipt") << true << true << false << true << "" << 27 << QStringList{"110001", "110002"} << QStringList{} << ok;
        row("OHNE_POS.MOD: no receipt") << true << true << true << false << "" << 25 << QStringList{} << QStringList{"110001", "110002"} << ok;
        // Payments only: no document is posted, so 50001 must have no booking and the counter
        // stays 0.
        row("only payments: no invoice posted") << false << true << false << false << "" << 0 << QStringList{} << QStringList{"50001"} << ok;
        // "()" is no condition the server accepts: the table does not open and the run ends silently.
        row("neither box") << false << false << false << false << "" << 0 << QStringList{} << QStringList{"50001"}
                           << int(ImportLauf::Ergebnis::TabellenFehler);
        // The payments of the period are booked whatever the filter (50010's single payments).
        row("Vor_Filter") << true << true << false << false << "Vorgangsnummer LIKE '5000%'" << 5
                          << QStringList{"50001", "50002", "50003", "50006", "50007"} << QStringList{"50011", "60001"} << ok;
    }
}

void TstImportLauf::auswahl()
{
    QFETCH(int, dialekt);
    QFETCH(bool, forderungen);
    QFETCH(bool, bezahlungen);
    QFETCH(bool, ohnePosMod);
    QFETCH(bool, zBericht);
    QFETCH(QString, vorFilter);
    QFETCH(int, gebucht);
    QFETCH(QStringList, dabei);
    QFETCH(QStringList, nichtDabei);
    QFETCH(int, ergebnis);
    DEMO_WELT(welt, dialekt);

    ImportOptionen optionen;
    optionen.forderungen = forderungen;
    optionen.bezahlungen = bezahlungen;
    ImportKontext k = importwelt::demoKontext(ImportModus::Erloese);
    k.eZBerichtFibu = zBericht;
    // Built by hand because importieren fixes OhnePosMod off and sets no filter.
    ImportLauf lauf(welt.verbindung, welt.journal(), k, optionen, {});
    const QDate heute = QDate::currentDate();
    lauf.setZeitraum(heute.addDays(-30), heute);
    lauf.setOhnePosMod(ohnePosMod);
    lauf.setVorFilter(vorFilter);
    Recorder fb;
    // The result code is compared as int, the same way the table stores it.
    QCOMPARE(int(lauf.ausfuehren(fb)), ergebnis);
    QCOMPARE(lauf.zaehler().gebucht, gebucht);
    // True when the document with that number has at least one journal row.
    auto gebuchtNr = [&](const QString& nr) {
        const int auftrag = Welt::wert(welt.wawi(), QStringLiteral("SELECT Auftrag FROM Auftrag WHERE Vorgangsnummer = ?"), {nr}).toInt();
        return Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = ?"), {auftrag}).toInt() > 0;
    };
    for (const QString& nr : dabei)
        QVERIFY2(gebuchtNr(nr), qPrintable(nr));
    for (const QString& nr : nichtDabei)
        QVERIFY2(!gebuchtNr(nr), qPrintable(nr));
    // The condition built by the run starts with '(' in every row, even when no box is ticked.
    QVERIFY(lauf.bedingung().startsWith(QStringLiteral("(")));
}

// Without the month table the database is not fit for the GoBD: nothing is imported.
void TstImportLauf::ohneMonateKeinImport()
{
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    // Removing the month table is enough for the run to stop before posting anything.
    QVERIFY(welt.sql(QStringLiteral("DROP TABLE Monate")));
    const QDate heute = QDate::currentDate();
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb);
    QCOMPARE(int(l.ergebnis), int(ImportLauf::Ergebnis::KeineGoBD));
    QCOMPARE(fb.messages, QStringList{QStringLiteral("Die Warenwirtschaft entspricht nicht der GoBD-Pflicht!")});
    // No report line is written: the run stops before its heading.
    QVERIFY(fb.lines.isEmpty());
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 0);
}

// A merchandise table without a field the posting needs fails every document that would be posted
// with its error line, instead of booking the field as 0 or empty; a field the rules call optional
// may be missing.
void TstImportLauf::fehlendesFeld_data()
{
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QString>("feld");
    QTest::addColumn<bool>("pflicht");
    // Rows with pflicht true are fields the posting needs; the two false rows are fields it may do
    // without.
    QTest::newRow("Betrag") << "Auftrag" << "Betrag" << true;
    QTest::newRow("Vorgangsnummer") << "Auftrag" << "Vorgangsnummer" << true;
    QTest::newRow("Gedruckt") << "Auftrag" << "Gedruckt" << true;
    QTest::newRow("Preis") << "Positionen" << "Preis" << true;
    QTest::newRow("Verkaufskonto") << "Artikel" << "Verkaufskonto" << true;
    QTest::newRow("Land der Adresse") << "Adressen" << "Land" << true;
    QTest::newRow("Konto2 der Warengruppe") << "Warengruppe" << "Konto2" << true;
    QTest::newRow("USTDatum optional") << "Auftrag" << "USTDatum" << false;
    QTest::newRow("RabattG optional") << "Positionen" << "RabattG" << false;
}

void TstImportLauf::fehlendesFeld()
{
    QFETCH(QString, tabelle);
    QFETCH(QString, feld);
    QFETCH(bool, pflicht);
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    // Drops one column from the demo data's table, so the document fails when that field is read.
    QVERIFY2(welt.sql(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tabelle, feld)), qPrintable(welt.fehler()));
    // Counts marked documents before the run, so the comparison at the end shows no document newly
    // marked.
    const QString markiert = QStringLiteral("SELECT COUNT(*) FROM Auftrag WHERE Fibu_Forderung = 1");
    const int markiertVorher = Welt::wert(welt.wawi(), markiert).toInt();
    const QDate heute = QDate::currentDate();
    Recorder fb;
    // The document postings alone: payments of documents posted earlier need none of these fields.
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb, {}, {}, false, false);
    QCOMPARE(int(l.ergebnis), int(ImportLauf::Ergebnis::Ausgefuehrt));
    const int gebucht = Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt();
    if (!pflicht) {
        QVERIFY2(!l.fehler, qPrintable(fb.lines.join(QLatin1Char('\n'))));
        QVERIFY(gebucht > 0);
        return;
    }
    QVERIFY(l.fehler);
    QVERIFY(!fb.fehler().isEmpty());
    // The ending every error line must have: "\r", then the table name with ".DB" and the field.
    const QString grund = QStringLiteral("\rDer Tabelle %1.DB fehlt das Feld %2").arg(tabelle, feld);
    for (const QString& zeile : fb.fehler())
        QVERIFY2(zeile.startsWith(QStringLiteral("Fehler beim Importieren Auftragsnr:")) && zeile.endsWith(grund),
                 qPrintable(zeile));
    // Nothing booked at all: every document that would have been posted failed.
    QCOMPARE(gebucht, 0);
    QCOMPARE(l.zaehler.gebucht, 0);
    QCOMPARE(Welt::wert(welt.wawi(), markiert).toInt(), markiertVorher);
}

// A merchandise database without its document table ends the run with a message naming it.
void TstImportLauf::fehlendeTabelle()
{
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    // Without the document table the run cannot start, and nothing is written to the journal.
    QVERIFY2(welt.sql(QStringLiteral("DROP TABLE Auftrag")), qPrintable(welt.fehler()));
    const QDate heute = QDate::currentDate();
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb);
    QCOMPARE(int(l.ergebnis), int(ImportLauf::Ergebnis::TabellenFehler));
    // One message box naming the table; its text has two parts split by '\r'.
    QCOMPARE(fb.messages, QStringList{QStringLiteral("Der Import kann nicht beginnen:\r"
                                                     "Die Tabelle Auftrag.DB fehlt in der Warenwirtschaft.")});
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 0);
}

// A value that does not fit its field (a whole number beyond the type, a date that is no date)
// fails its document with its error line; the other documents are posted.
void TstImportLauf::ungueltigerWert_data()
{
    QTest::addColumn<QString>("aenderung");
    QTest::addColumn<QString>("grund");
    // Two date rows and two number rows; each touches only Auftrag 1, whose document number is
    // 50001.
    QTest::newRow("Buchdatum 31.02.") << "UPDATE Auftrag SET Buchdatum = '31.02.2026' WHERE Auftrag = 1"
                                      << "Ungültiges Datum im Feld Buchdatum: 31.02.2026";
    QTest::newRow("Buchdatum Tag 99") << "UPDATE Auftrag SET Buchdatum = '2026-12-99' WHERE Auftrag = 1"
                                      << "Ungültiges Datum im Feld Buchdatum: 2026-12-99";
    QTest::newRow("Adresse 1e300") << "UPDATE Auftrag SET Adresse1 = 1e300 WHERE Auftrag = 1"
                                   << "Ungültige Zahl im Feld Adresse1: 1e+300";
    QTest::newRow("Sondersteuer der Position") << "UPDATE Positionen SET SONDERUST = 1e300 WHERE Auftrag = 1"
                                               << "Ungültige Zahl im Feld SONDERUST: 1e+300";
}

void TstImportLauf::ungueltigerWert()
{
    QFETCH(QString, aenderung);
    QFETCH(QString, grund);
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    QVERIFY2(welt.sql(aenderung), qPrintable(welt.fehler()));
    const QDate heute = QDate::currentDate();
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb);
    QVERIFY(l.fehler);
    // Exactly one error line, for 50001 alone, ending with the reason of the row.
    QCOMPARE(fb.fehler(), QStringList{QStringLiteral("Fehler beim Importieren Auftragsnr:50001\r") + grund});
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = 1")).toInt(), 0);
    // Auftrag 2 is still posted, so a bad value stops only its own document.
    QVERIFY(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag = 2")).toInt() > 0);
}

// The own booking text shows a date field as a date on every dialect (SQLite keeps it as text).
void TstImportLauf::eigenerTextMitDatum()
{
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    ImportKontext k = importwelt::demoKontext(ImportModus::Erloese);
    k.eigenerText = true;
    // Two fields in braces and one with a mismatched closing bracket, which the expected text
    // keeps as written.
    k.textVorlage = QStringLiteral("Vorgangsnr: {Vorgangsnummer} vom {Vorgangsdatum} Kunde {Suchbegriff]");
    const QDate heute = QDate::currentDate();
    Recorder fb;
    importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb, {}, k, true);
    // Reads the document date the same way as the datum helper, cutting SQLite's text to ten
    // characters before parsing.
    const QDate vorgang = QDate::fromString(
        Welt::wert(welt.wawi(), QStringLiteral("SELECT Vorgangsdatum FROM Auftrag WHERE Auftrag = 1")).toString().left(10),
        Qt::ISODate);
    QVERIFY(vorgang.isValid());
    // The date in the text must appear as dd.MM.yyyy, whatever form the database stored it in.
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT Buchungstext FROM Buchungen WHERE Auftrag = 1")).toString(),
             QStringLiteral("Vorgangsnr: 50001 vom %1 Kunde {Suchbegriff]").arg(vorgang.toString(QStringLiteral("dd.MM.yyyy"))));
}

// The cancel button is asked once per document; the document in hand is finished and kept.
void TstImportLauf::abbruchNachDemLaufendenVorgang()
{
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    const QDate heute = QDate::currentDate();
    Recorder fb;
    // With cancelAfter 3 this run is expected to ask four times and handle four documents before
    // stopping.
    fb.cancelAfter = 3;
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb);
    QCOMPARE(int(l.ergebnis), int(ImportLauf::Ergebnis::Abgebrochen));
    // Four documents handled and four asks, one per document.
    QCOMPARE(l.zaehler.vorgaenge, 4);
    QCOMPARE(fb.asked, 4);
    // Auftrag 1 to 4 in index order: 50001 to 50003 posted, 50004 was posted before.
    QCOMPARE(l.zaehler.gebucht, 3);
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(DISTINCT Auftrag) FROM Buchungen")).toInt(), 3);
    // Auftrag 1 to 3 are marked posted, so the document in hand at the cancel is kept, not rolled
    // back.
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT COUNT(*) FROM Auftrag WHERE Auftrag <= 3 AND Fibu_Forderung = 1")).toInt(), 3);
}

// A mark of an earlier run that the server cannot take yet (here its table is missing) stays
// pending, and the run posts nothing meanwhile: posting on could book a document twice. Once the
// server takes it, the next run completes it first and then posts.
void TstImportLauf::ausstehendeRueckschreibungSperrtDenLauf()
{
    Welt welt{Dialekt::SQLite};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
    QSqlQuery q(welt.journal());
    // A pending mark pointing at a table and key the merchandise side does not have yet;
    // Kennzeichen 1 is the value to write into its Fibu field.
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO Rueckschreibung (Art, Tabelle, Schluesselfeld, Schluessel, Kennzeichenfeld, "
                                   "Kennzeichen) VALUES (3, 'KassenbuchAlt', 'Eintrag', 7, 'Fibu', 1)")),
             qPrintable(q.lastError().text()));
    const QDate heute = QDate::currentDate();
    Recorder fb;
    const Lauf l = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb);
    QCOMPARE(int(l.ergebnis), int(ImportLauf::Ergebnis::Ausgefuehrt));
    QVERIFY(l.fehler);
    // The two heading lines plus the line about the pending mark, and nothing posted after it.
    QCOMPARE(fb.lines.size(), 3);
    QVERIFY2(fb.lines.last().startsWith(QStringLiteral("Kennzeichen noch nicht in die Warenwirtschaft übertragen: KassenbuchAlt 7\r")),
             qPrintable(fb.lines.last()));
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 0);
    // The pending row is still there for the next run.
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Rueckschreibung")).toInt(), 1);

    // Creates the table with row 7 and Fibu 0, so the next run can write the mark.
    QVERIFY(welt.sql(QStringLiteral("CREATE TABLE KassenbuchAlt (Eintrag INTEGER PRIMARY KEY, Fibu INTEGER)")));
    QVERIFY(welt.sql(QStringLiteral("INSERT INTO KassenbuchAlt VALUES (7, 0)")));
    Recorder fb2;
    const Lauf l2 = importieren(welt, ImportModus::Erloese, heute.addDays(-30), heute, fb2);
    QVERIFY2(!l2.fehler, qPrintable(fb2.lines.join(QLatin1Char('\n'))));
    // Fibu now holds the pending row's Kennzeichen 1, and the pending row is gone.
    QCOMPARE(Welt::wert(welt.wawi(), QStringLiteral("SELECT Fibu FROM KassenbuchAlt")).toInt(), 1);
    QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Rueckschreibung")).toInt(), 0);
    // More than 20 postings: with the mark written, the run posted the period as usual.
    QVERIFY(l2.zaehler.gebucht > 20);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstImportLauf)
#include "tst_importlauf.moc"
