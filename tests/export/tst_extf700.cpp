// The EXTF 700 files byte for byte against golden files: booking batch (format version 13),
// account labels and debtors/creditors (category 16). Set FIBU_GOLDEN_UPDATE=1 to rewrite the
// golden files after a deliberate change, then read the diff before committing it.

#include "export/ansitextwriter.h"
#include "export/extfdebkred.h"
#include "export/extfformat.h"
#include "extfreader.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

#include <functional>

namespace {

ExtfKopf kopf()
{
    ExtfKopf k;
    k.erstellt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 12));
    k.benutzer = QStringLiteral("buch.halter");
    k.beraterNr = QStringLiteral("29098");
    k.mandantNr = QStringLiteral("55003");
    k.von = QDate(2024, 1, 1);
    k.bis = QDate(2024, 12, 31);
    k.startMonat = 1;
    k.adresskontn = 5;
    k.version = ExtfVersion::V700;
    return k;
}

// Runs the writer callback against an in-memory QBuffer. flush() is called before buffer.data() is
// read, so whatever AnsiTextWriter still holds is included in the returned bytes.
QByteArray schreiben(const std::function<void(AnsiTextWriter&)>& inhalt)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AnsiTextWriter out(buffer);
    inhalt(out);
    out.flush();
    return buffer.data();
}

// Four bookings, each covering one case. The invoice is linked to order 5, which maps to the eu
// entry with factor 1.1, and its text has embedded quotes. The payment has a CR LF inside its text
// and a cost centre. The third booking is a zero-amount copy of the payment. The credit note has a
// negative amount and a character outside plain ASCII.
QByteArray buchungsstapel()
{
    ExtfBuchung rechnung;
    rechnung.buchNr = 1;
    rechnung.buchungsnummer = QStringLiteral("RE-2024/0815");
    rechnung.soll = 10001;
    rechnung.haben = 8125;
    rechnung.brutto = 1190;
    rechnung.ustBetrag = 0;
    rechnung.datum = QDate(2024, 3, 5);
    rechnung.buchungstext = QStringLiteral("Rechnung 815 \"Express\"");
    rechnung.auftrag = 5;
    ExtfAuftrag eu;
    eu.auftrag = 5;
    eu.faktor = 1.1;
    eu.abgeschlossen = false;
    eu.tage1 = 14;
    eu.vorgangsdatum = QDate(2024, 3, 5);
    eu.steuer = 3;
    eu.egid = QStringLiteral("ATU 1234 5678");
    eu.shopId = QStringLiteral("SHOP-7");
    eu.auftragsnummer = QStringLiteral("A-77");

    ExtfBuchung zahlung;
    zahlung.buchNr = 2;
    zahlung.buchungsnummer = QStringLiteral("816");
    zahlung.soll = 1200;
    zahlung.haben = 10001;
    zahlung.brutto = 1190;
    zahlung.datum = QDate(2024, 3, 20);
    zahlung.buchungstext = QStringLiteral("Zahlung\r\nRE 815");
    zahlung.kostenstelle1 = QStringLiteral("100");

    // A copy of the payment with only the number and amount changed, so the zero amount is the
    // only difference. everyLineHasItsFields expects just three of the four bookings in the file.
    ExtfBuchung null = zahlung;
    null.buchNr = 3;
    null.brutto = 0;

    ExtfBuchung gutschrift;
    gutschrift.buchNr = 4;
    gutschrift.buchungsnummer = QStringLiteral("817");
    gutschrift.soll = 8400;
    gutschrift.haben = 70001;
    gutschrift.brutto = -25.5;
    gutschrift.datum = QDate(2024, 12, 31);
    gutschrift.buchungstext = QStringLiteral("Gutschrift Győr");

    return schreiben([&](AnsiTextWriter& out) {
        out.writeLine(ExtfFormat::kopfzeileBuchungsstapel(kopf()));
        out.writeLine(ExtfFormat::spaltenBuchungsstapel(ExtfVersion::V700));
        ExtfAuftragsStand stand;
        const ExtfVorgaben vorgaben{QString(), QStringLiteral("K2")};
        // The same stand is advanced for every booking in order, including one that is later left
        // out. werte() reads stand.aktuell() and the line takes stand.faktor(), so the order of
        // bookings matters.
        for (const ExtfBuchung& b : {rechnung, zahlung, null, gutschrift}) {
            stand.weiter(b, {{5, eu}});
            const ExtfWerte w = ExtfFormat::werte(b, stand.aktuell(), vorgaben);
            // Omission is decided on the computed values for this format version. According to
            // everyLineHasItsFields, the booking dropped here is the one of 0,00.
            if (!ExtfFormat::ausgelassen(w, ExtfVersion::V700))
                out.writeLine(ExtfFormat::buchungszeile(w, stand.faktor(), ExtfVersion::V700));
        }
    });
}

// Header, column line and two account lines. The second label has quotes inside, which must come
// out doubled in the quoted field.
QByteArray kontenbeschriftungen()
{
    return schreiben([](AnsiTextWriter& out) {
        out.writeLine(ExtfFormat::kopfzeileKontenbeschriftungen(kopf()));
        out.writeLine(ExtfFormat::spaltenKonten());
        out.writeLine(ExtfFormat::kontozeile(10001, QStringLiteral("SCHNEIDER KNr:10023"), ExtfVersion::V700));
        out.writeLine(ExtfFormat::kontozeile(70001, QStringLiteral("PAPIER \"NORD\" KNr:70001"), ExtfVersion::V700));
    });
}

// Three personal accounts. The company has every address field set. The person has a country name
// instead of a code and no company. The supplier has a long company name, few fields and a
// lower-case country code.
QByteArray debitorenKreditoren()
{
    ExtfPersonenkonto firma;
    firma.konto = 10001;
    firma.firma = QStringLiteral("Bürohaus Schneider GmbH");
    firma.name = QStringLiteral("z. Hd. Frau Schneider");
    firma.suchbegriff = QStringLiteral("SCHNEIDER");
    firma.strasse = QStringLiteral("Friedrichstraße 112");
    firma.plz = QStringLiteral("10117");
    firma.ort = QStringLiteral("Berlin");
    firma.land = QStringLiteral("DE");
    firma.ustId = QStringLiteral("DE 133546770");
    firma.nummer = QStringLiteral("10023");

    ExtfPersonenkonto person;
    person.konto = 10002;
    person.name = QStringLiteral("Anna \"Anni\" Fischer");
    person.suchbegriff = QStringLiteral("FISCHER");
    person.strasse = QStringLiteral("Leopoldstraße 19");
    person.plz = QStringLiteral("80802");
    person.ort = QStringLiteral("München");
    person.land = QStringLiteral("Deutschland");  // no code: the field stays empty
    person.nummer = QStringLiteral("10030");

    ExtfPersonenkonto lieferant;
    lieferant.konto = 70001;
    lieferant.firma = QStringLiteral("Papier Großhandel Nord GmbH & Co. Kommanditgesellschaft Bremen");
    lieferant.suchbegriff = QStringLiteral("PAPIER NORD");
    lieferant.ort = QStringLiteral("Bremen");
    lieferant.land = QStringLiteral("de");
    lieferant.nummer = QStringLiteral("70001");

    return schreiben([&](AnsiTextWriter& out) {
        out.writeLine(ExtfFormat::kopfzeileDebitorenKreditoren(kopf()));
        out.writeLine(ExtfDebKred::spalten());
        for (const ExtfPersonenkonto& p : {firma, person, lieferant})
            out.writeLine(ExtfDebKred::zeile(p));
    });
}

// Compares with the golden file; on a difference names the first differing line and field.
void vergleichen(const QString& name, const QByteArray& ist)
{
    // qEnvironmentVariable returns an empty string when the variable is unset, so the path would
    // then start at /tests/export/golden/.
    const QString pfad = qEnvironmentVariable("FIBU_SOURCE_DIR") + QStringLiteral("/tests/export/golden/") + name;
    // In update mode the bytes are written and then still read back and compared, so an update run
    // fails if the golden file could not be written.
    if (qEnvironmentVariableIntValue("FIBU_GOLDEN_UPDATE") == 1) {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ist);
    }
    QFile f(pfad);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(pfad));
    const QByteArray soll = f.readAll();
    if (ist == soll)
        return;
    const QStringList a = extfreader::lines(ist);
    const QStringList b = extfreader::lines(soll);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QStringList fa = extfreader::fields(a.value(i));
        const QStringList fb = extfreader::fields(b.value(i));
        for (qsizetype j = 0; j < std::max(fa.size(), fb.size()); ++j)
            if (fa.value(j) != fb.value(j))
                QFAIL(qPrintable(QStringLiteral("%1 Zeile %2 Feld %3: geschrieben %4, erwartet %5")
                                     .arg(name).arg(i + 1).arg(j + 1).arg(fa.value(j), fb.value(j))));
    }
    // Reached only when every line and field matches but the raw bytes still differ.
    QFAIL(qPrintable(name + QStringLiteral(": Bytes weichen ab (Zeilenenden oder Kodierung)")));
}

}  // namespace

class TstExtf700 : public QObject {
    Q_OBJECT

private slots:
    void goldenFiles_data();
    void goldenFiles();
    void everyLineHasItsFields();
};

// The byte arrays are built once here, when the data function runs, and goldenFiles only compares
// them.
void TstExtf700::goldenFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("booking-batch") << "EXTF700_Buchungsstapel.csv" << buchungsstapel();
    QTest::newRow("labels") << "EXTF700_Sachkontobeschriftungen.csv" << kontenbeschriftungen();
    QTest::newRow("debtors-creditors") << "EXTF700_Debitoren_Kreditoren.csv" << debitorenKreditoren();
}

void TstExtf700::goldenFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    vergleichen(name, bytes);
}

void TstExtf700::everyLineHasItsFields()
{
    // Checks, for one file, the line count, a closing CR LF, that no bare LF occurs, a 31-field
    // header, the given field count on every later line (column line included) and balanced
    // quoting in each raw field.
    const auto pruefen = [](const QByteArray& datei, int felder, int zeilen) {
        const QStringList l = extfreader::lines(datei);
        QCOMPARE(l.size(), zeilen);
        QVERIFY(datei.endsWith("\r\n"));
        QCOMPARE(datei.count('\n'), datei.count("\r\n"));
        QCOMPARE(extfreader::fields(l.first()).size(), 31);
        for (qsizetype i = 1; i < l.size(); ++i) {
            const QStringList f = extfreader::fields(l.at(i));
            QCOMPARE(f.size(), felder);
            for (const QString& raw : f)
                QVERIFY2(extfreader::balanced(raw), qPrintable(raw));
        }
    };
    // The booking of 0,00 stays out: DATEV's format version 13 admits no zero amount.
    pruefen(buchungsstapel(), 125, 5);
    // Labels: header, column line and two accounts give 4 lines of 3 fields each.
    pruefen(kontenbeschriftungen(), 3, 4);
    // Debtors/creditors: 2 + 3 accounts give 5 lines, with the field count taken from
    // ExtfDebKred::kFelder.
    pruefen(debitorenKreditoren(), ExtfDebKred::kFelder, 5);
}

QTEST_GUILESS_MAIN(TstExtf700)
#include "tst_extf700.moc"
