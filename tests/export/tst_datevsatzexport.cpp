// The OBE and KNE runs on a hand-built journal and merchandise-management database: the file
// sets with and without accounts, the control file against the data files, the marks, the
// accounting number 99, the status lines, and a booking that does not fit (nothing written,
// nothing marked, the last run's files kept).

#include "export/datevsatz.h"
#include "export/datevsatzexport.h"
#include "export/exportlauf.h"
#include "export/extfexport.h"
#include "export/wawinachschlag.h"
#include "exportfixture.h"
#include "store/einstellungen.h"

#include <QtTest>

using namespace exportfixture;

// Needed so that QTest::addColumn and QFETCH can carry a DatevFormat in the data rows of fileSet.
Q_DECLARE_METATYPE(DatevFormat)

namespace {

// Options shared by every run here: the whole of 2024, only bookings not yet marked, output into
// the world's folder, and fixed header fields. Tests change single fields such as mitKonten or
// abrechNr afterwards.
ExportOptionen optionen(const World& w)
{
    ExportOptionen o;
    o.von = QDate(2024, 1, 1);
    o.bis = QDate(2024, 12, 31);
    o.nurNeue = true;
    o.verzeichnis = w.out();
    o.datenNr = QStringLiteral("1");
    o.dfv = QStringLiteral("AB");
    o.beraterNr = QStringLiteral("1001");
    o.mandantNr = QStringLiteral("2");
    o.abrechNr = QStringLiteral("7");
    o.beraterName = QStringLiteral("Muster");
    o.adresskontn = 5;
    o.aktivMandant = 1;
    return o;
}

// wawi and e are both locals, so the lookup outlives the export that holds it for the whole of
// lauf(). Messages, status lines and progress end up in rec, and the result is lauf()'s own.
bool run(World& w, DatevFormat format, const ExportOptionen& o, Recorder& rec)
{
    WaWiNachschlag wawi(w.conn);
    DatevSatzExport e(format, w.journal(), wawi, o, rec);
    return e.lauf();
}

// Names are sorted, so the expected lists in fileSet_data must be in name order, with the control
// file last (EV01 after ED…, DV01 after DE…).
QStringList dateien(const World& w)
{
    return QDir(w.out()).entryList(QDir::Files, QDir::Name);
}

QByteArray datei(const World& w, const QString& name)
{
    return lesen(w.out() + QLatin1Char('/') + name);
}

// A sale to a personal account, a purchase (VAT on the debit side), a booking without amounts
// and one exported before.
void journalFuellen(World& w)
{
    // Address 1 is tied to account 10001 and address 2 to 70001. fileSet finds these names in the
    // accounts file as "Meier KNr:K1" and "Großhandel KNr:K2".
    w.adresse(1, 1, 10001, QStringLiteral("Meier"));
    w.adresse(2, 1, 70001, QStringLiteral("Großhandel"));
    // b is reused, so each buchen call books the fields as changed so far. The first booking only
    // sets soll; its amount and counter account come from the Buchung defaults, which fileSet
    // expects as 11900 against 8400.
    Buchung b;
    b.soll = 10001;
    w.buchen(b);
    b.soll = 3400;
    b.haben = 70001;
    b.text = QStringLiteral("ER 5");
    // buchen returns the journal number (BuchNr), which the UPDATE needs. A failing QVERIFY here
    // only leaves this helper.
    const qint64 einkauf = w.buchen(b);
    QSqlQuery q(w.journal());
    QVERIFY(q.exec(QStringLiteral("UPDATE Buchungen SET USTSollKonto=1576 WHERE BuchNr=%1").arg(einkauf)));
    // The third booking has no amounts. It keeps the purchase accounts and is later marked but not
    // written.
    b.brutto = 0;
    b.ust = 0;
    w.buchen(b);
    // The fourth booking is already marked, so runs with nurNeue skip it. It is why exportiert()
    // always contains 4.
    b.brutto = 50;
    b.exportiert = true;
    w.buchen(b);
}

}  // namespace

class TstDatevSatzExport : public QObject {
    Q_OBJECT

private slots:
    void fileSet_data();
    void fileSet();
    void statusLinesAndProgress();
    void accountingNumber99_data();
    void accountingNumber99();
    void bookingThatDoesNotFitLeavesNothing();
    void nothingNewKeepsTheLastFiles();
};

// An accounts file comes first only with mitKonten; the booking file and the control file
// (EV01/DV01) are always there.
void TstDatevSatzExport::fileSet_data()
{
    QTest::addColumn<DatevFormat>("format");
    QTest::addColumn<bool>("mitKonten");
    QTest::addColumn<QStringList>("namen");
    QTest::newRow("kne-konten") << DatevFormat::Kne << true << QStringList{"ED00001", "ED00002", "EV01"};
    QTest::newRow("kne") << DatevFormat::Kne << false << QStringList{"ED00001", "EV01"};
    QTest::newRow("obe-konten") << DatevFormat::Obe << true << QStringList{"DE001", "DE002", "DV01"};
    QTest::newRow("obe") << DatevFormat::Obe << false << QStringList{"DE001", "DV01"};
}

void TstDatevSatzExport::fileSet()
{
    QFETCH(DatevFormat, format);
    QFETCH(bool, mitKonten);
    QFETCH(QStringList, namen);
    World w;
    journalFuellen(w);
    ExportOptionen o = optionen(w);
    o.mitKonten = mitKonten;
    Recorder rec;
    QVERIFY(run(w, format, o, rec));
    QCOMPARE(rec.messages, QStringList{kExportErfolg});
    QCOMPARE(dateien(w), namen);
    // Bookings 1–3 are marked by this run, including the one without amounts; 4 was marked before.
    QCOMPARE(w.exportiert(), (QList<qint64>{1, 2, 3, 4}));

    const bool kne = format == DatevFormat::Kne;
    // The booking file is the second-to-last name, whether or not an accounts file comes before
    // it.
    const QByteArray buchungen = datei(w, namen.at(namen.size() - 2));
    // Two records: the booking without amounts is marked but not written.
    QCOMPARE(buchungen.count(kne ? "\xB3" "EUR\x1Cy" : "o01y"), 2);
    // The sale is written with a + sign against 8400 and the purchase with a − sign against 3400,
    // both as 11900. KNE pads the amount with more zeros than OBE.
    QVERIFY(buchungen.contains(kne ? QByteArray("+000000011900l00a000008400") : QByteArray("+0000011900a8400")));
    QVERIFY(buchungen.contains(kne ? QByteArray("-000000011900l00a000003400") : QByteArray("-0000011900a3400")));
    QVERIFY(buchungen.contains(kne ? QByteArray("x00000000000000y") : QByteArray("x000000000000y")));
    if (mitKonten) {
        const QByteArray konten = datei(w, namen.first());
        // The ß of "Großhandel" is written as the single byte 0xE1, so the file text is not UTF-8.
        QVERIFY(konten.contains((kne ? QByteArray("t000010001") : QByteArray("t10001")) + "\x1EMeier KNr:K1\x1Cy"));
        QVERIFY(konten.contains((kne ? QByteArray("t000070001") : QByteArray("t70001")) + "\x1EGro\xE1handel KNr:K2\x1Cy"));
    }
    // The control file describes each data file with its kind and its number of blocks.
    const QByteArray steuer = datei(w, namen.last());
    // Control records are 128 bytes in KNE and 64 in OBE. There is one header record and then one
    // record per data file, which gives satz × namen.size() bytes.
    const int satz = kne ? 128 : 64;
    QCOMPARE(steuer.size(), satz * namen.size());
    for (int i = 0; i + 1 < namen.size(); ++i) {
        // Record i+1 describes data file i, because record 0 is the header.
        const QByteArray folge = steuer.mid(satz * (i + 1), satz);
        const int bloecke = static_cast<int>(datei(w, namen.at(i)).size() / 256);
        const bool kontenDatei = mitKonten && i == 0;
        // The kind code is at offset 6 (KNE) or 3 (OBE): "13" for the accounts file, "11" for
        // bookings.
        QCOMPARE(folge.mid(kne ? 6 : 3, 2), kontenDatei ? QByteArray("13") : QByteArray("11"));
        // KNE holds the 256-byte block count as five ASCII digits at offset 51. OBE holds it as a
        // little-endian 16-bit value at 48–49, so 3 blocks are the bytes 03 00.
        if (kne)
            QCOMPARE(folge.mid(51, 5).toInt(), bloecke);
        else
            QCOMPARE(static_cast<unsigned char>(folge.at(48)) + 256 * static_cast<unsigned char>(folge.at(49)), bloecke);
    }
}

// The status lines through a run with accounts, and the progress 0, 50, 100 (booking body
// done), 70, 100.
void TstDatevSatzExport::statusLinesAndProgress()
{
    World w;
    journalFuellen(w);
    ExportOptionen o = optionen(w);
    o.mitKonten = true;
    Recorder rec;
    QVERIFY(run(w, DatevFormat::Kne, o, rec));
    const QStringList schritte{
        "Kontenausgabe ...\n...\n...",
        "Kontenausgabe ...\nermittele die Konten Soll\nStart",
        "Kontenausgabe ...\nermittele die Konten Soll\nEnde",
        "Kontenausgabe ...\nermittele die Konten Haben\n...",
        "Buchungsausgabe ...\n...\n...",
        "Buchungsausgabe ...\nBuchungsliste verarbeiten\n...",
        "Kopfsatz schreiben ...\n...\n...",
        "Kopfsatz schreiben ...\nKopfsatz\n...",
        "Kopfsatz schreiben ...\nKopfsatz 1\n...",
        "Kopfsatz schreiben ...\nKopfsatz 2\n...",
    };
    // Each search starts after the previous match, so the steps must appear in this order. Other
    // status lines may come between them.
    qsizetype bei = 0;
    for (const QString& schritt : schritte) {
        bei = rec.statusVerlauf.indexOf(schritt, bei);
        QVERIFY2(bei >= 0, qPrintable(schritt + QStringLiteral(" fehlt in:\n") + rec.statusVerlauf.join(QStringLiteral("\n--\n"))));
        ++bei;
    }
    QCOMPARE(rec.progressVerlauf, (QList<qint64>{0, 50, 100, 70, 100}));
}

void TstDatevSatzExport::accountingNumber99_data()
{
    QTest::addColumn<bool>("kne");
    QTest::addColumn<QByteArray>("abrech");      // bytes 23-28 of the booking file
    QTest::addColumn<QString>("naechste");       // DateV_Abrechnr afterwards
    // KNE turns 99 into 01, writes "0001" before "24" and stores 2 as the next number. OBE keeps
    // 99 and stores 100.
    QTest::newRow("kne") << true << QByteArray("000124") << "2";
    QTest::newRow("obe") << false << QByteArray("009924") << "100";
}

void TstDatevSatzExport::accountingNumber99()
{
    QFETCH(bool, kne);
    QFETCH(QByteArray, abrech);
    QFETCH(QString, naechste);
    World w;
    journalFuellen(w);
    ExportEinstellungen werte;
    werte.verzeichnis = w.out();
    // The KNE row has a leading blank, which must still count as 99.
    werte.abrechNr = kne ? QStringLiteral(" 99") : QStringLiteral("99");
    ExportOptionen o = optionen(w);
    o.abrechNr = werte.abrechNr;
    o.kne = kne;
    o.obe = !kne;
    o.unbeaufsichtigt = true;
    Recorder rec;
    // Unlike run(), ExportLauf chooses the format from o.kne/o.obe and also updates the stored
    // DateV_Abrechnr.
    ExportLauf lauf(w.conn, w.journal(), rec);
    QVERIFY(lauf.datev(werte, o));
    QCOMPARE(datei(w, kne ? QStringLiteral("ED00001") : QStringLiteral("DE001")).mid(22, 6), abrech);
    QCOMPARE(einstellungen().DateV_Abrechnr, naechste);
    QCOMPARE(lauf.abrechNr(), kne ? QStringLiteral("01") : QStringLiteral("99"));
}

void TstDatevSatzExport::bookingThatDoesNotFitLeavesNothing()
{
    World w;
    journalFuellen(w);
    Buchung b;
    b.buchungsnummer = 815;
    b.brutto = 1e12;  // 100,000,000,000,000 cents: more than the 12 digits of the KNE field
    // The returned journal number is the "Buchung Nr." that the error message names.
    const qint64 gross = w.buchen(b);
    // Stands in for the previous run's output, which a failed run must leave untouched.
    QFile alt(w.out() + QStringLiteral("/ED00001"));
    QVERIFY(alt.open(QIODevice::WriteOnly));
    alt.write("letzte Ausgabe");
    alt.close();
    Recorder rec;
    QVERIFY(!run(w, DatevFormat::Kne, optionen(w), rec));
    // The message names the journal number and receipt 815 and shows the amount with a decimal
    // comma.
    QCOMPARE(rec.messages, QStringList{kExportFehler + QStringLiteral("(Buchungen)\rBuchung Nr. %1 (Beleg 815): Der Betrag "
                                                                      "1000000000000,00 passt nicht in das Betragsfeld mit 12 Stellen.")
                                                          .arg(gross)});
    // No new data file or control file is left behind, not even partly written.
    QCOMPARE(dateien(w), QStringList{"ED00001"});
    QCOMPARE(datei(w, QStringLiteral("ED00001")), QByteArray("letzte Ausgabe"));
    // Only booking 4, marked before, is marked; the failed run marks none of 1–3.
    QCOMPARE(w.exportiert(), QList<qint64>{4});
}

void TstDatevSatzExport::nothingNewKeepsTheLastFiles()
{
    World w;
    journalFuellen(w);
    Recorder rec;
    // The first run marks bookings 1–3, so the second finds nothing new. It still returns true,
    // with only the kKeineNeuenBuchungen message.
    QVERIFY(run(w, DatevFormat::Obe, optionen(w), rec));
    const QByteArray erste = datei(w, QStringLiteral("DE001"));
    Recorder zweiter;
    QVERIFY(run(w, DatevFormat::Obe, optionen(w), zweiter));
    QCOMPARE(zweiter.messages, QStringList{kKeineNeuenBuchungen});
    QCOMPARE(datei(w, QStringLiteral("DE001")), erste);
    // optionen leaves mitKonten unset, so no accounts file appears in either run.
    QCOMPARE(dateien(w), (QStringList{"DE001", "DV01"}));
}

QTEST_GUILESS_MAIN(TstDatevSatzExport)
#include "tst_datevsatzexport.moc"
