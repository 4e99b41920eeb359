// What the export dialog starts with and stores: general settings, then the registry section
// TVK_Export, which wins; the OBE switch only with 5-digit personal accounts; the accounting
// number after a run.

#include "export/exporteinstellungen.h"
#include "store/einstellungen.h"
#include "store/registry.h"
#include "testsupport.h"

#include <QtTest>

// Checks ExportEinstellungen::laden and speichern against the general settings and the TVK_Export
// registry section, and naechsteAbrechnungsnummer on its own.
class TstExportEinstellungen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void emptyRegistryGivesDefaults();
    void registryWins_data();
    void registryWins();
    void obeOnlyWithFiveDigits();
    void targetDirectory();
    void closeStoresBack();
    void abrechnungsnummer_data();
    void abrechnungsnummer();
};

// Runs before each test function, so every test starts from what Vorgaben sets rather than from
// the previous test's changes.
void TstExportEinstellungen::init()
{
    Vorgaben();
}

void TstExportEinstellungen::emptyRegistryGivesDefaults()
{
    testsupport::TempProgramDir dir(false);
    Einstellungen& e = einstellungen();
    // Each of these is set opposite to the result below. With an empty TVK_Export section, laden
    // still returns the defaults and ignores them.
    e.DateV_mitKonten = true;
    e.ExportText_ON = true;
    e.ExportText = QStringLiteral("{NUMMER}");
    e.DateV_nurNeue = false;
    // The date picks the year: 2024-07-03 gives the range 2024-01-01 to 2024-12-31.
    const ExportEinstellungen w = ExportEinstellungen::laden(QDate(2024, 7, 3));
    QCOMPARE(w.von, QDate(2024, 1, 1));
    QCOMPARE(w.bis, QDate(2024, 12, 31));
    QVERIFY(w.nurNeue);
    QVERIFY(!w.mitKonten);
    QVERIFY(!w.eigeneBeschriftung);
    QCOMPARE(w.vorlage, QString());
    QVERIFY(!w.obe);
    QVERIFY(w.obeMoeglich);
    QCOMPARE(w.extfVersion, 510);
}

void TstExportEinstellungen::registryWins_data()
{
    // Each row writes one registry value only. The test checks that just the matching field moves
    // off its default.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wert");
    QTest::newRow("NEUE_BUCHUNG") << "NEUE_BUCHUNG" << "1";
    QTest::newRow("KONTEN_EXP") << "KONTEN_EXP" << "1";
    QTest::newRow("KONTEN_BESCH") << "KONTEN_BESCH" << "1";
    // The blanks around both values are trimmed: " KUNR {NUMMER} " becomes "KUNR {NUMMER}" and "
    // 700 " becomes 700.
    QTest::newRow("KONTEN_TEXT") << "KONTEN_TEXT" << " KUNR {NUMMER} ";
    QTest::newRow("DATEV_OBE") << "DATEV_OBE" << "1";
    QTest::newRow("EXTF_VERSION") << "EXTF_VERSION" << " 700 ";
}

void TstExportEinstellungen::registryWins()
{
    QFETCH(QString, name);
    QFETCH(QString, wert);
    testsupport::TempProgramDir dir(false);
    QVERIFY(EinstellungSchreiben(kSektionExport, name, wert));
    const ExportEinstellungen w = ExportEinstellungen::laden();
    // NEUE_BUCHUNG is inverted: the value 1 turns nurNeue off.
    QCOMPARE(w.nurNeue, name != QLatin1String("NEUE_BUCHUNG"));
    QCOMPARE(w.mitKonten, name == QLatin1String("KONTEN_EXP"));
    QCOMPARE(w.eigeneBeschriftung, name == QLatin1String("KONTEN_BESCH"));
    QCOMPARE(w.vorlage, name == QLatin1String("KONTEN_TEXT") ? QStringLiteral("KUNR {NUMMER}") : QString());
    QCOMPARE(w.obe, name == QLatin1String("DATEV_OBE"));
    QCOMPARE(w.extfVersion, name == QLatin1String("EXTF_VERSION") ? 700 : 510);
    // inOptionen maps 700 to V700 and the default 510 to V510.
    QCOMPARE(w.inOptionen().extfVersion, name == QLatin1String("EXTF_VERSION") ? ExtfVersion::V700 : ExtfVersion::V510);
}

void TstExportEinstellungen::obeOnlyWithFiveDigits()
{
    testsupport::TempProgramDir dir(false);
    EinstellungSchreiben(kSektionExport, QStringLiteral("DATEV_OBE"), QStringLiteral("1"));
    // With six-digit personal accounts, OBE is refused even though the registry says 1. speichern
    // then writes 0 back.
    einstellungen().Adresskontn = 6;
    ExportEinstellungen w = ExportEinstellungen::laden();
    QVERIFY(!w.obe);
    QVERIFY(!w.obeMoeglich);
    w.speichern();
    QCOMPARE(EinstellungLesen(kSektionExport, QStringLiteral("DATEV_OBE")), QStringLiteral("0"));
}

void TstExportEinstellungen::targetDirectory()
{
    testsupport::TempProgramDir dir(false);
    einstellungen().DateV_Path = dir.path();
    // An existing folder is kept as it is. A missing folder and /proc both give "...".
    QCOMPARE(ExportEinstellungen::laden().verzeichnis, dir.path());
    einstellungen().DateV_Path = dir.filePath(QStringLiteral("weg"));
    QCOMPARE(ExportEinstellungen::laden().verzeichnis, QStringLiteral("..."));
    einstellungen().DateV_Path = QStringLiteral("/proc");
    QCOMPARE(ExportEinstellungen::laden().verzeichnis, QStringLiteral("..."));
}

void TstExportEinstellungen::closeStoresBack()
{
    testsupport::TempProgramDir dir(false);
    ExportEinstellungen w;
    w.filter = QStringLiteral("Soll=1200");
    w.nurNeue = false;
    w.mitKonten = true;
    w.eigeneBeschriftung = true;
    w.vorlage = QStringLiteral("{NUMMER}");
    w.extfVersion = 700;
    w.speichern();
    const Einstellungen& e = einstellungen();
    QCOMPARE(e.DateV_Filter, QStringLiteral("Soll=1200"));
    QVERIFY(!e.DateV_nurNeue);
    QVERIFY(e.DateV_mitKonten);
    QVERIFY(e.ExportText_ON);
    QCOMPARE(e.ExportText, QStringLiteral("{NUMMER}"));
    const auto reg = [](const char* n) { return EinstellungLesen(kSektionExport, QLatin1String(n)); };
    // nurNeue is false here, yet NEUE_BUCHUNG is stored as "1", matching the inverted reading in
    // registryWins.
    QCOMPARE(reg("NEUE_BUCHUNG"), QStringLiteral("1"));
    QCOMPARE(reg("KONTEN_EXP"), QStringLiteral("1"));
    QCOMPARE(reg("KONTEN_BESCH"), QStringLiteral("1"));
    // obe was never set, so the stored switch is 0.
    QCOMPARE(reg("DATEV_OBE"), QStringLiteral("0"));
    QCOMPARE(reg("KONTEN_TEXT"), QStringLiteral("{NUMMER}"));
    QCOMPARE(reg("EXTF_VERSION"), QStringLiteral("700"));
    // Read back as the next showing of the dialog sees them.
    const ExportEinstellungen n = ExportEinstellungen::laden();
    QVERIFY(!n.nurNeue && n.mitKonten && n.eigeneBeschriftung);
    QCOMPARE(n.filter, QStringLiteral("Soll=1200"));
}

void TstExportEinstellungen::abrechnungsnummer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The leading integer is counted on by one: an empty text gives 1, trailing text is ignored,
    // and " 7,9 " is trimmed and cut at the comma, giving 8. The largest int gives 2147483648
    // rather than wrapping around.
    QTest::newRow("7") << "7" << "8";
    QTest::newRow("empty") << "" << "1";
    QTest::newRow("text-after-digits") << "12abc" << "13";
    QTest::newRow("decimal-truncated") << " 7,9 " << "8";
    QTest::newRow("largest-int-counts-on") << "2147483647" << "2147483648";
}

void TstExportEinstellungen::abrechnungsnummer()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(naechsteAbrechnungsnummer(text), expected);
}

QTEST_GUILESS_MAIN(TstExportEinstellungen)
#include "tst_exporteinstellungen.moc"
