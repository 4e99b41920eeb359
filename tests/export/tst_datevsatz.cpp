// The OBE and KNE files in memory: a small journal written byte for byte as the golden files
// under tests/export/golden/ hold them, the booking records of the edge cases field by field,
// the packing into 256-byte blocks, the control sum, values that do not fit their fields and
// a booking file that outgrows the blocks its Folgesatz can count.
// FIBU_GOLDEN_UPDATE=1 rewrites the golden files from the writers (check the diff by hand).

#include "export/datevdatendateien.h"
#include "export/datevsatz.h"
#include "export/exporterror.h"
#include "store/zahlen.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QtTest>

#include <memory>

// Registers DatevFormat as a metatype so it can serve as a QTest data column.
Q_DECLARE_METATYPE(DatevFormat)

namespace {

// The fixed identification for every run. The slices checked in controlRecordsOfTheParts and the
// golden files depend on these values.
DatevKennung kennung(DatevFormat format)
{
    DatevKennung k;
    k.format = format;
    k.datenNr = QStringLiteral("1");
    k.dfv = QStringLiteral("AB");
    k.beraterNr = QStringLiteral("1001");
    k.mandantNr = QStringLiteral("2");
    k.abrechNr = QStringLiteral("7");
    k.beraterName = QStringLiteral("Muster");
    k.passwort = QStringLiteral("geh");
    k.von = QDate(2024, 1, 1);
    k.bis = QDate(2024, 12, 31);
    k.adresskontn = 5;
    return k;
}

// A minimal booking dated 5 March 2024 with no tax; its receipt number is the BuchNr as text.
ExtfBuchung buchung(qint64 buchNr, qint64 soll, qint64 haben, double brutto, const QString& text = QStringLiteral("RE"))
{
    ExtfBuchung b;
    b.buchNr = buchNr;
    b.buchungsnummer = QString::number(buchNr);
    b.datum = QDate(2024, 3, 5);
    b.soll = soll;
    b.haben = haben;
    b.brutto = brutto;
    b.ustBetrag = 0;
    b.buchungstext = text;
    return b;
}

// A journal that uses every field: an open order with a due date, a purchase with a value
// date, a zero booking, a credit note, an EU order with a factor, odd texts and enough plain
// bookings to fill three blocks.
struct Journal {
    QList<ExtfBuchung> buchungen;
    QHash<int, ExtfAuftrag> auftraege;
    QList<QPair<qint64, QString>> konten;
    // The journal's defaults have an empty first value and KST-LANG-99 as the second;
    // bookingRecord passes its own values instead.
    ExtfVorgaben vorgaben{QString(), QStringLiteral("KST-LANG-99")};
};

Journal journal()
{
    Journal j;
    ExtfAuftrag offen;
    offen.auftrag = 100;
    offen.faktor = 1;
    offen.tage1 = 14;
    offen.vorgangsdatum = QDate(2024, 3, 1);
    j.auftraege.insert(100, offen);
    ExtfAuftrag eu;
    eu.auftrag = 200;
    eu.faktor = 1.1;
    eu.abgeschlossen = true;
    eu.steuer = 3;
    eu.egid = QStringLiteral("ATU12345678");
    j.auftraege.insert(200, eu);

    ExtfBuchung b = buchung(1, 10001, 8400, 119, QStringLiteral("RE 4711 Müller"));
    b.buchungsnummer = QStringLiteral("4711");
    b.ustBetrag = 19;
    b.auftrag = 100;
    b.kostenstelle1 = QStringLiteral("12");
    j.buchungen << b;
    b = buchung(2, 3400, 70001, 238, QStringLiteral("ER Lieferant ÄÖÜß"));
    b.ustSollKonto = 1576;
    b.ustBetrag = 38;
    b.valutaDatum = QDate(2024, 4, 10);
    j.buchungen << b;
    j.buchungen << buchung(3, 1200, 8400, 0);
    // A negative gross amount makes this the credit note.
    j.buchungen << buchung(4, 10001, 8400, -59.5, QStringLiteral("GU 12"));
    b = buchung(5, 10002, 8125, 100, QStringLiteral("EU-Lieferung"));
    b.auftrag = 200;
    j.buchungen << b;
    b = buchung(6, 1000, 800, 12.34, QStringLiteral("Kasse 20 € Trinkgeld\tund ein sehr langer Text"));
    b.buchungsnummer = QStringLiteral("KB-2024/0815");
    j.buchungen << b;
    // Eight plain bookings with amounts from 70.07 to 140.14.
    for (int i = 7; i <= 14; ++i)
        j.buchungen << buchung(i, 1200, 8400, i * 10.01, QStringLiteral("Zahlung %1").arg(i));
    j.konten << qMakePair(qint64(10001), QStringLiteral("Müller GmbH KNr:K1"))
             << qMakePair(qint64(70001), QStringLiteral("Lieferant \"Nord\" KNr:K2"));
    return j;
}

// The files of one run written into buffers, as the export run assembles them.
class Dateisatz {
public:
    QIODevice& oeffnen(const QString& name)
    {
        // Opening a name again replaces its buffer, so only the last content written under that
        // name survives. Each QBuffer lives on the heap, so the reference handed out stays valid
        // while the map grows.
        auto& b = puffer_[name];
        b = std::make_unique<QBuffer>();
        b->open(QIODevice::WriteOnly);
        return *b;
    }
    DatevDatenDateien::Oeffner oeffner()
    {
        // The lambda captures this, so the Dateisatz must outlive every DatevDatenDateien that
        // uses the opener.
        return [this](const QString& name) -> QIODevice& { return oeffnen(name); };
    }
    QMap<QString, QByteArray> inhalt() const
    {
        // The keys come out sorted by file name.
        QMap<QString, QByteArray> out;
        for (const auto& [name, b] : puffer_)
            out.insert(name, b->data());
        return out;
    }

private:
    std::map<QString, std::unique_ptr<QBuffer>> puffer_;
};

// Assembles one run: an optional account file numbered 1, then the booking files numbered after
// it, and finally the control file built from the DatevDateiInfo each writer returns from
// beenden(). maxBloecke goes to the writers unchanged, with 0 as the default.
QMap<QString, QByteArray> schreiben(const DatevKennung& k, const Journal& j, bool mitKonten, int maxBloecke = 0)
{
    Dateisatz satz;
    QList<DatevDateiInfo> dateien;
    if (mitKonten) {
        DatevDatenDateien konten(k, true, 1, satz.oeffner(), maxBloecke);
        for (const auto& [konto, text] : j.konten)
            konten.satz(DatevSatz::kontosatz(k.format, konto, text));
        dateien << konten.beenden();
    }
    // File number 2 after an account file, otherwise 1.
    DatevDatenDateien buchungen(k, false, static_cast<int>(dateien.size()) + 1, satz.oeffner(), maxBloecke);
    ExtfAuftragsStand stand;
    for (const ExtfBuchung& b : j.buchungen) {
        // The order state advances for every booking, including those that mitSatz then skips.
        stand.weiter(b, j.auftraege);
        if (!DatevSatz::mitSatz(b))
            continue;
        const DatevBuchungssatz s = DatevSatz::buchungssatz(k, b, stand.aktuell(), stand.faktor(), j.vorgaben);
        // The record's cents travel with its bytes; controlSumAddsTheWrittenAmounts expects the
        // control sum to add exactly these.
        buchungen.satz(s.bytes, s.cent);
    }
    dateien << buchungen.beenden();
    // Written last because it needs the info of every data file.
    satz.oeffnen(DatevSatz::steuerDateiName(k.format)).write(DatevSatz::steuerdatei(k, dateien));
    return satz.inhalt();
}

// Where two byte strings first differ, with the block and a few bytes around it.
QString unterschied(const QByteArray& ist, const QByteArray& soll)
{
    // Finds the length of the common prefix; if one string is a prefix of the other, the scan
    // stops at the shorter length.
    qsizetype i = 0;
    while (i < ist.size() && i < soll.size() && ist.at(i) == soll.at(i))
        ++i;
    if (i == ist.size() && i == soll.size())
        return QString();
    // Reports the block and the place within it, both 1-based, in 256-byte blocks; byte 300, for
    // example, is block 2, place 45. Also shows 24 bytes in hex, starting 8 before the difference.
    return QStringLiteral("Länge %1 statt %2, erster Unterschied bei Byte %3 (Block %4, Stelle %5):\n  ist  %6\n  soll %7")
        .arg(ist.size())
        .arg(soll.size())
        .arg(i)
        .arg(i / 256 + 1)
        .arg(i % 256 + 1)
        .arg(QString::fromLatin1(ist.mid(std::max<qsizetype>(0, i - 8), 24).toHex(' ')),
             QString::fromLatin1(soll.mid(std::max<qsizetype>(0, i - 8), 24).toHex(' ')));
}

QByteArray satzVon(DatevFormat format, const ExtfBuchung& b, const ExtfAuftrag* auftrag = nullptr,
                   double faktor = 1, const ExtfVorgaben& vorgaben = {})
{
    // Only the record bytes are returned; the cents are dropped.
    return DatevSatz::buchungssatz(kennung(format), b, auftrag, faktor, vorgaben).bytes;
}

// The amount field of a KNE record as the text conversion of the amount gives it: its digits,
// right-aligned in 12 places.
QByteArray betragsfeldNachText(double betrag)
{
    QByteArray z = ZahlZuText(2, betrag).toLatin1();
    // Drops separators and the sign; a text such as -0,63 becomes 063, then 63 once the leading
    // zero is stripped (a lone 0 is kept), and is padded to 000000000063.
    z.removeIf([](char c) { return c == '.' || c == ',' || c == '-'; });
    while (z.size() > 1 && z.startsWith('0'))
        z.remove(0, 1);
    return QByteArray(12 - z.size(), '0') + z;
}

}  // namespace

class TstDatevSatz : public QObject {
    Q_OBJECT

private slots:
    void goldenFiles_data();
    void goldenFiles();
    void bookingRecord_data();
    void bookingRecord();
    void controlRecordsOfTheParts();
    void emptyBookingFile();
    void recordsNeverSpanBlocks();
    void controlSumAddsTheWrittenAmounts();
    void amountDigitsAsTheTextConversion_data();
    void amountDigitsAsTheTextConversion();
    void amountSweepAsTheTextConversion();
    void valueThatDoesNotFitFails_data();
    void valueThatDoesNotFitFails();
    void recordLongerThanABlockFails();
    void fullBookingFileContinuesInTheNext();
};

// Both formats, each with and without the account file; each row compares against its own folder.
void TstDatevSatz::goldenFiles_data()
{
    QTest::addColumn<DatevFormat>("format");
    QTest::addColumn<bool>("mitKonten");
    QTest::addColumn<QString>("ordner");
    QTest::newRow("obe-mit-konten") << DatevFormat::Obe << true << "obe-mit-konten";
    QTest::newRow("obe-ohne-konten") << DatevFormat::Obe << false << "obe-ohne-konten";
    QTest::newRow("kne-mit-konten") << DatevFormat::Kne << true << "kne-mit-konten";
    QTest::newRow("kne-ohne-konten") << DatevFormat::Kne << false << "kne-ohne-konten";
}

void TstDatevSatz::goldenFiles()
{
    QFETCH(DatevFormat, format);
    QFETCH(bool, mitKonten);
    QFETCH(QString, ordner);
    const QMap<QString, QByteArray> dateien = schreiben(kennung(format), journal(), mitKonten);
    QDir golden(testsupport::sourceDir() + QStringLiteral("/tests/export/golden/") + ordner);
    if (qEnvironmentVariableIntValue("FIBU_GOLDEN_UPDATE")) {
        // The folder is removed and rewritten from this run before the comparison, so in this mode
        // the comparison only confirms what was just written.
        golden.removeRecursively();
        QVERIFY(golden.mkpath(QStringLiteral(".")));
        for (auto it = dateien.cbegin(); it != dateien.cend(); ++it) {
            QFile f(golden.filePath(it.key()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
    }
    QStringList erwartet = golden.entryList(QDir::Files, QDir::Name);
    // The file names must match as lists, so an extra or a missing file fails before any content
    // is compared.
    QCOMPARE(QStringList(dateien.keys()), erwartet);
    for (const QString& name : erwartet) {
        QFile f(golden.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString diff = unterschied(dateien.value(name), f.readAll());
        QVERIFY2(diff.isEmpty(), qPrintable(name + QStringLiteral(": ") + diff));
    }
}

// Each row gives the complete expected record bytes for one booking. kne-factor and
// obe-ignores-factor differ only in format: KNE writes 100 times 1.1 as 11000 cents, while OBE
// keeps 10000.
void TstDatevSatz::bookingRecord_data()
{
    QTest::addColumn<DatevFormat>("format");
    QTest::addColumn<ExtfBuchung>("b");
    QTest::addColumn<double>("faktor");
    QTest::addColumn<QString>("kost1");
    QTest::addColumn<QByteArray>("satz");

    const auto obe = DatevFormat::Obe;
    const auto kne = DatevFormat::Kne;
    ExtfBuchung b = buchung(1, 1400, 8400, 1234.56);
    b.buchungsnummer = QStringLiteral("4711");
    QTest::newRow("obe-sale") << obe << b << 1.0 << QString() << QByteArray("+0000123456a8400b004711d0503e1400\x1ERE\x1Co01y");
    QTest::newRow("kne-sale") << kne << b << 1.0 << QString()
                              << QByteArray("+000000123456l00a000008400\xBD" "4711\x1C" "d0503e000001400\x1ERE\x1C\xB3" "EUR\x1Cy");
    ExtfBuchung einkauf = buchung(2, 3400, 70001, 119);
    einkauf.ustSollKonto = 1576;
    einkauf.buchungsnummer = QStringLiteral("12345678");
    // In OBE the receipt number 12345678 appears with only its last six digits, and a minus sign
    // leads the amount.
    QTest::newRow("obe-purchase") << obe << einkauf << 1.0 << QString()
                                  << QByteArray("-0000011900a3400b345678d0503e70001\x1ERE\x1Co01y");
    ExtfBuchung gutschrift = einkauf;
    gutschrift.brutto = -119;
    // Negating the purchase's gross amount turns the sign back to plus.
    QTest::newRow("kne-purchase-credit") << kne << gutschrift << 1.0 << QString()
                                         << QByteArray("+000000011900l00a000003400\xBD" "12345678\x1C" "d0503e000070001\x1ERE\x1C\xB3" "EUR\x1Cy");
    QTest::newRow("obe-short-account") << obe << buchung(3, 1000, 800, 1) << 1.0 << QString()
                                       << QByteArray("+0000000100a0800b000003d0503e1000\x1ERE\x1Co01y");
    QTest::newRow("kne-factor") << kne << buchung(4, 1200, 8400, 100) << 1.1 << QString()
                                << QByteArray("+000000011000l00a000008400\xBD" "4\x1C" "d0503e000001200\x1ERE\x1C\xB3" "EUR\x1Cy");
    QTest::newRow("obe-ignores-factor") << obe << buchung(4, 1200, 8400, 100) << 1.1 << QString()
                                        << QByteArray("+0000010000a8400b000004d0503e1200\x1ERE\x1Co01y");
    // A default cost centre from ExtfVorgaben fills the empty kostenstelle1. OBE keeps only its
    // last four characters, and KNE cuts KST-LANG-99 to KST-LANG.
    QTest::newRow("obe-default-kost") << obe << buchung(5, 1200, 8400, 1) << 1.0 << QStringLiteral("K-123456789")
                                      << QByteArray("+0000000100a8400b000005d0503e1200f6789\x1ERE\x1Co01y");
    QTest::newRow("kne-default-kost-cut") << kne << buchung(5, 1200, 8400, 1) << 1.0 << QStringLiteral("KST-LANG-99")
                                          << QByteArray("+000000000100l00a000008400\xBD" "5\x1C" "d0503e000001200\xBBKST-LANG\x1C\x1ERE\x1C\xB3" "EUR\x1Cy");
    ExtfBuchung text = buchung(6, 1200, 8400, 1, QStringLiteral("Grüße\x1C\r\nzu 5 € und noch mehr Text dahinter"));
    // The control character and the line break become spaces, the euro sign becomes a question
    // mark, and the text is cut.
    QTest::newRow("obe-text-oem") << obe << text << 1.0 << QString()
                                  << QByteArray("+0000000100a8400b000006d0503e1200\x1EGr\x81\xE1" "e   zu 5 ? und noch mehr T\x1Co01y");
}

void TstDatevSatz::bookingRecord()
{
    QFETCH(DatevFormat, format);
    QFETCH(ExtfBuchung, b);
    QFETCH(double, faktor);
    QFETCH(QString, kost1);
    QFETCH(QByteArray, satz);
    // The row's kost1 is passed as the first ExtfVorgaben value.
    const QByteArray ist = satzVon(format, b, nullptr, faktor, ExtfVorgaben{kost1, QString()});
    QVERIFY2(ist == satz, qPrintable(unterschied(ist, satz)));
}

// Checks fixed slices of the control and header records of both formats against kennung(); KNE's
// Folgesatz is 128 bytes, OBE's 64.
void TstDatevSatz::controlRecordsOfTheParts()
{
    DatevKennung kne = kennung(DatevFormat::Kne);
    const QByteArray folge = DatevSatz::folgesatz(kne, DatevDateiInfo{2, false, 3, 17});
    QCOMPARE(folge.size(), 128);
    QCOMPARE(folge.left(28), QByteArray("V0000211AB000100100002000724"));
    QCOMPARE(folge.mid(28, 19), QByteArray("0000010124311224001"));
    QCOMPARE(folge.mid(47, 4), QByteArray("geh "));
    QCOMPARE(folge.mid(51, 24), QByteArray("00003001 11,4,4,SELF    "));
    QCOMPARE(folge.mid(75), QByteArray(53, ' '));
    QCOMPARE(DatevSatz::buchungsAnfang(kne).mid(80), QByteArray("\xB5" "1,4,4,SELF\x1Cy"));
    QCOMPARE(DatevSatz::kopfsatz(kne, 2).left(34), QByteArray("001   0001001Muster    0000200002 "));

    DatevKennung obe = kennung(DatevFormat::Obe);
    const QByteArray konten = DatevSatz::folgesatz(obe, DatevDateiInfo{1, true, 300, 42});
    QCOMPARE(konten.size(), 64);
    QCOMPARE(konten.left(25), QByteArray("V\x01\x00" "13AB0001001000020099" "24", 25));
    QCOMPARE(konten.mid(25, 19), QByteArray(19, ' '));
    QCOMPARE(konten.mid(44), QByteArray("geh \x2C\x01\x2A\x00\x01\x00         1", 20));
    QCOMPARE(DatevSatz::kopfsatz(obe, 2), QByteArray("001   0001001Muster    \x02\x00\x02\x00", 27) + QByteArray(37, ' '));
    // The account file's header carries the accounting number 99, the booking file's the typed one.
    QCOMPARE(DatevSatz::kontenAnfang(obe), QByteArray("\x1D\x18" "100113AB00010010000200992" "4geh ") + QByteArray(32, ' ') + 'y');
    // With a leading space in abrechNr, OBE keeps the space in the header while KNE writes a zero
    // in its place.
    obe.abrechNr = QStringLiteral(" 7");
    kne.abrechNr = QStringLiteral(" 7");
    QCOMPARE(DatevSatz::buchungsAnfang(obe).mid(22, 6), QByteArray("00 724"));
    QCOMPARE(DatevSatz::buchungsAnfang(kne).mid(22, 6), QByteArray("000724"));
}

void TstDatevSatz::emptyBookingFile()
{
    // With no bookings, each format still writes one 256-byte block: the header (80 bytes in OBE,
    // 93 in KNE), a zero control sum, the end mark z and NUL padding. The control file is the only
    // other file.
    for (const DatevFormat format : {DatevFormat::Obe, DatevFormat::Kne}) {
        Journal leer;
        const QMap<QString, QByteArray> dateien = schreiben(kennung(format), leer, false);
        const QByteArray daten = dateien.value(DatevSatz::dateiName(format, 1));
        const int anfang = format == DatevFormat::Obe ? 80 : 93;
        const QByteArray summe = format == DatevFormat::Obe ? QByteArray("x000000000000y") : QByteArray("x00000000000000y");
        QCOMPARE(daten.size(), 256);
        QCOMPARE(daten.mid(anfang, summe.size() + 1), summe + 'z');
        QCOMPARE(daten.mid(anfang + summe.size() + 1), QByteArray(256 - anfang - summe.size() - 1, '\0'));
        QCOMPARE(dateien.keys(), QStringList({DatevSatz::dateiName(format, 1), DatevSatz::steuerDateiName(format)}));
    }
    // The OBE Folgesatz counts one block with 94 bytes used before the end mark.
    const QByteArray dv01 = schreiben(kennung(DatevFormat::Obe), Journal(), false).value(QStringLiteral("DV01"));
    QCOMPARE(dv01.size(), 128);
    // The second 64-byte record of DV01, 48 bytes in.
    QCOMPARE(dv01.mid(64 + 48, 4), QByteArray("\x01\x00\x5E\x00", 4));
}

void TstDatevSatz::recordsNeverSpanBlocks()
{
    // 80 header bytes, then records of 40 bytes: four fit (240), the fifth would end at 280.
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    DatevBlockSchreiber block(puffer);
    block.anfang(QByteArray(80, 'h'));
    for (int i = 0; i < 5; ++i)
        block.satz(QByteArray(40, char('a' + i)));
    // The fifth record moved to block 2 and is the only one there, so 40 bytes are used.
    QCOMPARE(block.bloecke(), 1);
    QCOMPARE(block.belegt(), 40);
    block.satz(QByteArray(211, 'x'));  // 40 + 211 > 250: next block
    QCOMPARE(block.bloecke(), 2);
    block.satz(QByteArray(249 - 211, 's'), DatevBlockSchreiber::kGrenzeSumme);  // ends at 249: stays
    QCOMPARE(block.bloecke(), 2);
    block.ende();
    const QByteArray d = puffer.data();
    // ende() closes block 3, so the output is three full blocks of 256 bytes.
    QCOMPARE(d.size(), 3 * 256);
    // The first block's unused tail from byte 240 on is NUL-filled.
    QCOMPARE(d.mid(240, 16), QByteArray(16, '\0'));
    QCOMPARE(d.mid(256, 40), QByteArray(40, 'e'));
    // Block 3 holds 211 + 38 = 249 bytes, then the end mark z and NULs up to 256; belegt does not
    // count the z.
    QCOMPARE(d.mid(512 + 249), QByteArray("z\0\0\0\0\0\0", 7));
    QCOMPARE(block.bloecke(), 3);
    QCOMPARE(block.belegt(), 249);
}

void TstDatevSatz::controlSumAddsTheWrittenAmounts()
{
    // 0.15 x 1.5 is 0.2249999... in binary: the record carries 22 cents (rounded once, 23),
    // and the sum adds those 22.
    Journal j;
    ExtfAuftrag a;
    a.auftrag = 9;
    a.faktor = 1.5;
    a.abgeschlossen = true;
    j.auftraege.insert(9, a);
    // Three bookings on the closed order with factor 1.5: 0.15 twice, and 100, which gives 150.00.
    for (const double brutto : {0.15, 0.15, 100.0}) {
        ExtfBuchung b = buchung(j.buchungen.size() + 1, 1200, 8400, brutto);
        b.auftrag = 9;
        j.buchungen << b;
    }
    const QByteArray daten = schreiben(kennung(DatevFormat::Kne), j, false).value(QStringLiteral("ED00001"));
    QVERIFY(daten.contains("+000000000022l00"));
    QVERIFY(daten.contains("+000000015000l00"));
    // 22 + 22 + 15000 = 15044; rounding the products a second time would give 23 each and 15046.
    QVERIFY2(daten.contains("x00000000015044y"), daten.constData());
}

void TstDatevSatz::amountDigitsAsTheTextConversion_data()
{
    QTest::addColumn<double>("brutto");
    QTest::addColumn<double>("faktor");
    // Amounts times a factor that end exactly on half a cent, where rounding rules part ways.
    QTest::newRow("tie-0.625") << 1.25 << 0.5;
    QTest::newRow("tie-0.375") << 0.75 << 0.5;
    QTest::newRow("tie-1.125") << 2.25 << 0.5;
    QTest::newRow("tie-negative") << -1.25 << 0.5;
    QTest::newRow("tie-large") << 12345678.25 << 0.5;
    QTest::newRow("binary-below-half") << 0.15 << 1.5;
    QTest::newRow("factor") << 10.01 << 1.1;
    QTest::newRow("whole") << 100.0 << 1.0;
    QTest::newRow("zero-after-rounding") << 0.004 << 1.0;
    // The largest amount of the set; its digits fill all 12 places.
    QTest::newRow("widest") << 9999999999.99 << 1.0;
    QTest::newRow("small-factor") << 0.01 << 0.001;
}

// Every amount of a record carries the digits the text conversion writes, also where the
// record builds them without it.
void TstDatevSatz::amountDigitsAsTheTextConversion()
{
    QFETCH(double, brutto);
    QFETCH(double, faktor);
    const QByteArray satz = satzVon(DatevFormat::Kne, buchung(1, 1200, 8400, brutto), nullptr, faktor);
    // The expected digits are the amount rounded to cents, times the factor, passed through
    // ZahlZuText. The field is the 12 characters after the sign at position 0.
    QCOMPARE(satz.mid(1, 12), betragsfeldNachText(Runden(2, brutto) * faktor));
}

// A sweep of cent amounts and factors with three decimals, as orders carry them.
void TstDatevSatz::amountSweepAsTheTextConversion()
{
    // A fixed seed, so every run checks the same 20000 pairs.
    quint32 zufall = 12345;
    for (int i = 0; i < 20000; ++i) {
        zufall = zufall * 1664525u + 1013904223u;
        // Cent amounts from -100000.00 to 899999.99.
        const double betrag = static_cast<int>(zufall % 100000000) / 100.0 - 100000.0;
        // Factors from 0.500 to 2.499 in steps of 0.001, taken from the higher bits of the same
        // value.
        const double f = 0.5 + (zufall >> 20) % 2000 / 1000.0;
        const QByteArray s = satzVon(DatevFormat::Kne, buchung(1, 1200, 8400, betrag), nullptr, f);
        QCOMPARE(s.mid(1, 12), betragsfeldNachText(Runden(2, betrag) * f));
    }
}

// Each row breaks one rule; the message names the BuchNr and the receipt number.
void TstDatevSatz::valueThatDoesNotFitFails_data()
{
    QTest::addColumn<DatevFormat>("format");
    QTest::addColumn<ExtfBuchung>("b");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("obe-amount") << DatevFormat::Obe << buchung(17, 1200, 8400, 100000000.00)
                                << "Buchung Nr. 17 (Beleg 17): Der Betrag 100000000,00 passt nicht in das Betragsfeld mit 10 Stellen.";
    QTest::newRow("kne-account") << DatevFormat::Kne << buchung(18, 1234567890, 8400, 1)
                                 << "Buchung Nr. 18 (Beleg 18): Das Konto 1234567890 passt nicht in das Kontofeld mit 9 Stellen.";
    QTest::newRow("obe-negative-account") << DatevFormat::Obe << buchung(19, 1200, -5, 1)
                                          << "Buchung Nr. 19 (Beleg 19): Das Konto -5 ist keine gültige Kontonummer.";
    ExtfBuchung text = buchung(20, 0, 8400, 1);
    text.sollRoh = QStringLiteral("12OO");
    QTest::newRow("kne-text-account") << DatevFormat::Kne << text
                                      << "Buchung Nr. 20 (Beleg 20): Das Konto \"12OO\" besteht nicht nur aus Ziffern.";
}

void TstDatevSatz::valueThatDoesNotFitFails()
{
    QFETCH(DatevFormat, format);
    QFETCH(ExtfBuchung, b);
    QFETCH(QString, meldung);
    try {
        satzVon(format, b);
        QFAIL("no error");
    } catch (const ExportError& e) {
        QCOMPARE(e.message(), meldung);
    }
    DatevKennung k = kennung(format);
    // A six-digit client number overflows the five-digit field of the header.
    k.mandantNr = QStringLiteral("123456");
    try {
        DatevSatz::buchungsAnfang(k);
        QFAIL("no error");
    } catch (const ExportError& e) {
        QCOMPARE(e.message(), QStringLiteral("Die Mandantennr. \"123456\" passt nicht in das Feld mit 5 Stellen."));
    }
    // A ten-digit account also fails in the account record, in both formats.
    QVERIFY_THROWS_EXCEPTION(ExportError, DatevSatz::kontosatz(format, 1234567890, QStringLiteral("x")));
}

// An EU order's VAT id is not cut: a record it makes longer than a block fails the run and
// names its length.
void TstDatevSatz::recordLongerThanABlockFails()
{
    ExtfAuftrag eu;
    eu.auftrag = 5;
    eu.steuer = 3;
    // 300 characters give a 357-byte record, so the record takes 57 bytes besides the VAT id. With
    // 193 characters the record is exactly 250 bytes and is still accepted.
    eu.egid = QString(300, QLatin1Char('A'));
    ExtfBuchung b = buchung(21, 1200, 8400, 1);
    b.auftrag = 5;
    try {
        satzVon(DatevFormat::Kne, b, &eu);
        QFAIL("no error");
    } catch (const ExportError& e) {
        QCOMPARE(e.message(), QStringLiteral("Buchung Nr. 21 (Beleg 21): Der Satz ist mit 357 Byte zu lang für einen Block."));
    }
    eu.egid = QString(193, QLatin1Char('A'));
    QCOMPARE(satzVon(DatevFormat::Kne, b, &eu).size(), 250);
}

void TstDatevSatz::fullBookingFileContinuesInTheNext()
{
    // Sixteen blocks at most per file: the bookings need more, so further booking files follow,
    // each with its own header and control sum; the control file describes them all.
    const DatevKennung k = kennung(DatevFormat::Obe);
    Journal j = journal();
    for (int i = 0; i < 3; ++i)
        j.buchungen << j.buchungen;
    // At most 16 blocks per file.
    const QMap<QString, QByteArray> dateien = schreiben(k, j, true, 16);
    QStringList buchungsDateien = dateien.keys();
    // Leaves only the booking files: DV01 is the control file and DE001 the account file.
    buchungsDateien.removeAll(QStringLiteral("DV01"));
    buchungsDateien.removeAll(QStringLiteral("DE001"));
    QVERIFY2(buchungsDateien.size() >= 2, qPrintable(buchungsDateien.join(' ')));
    qint64 summe = 0;
    qsizetype saetze = 0;
    for (const QString& name : buchungsDateien) {
        const QByteArray d = dateien.value(name);
        // Each file holds whole blocks only, and never more than 16.
        QVERIFY(d.size() <= 16 * 256);
        QCOMPARE(d.size() % 256, 0);
        QVERIFY(d.startsWith("\x1D\x18" "100111"));
        const qsizetype z = d.lastIndexOf('z');
        // The control sum record is the 14 bytes before the last z: x for a positive sum or w for
        // a negative one, then 12 digits.
        const QByteArray summensatz = d.mid(z - 14, 14);
        QVERIFY2(summensatz.startsWith('x') || summensatz.startsWith('w'), summensatz.constData());
        summe += summensatz.mid(1, 12).toLongLong() * (summensatz.startsWith('w') ? -1 : 1);
        saetze += d.count("o01y");
    }
    // 13 of the 14 bookings in each copy produce a record.
    QCOMPARE(saetze, 8 * 13);
    const QByteArray ganz = schreiben(k, j, true).value(QStringLiteral("DE002"));
    const qsizetype z = ganz.lastIndexOf('z');
    // The sums of the split files must add up to the sum in the single booking file that an
    // unlimited run writes as DE002.
    QCOMPARE(summe, ganz.mid(z - 13, 12).toLongLong() * (ganz.at(z - 14) == 'w' ? -1 : 1));
    const QByteArray dv01 = dateien.value(QStringLiteral("DV01"));
    const int n = static_cast<int>(buchungsDateien.size()) + 1;
    // One 64-byte record per data file, plus one more.
    QCOMPARE(dv01.size(), (n + 1) * 64);
    QCOMPARE(dv01.mid(23, 2), QByteArray(1, char(n)) + '\0');
    // The record at n * 64 carries n.
    QCOMPARE(dv01.mid(n * 64, 5), QByteArray("V", 1) + char(n) + QByteArray("\0" "11", 3));
}

QTEST_GUILESS_MAIN(TstDatevSatz)
#include "tst_datevsatz.moc"
