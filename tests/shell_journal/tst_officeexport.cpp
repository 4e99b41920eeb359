/*
 * Tests the office export end to end. A fixed three-column, two-row table and the journal view's
 * table are written as Word and Excel packages. Each package is read back by the external unzip
 * program and an XML parser, not by the writers' own code. The helpers in the anonymous namespace
 * turn a package into raw parts, a pass/fail archive check, a map from cell reference to text, and
 * a list of sheet names, which the test slots compare with expected values. initTestCase runs
 * first and fails when unzip is missing, and the export tests also check OfficeExport's messages,
 * its opener callback and the target folder.
 */
#include "../grid/journalfixture.h"
#include "scriptedfeedback.h"

#include "export/officedocxwriter.h"
#include "shell/journal/officeexport.h"
#include "export/officetable.h"
#include "export/officexlsxwriter.h"
#include "shell/journal/tfm_buchung.h"

#include <QBuffer>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <QXmlStreamReader>

namespace {

// Fixed table in which cell() gives the displayed German-formatted text and value() the typed
// data. A writer that takes numbers from value() therefore puts 1234.5 into a spreadsheet, while a
// document shows 1.234,50. The text in row one holds &, < and > so the tests can see the XML
// escaping.
class SmallTable : public OfficeTable {
public:
    int columnCount() const override { return 3; }
    QString header(int c) const override { return QStringList{"Buchungsnummer", "Buchungstext", "Brutto"}.at(c); }
    int rowCount() const override { return 2; }
    QString cell(int r, int c) const override
    {
        // Function-local static built once on the first call; r and c must stay within rowCount
        // and columnCount, since the lists are indexed directly.
        static const QList<QStringList> cells{{"100", "Rechnung Müller & Söhne <GmbH>", "1.234,50"},
                                              {"101", "Gutschrift", "-12,50"}};
        return cells[r][c];
    }
    QVariant value(int r, int c) const override
    {
        // Buchungsnummer is a qint64 and Brutto a double, so the xlsx test expects 100 and 1234.5
        // in the value elements.
        static const QList<QVariantList> values{{qint64(100), "Rechnung Müller & Söhne <GmbH>", 1234.5},
                                                {qint64(101), "Gutschrift", -12.5}};
        return values[r][c];
    }
};

// One part of a ZIP file, read by the independent unzip program.
QByteArray unzipPart(const QByteArray& zip, const QString& part)
{
    // The temporary directory and the file in it are removed when dir goes out of scope, after
    // unzip has finished.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("x.zip")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(zip);
    file.close();
    QProcess unzip;
    // -p writes the named part's bytes to standard output without extracting any files.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file.fileName(), part});
    // Waits up to Qt's default 30 seconds. A part that does not exist gives a nonzero exit code
    // and so an empty array, which makes the later contains() or parsing checks fail.
    unzip.waitForFinished();
    return unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

// Runs unzip -t over the whole archive and returns "ok" on exit code 0. Otherwise it returns
// unzip's own output, so a failing QCOMPARE shows which entry broke.
QByteArray unzipTest(const QByteArray& zip)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("x.zip")));
    file.open(QIODevice::WriteOnly);
    file.write(zip);
    file.close();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), file.fileName()});
    unzip.waitForFinished();
    return unzip.exitCode() == 0 ? QByteArray("ok") : unzip.readAllStandardOutput();
}

// The cells of the first worksheet by reference ("A1" -> text), read with an XML parser from
// the parts unzip gives: shared strings resolved, inline strings and plain values taken as
// they stand.
QMap<QString, QString> sheetCells(const QByteArray& zip)
{
    // First pass: the shared strings in order, so index n of shared is the string that a cell with
    // t="s" and value n refers to. Several t elements inside one si are concatenated into one
    // item.
    QStringList shared;
    // If the part is missing, unzipPart gives an empty array, the reader ends at once and shared
    // stays empty.
    QXmlStreamReader strings(unzipPart(zip, QStringLiteral("xl/sharedStrings.xml")));
    QString item;
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == QLatin1String("si"))
            item.clear();
        else if (strings.isStartElement() && strings.name() == QLatin1String("t"))
            item += strings.readElementText();
        else if (strings.isEndElement() && strings.name() == QLatin1String("si"))
            shared.append(item);
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(unzipPart(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    QString type;
    // Second pass: the r and t attributes of each c element are remembered until its v or inline t
    // element is read.
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // For example, c r="B2" t="s" with v 3 maps B2 to shared[3]. A number cell without t
            // keeps the v text as written, such as "1234.5", and an index past the list gives an
            // empty string through value().
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (sheet.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            // Appended rather than assigned, so an inline string split into several t runs comes
            // out whole.
            cells[ref] += sheet.readElementText();
        }
    }
    // A parse error of the sheet replaces the whole result with a single "error" entry, so the
    // QCOMPARE against the expected cells prints the parser message.
    return sheet.hasError() ? QMap<QString, QString>{{QStringLiteral("error"), sheet.errorString()}} : cells;
}

// Names of the workbook's sheets, in order.
QStringList sheetNames(const QByteArray& zip)
{
    // Collects the name attribute of each sheet element in document order; an unreadable workbook
    // part yields an empty list.
    QStringList names;
    QXmlStreamReader workbook(unzipPart(zip, QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet"))
            names.append(workbook.attributes().value(QLatin1String("name")).toString());
    }
    return names;
}

}  // namespace

class TstOfficeExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void docxPackage();
    void xlsxWorkbook();
    void journalToWorkbook();
    void exportMessages_data();
    void exportMessages();
    void journalCellsAsShown();
};

void TstOfficeExport::initTestCase()
{
    // Every read-back goes through unzip, so the test case fails here at the start instead of each
    // test failing later on empty data.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QFAIL("unzip is needed to read the packages back (scripts/install-deps.sh)");
}

void TstOfficeExport::docxPackage()
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QString error;
    // Written to an in-memory buffer; on failure the writer's error text becomes the test message.
    QVERIFY2(OfficeDocxWriter::write(SmallTable(), buffer, &error), qPrintable(error));
    const QByteArray zip = buffer.data();
    QCOMPARE(unzipTest(zip), QByteArray("ok"));
    // unzip reads "[...]" as a pattern: the brackets are escaped.
    QVERIFY(unzipPart(zip, QStringLiteral("\\[Content_Types\\].xml")).contains("wordprocessingml.document.main+xml"));
    QVERIFY(unzipPart(zip, QStringLiteral("_rels/.rels")).contains("Target=\"word/document.xml\""));
    const QString document = QString::fromUtf8(unzipPart(zip, QStringLiteral("word/document.xml")));
    // A header row plus two data rows give three closing row tags, and 3 rows × 3 columns give
    // nine cells.
    QCOMPARE(document.count(QStringLiteral("</w:tr>")), 3);
    QCOMPARE(document.count(QStringLiteral("<w:tc>")), 9);
    // Order check: the header must come before row one's text, which must come before row two's
    // last cell. header > 0 also rules out -1 for "not found".
    const int header = document.indexOf(QStringLiteral(">Buchungsnummer<"));
    // The raw &, < and > from SmallTable must appear as XML entities in the document part.
    const int text = document.indexOf(QStringLiteral(">Rechnung Müller &amp; Söhne &lt;GmbH&gt;<"));
    const int last = document.indexOf(QStringLiteral(">-12,50<"));
    QVERIFY(header > 0 && text > header && last > text);
}

void TstOfficeExport::xlsxWorkbook()
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QString error;
    // The sheet name passed here must come back as the one and only sheet in workbook.xml.
    QVERIFY2(OfficeXlsxWriter::write(SmallTable(), QStringLiteral("Primanota"), buffer, &error), qPrintable(error));
    const QByteArray zip = buffer.data();
    QCOMPARE(unzipTest(zip), QByteArray("ok"));
    QCOMPARE(sheetNames(zip), QStringList{QStringLiteral("Primanota")});
    // Numbers as numbers (the spreadsheet sums them), shown with two decimals.
    const QMap<QString, QString> expected{
        {"A1", "Buchungsnummer"}, {"B1", "Buchungstext"}, {"C1", "Brutto"},
        {"A2", "100"}, {"B2", "Rechnung Müller & Söhne <GmbH>"}, {"C2", "1234.5"},
        {"A3", "101"}, {"B3", "Gutschrift"}, {"C3", "-12.5"}};
    // The XML reader resolves the escaping, so B2 compares against unescaped text. C2 is "1234.5"
    // because value() gives a double, not the displayed "1.234,50".
    QCOMPARE(sheetCells(zip), expected);
    // The two-decimal display comes from a number format in the styles part, since the cell value
    // itself carries no formatting.
    QVERIFY(unzipPart(zip, QStringLiteral("xl/styles.xml")).contains("formatCode=\"#,##0.00\""));
}

// The journal as the user exports it: the file the opener receives, read back.
void TstOfficeExport::journalToWorkbook()
{
    JournalFixture journal;
    journal.add({100, QStringLiteral("Rechnung \"Müller\" 100"), 1234.5});
    journal.add({101, QStringLiteral("Gutschrift"), -12.5, 1200, 8400, true});
    TFM_Buchung view(journal.db());
    // The view must be opened before officeTable() holds the journal rows.
    QVERIFY(view.Action_Open());
    QTemporaryDir dir;
    ScriptedFeedback feedback;
    OfficeExport office(feedback);
    office.setDirectory(dir.path());
    QString opened;
    // Replaces launching an application: it records the written file's path and reports success,
    // so the test reads exactly the file that would have been opened.
    office.setOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    // The view's own table is exported, so the captions and values come from the grid.
    QVERIFY(office.GridNachExcel(*view.officeTable(), QStringLiteral("Primanota")));
    QFile file(opened);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray zip = file.readAll();
    QCOMPARE(sheetNames(zip), QStringList{QStringLiteral("Primanota")});
    const QMap<QString, QString> cells = sheetCells(zip);
    // The grid's captions, not the field names.
    const QStringList header{"Nr", "Datum", "Soll", "Haben", "Buchungstext", "Brutto", "Netto",
                             "USTSollKonto", "USTHabenKonto", "USTBetrag", "MWSTPro"};
    // Column letters are built as 'A' + c, which works only up to 26 columns; the header list has
    // 11.
    for (int c = 0; c < header.size(); ++c)
        QCOMPARE(cells.value(QString(QChar('A' + c)) + QStringLiteral("1")), header[c]);
    QCOMPARE(cells.value("A2"), QStringLiteral("100"));
    QCOMPARE(cells.value("B2"), QStringLiteral("45366"));  // 15.03.2024 as a spreadsheet date
    QCOMPARE(cells.value("C2"), QStringLiteral("1200"));
    // Quotes in the booking text pass through unchanged.
    QCOMPARE(cells.value("E2"), QStringLiteral("Rechnung \"Müller\" 100"));
    QCOMPARE(cells.value("F2"), QStringLiteral("1234.5"));
    QCOMPARE(cells.value("F3"), QStringLiteral("-12.5"));
    // The two bookings fill rows 2 and 3, so nothing is written past the journal.
    QVERIFY(!cells.contains("A4"));
}

void TstOfficeExport::exportMessages_data()
{
    // Each row picks Excel or Word, whether the target folder can be created, and whether the
    // opener succeeds. message is the prefix the single feedback message must start with.
    QTest::addColumn<bool>("excel");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::newRow("excel-ok") << true << true << true << OfficeExport::MeldungErfolg;
    QTest::newRow("word-ok") << false << true << true << OfficeExport::MeldungErfolg;
    QTest::newRow("excel-unwritable") << true << false << true << OfficeExport::FehlerExcel;
    QTest::newRow("word-unwritable") << false << false << true << OfficeExport::FehlerWord;
    // Written but no program to open it: the message says where the file is.
    QTest::newRow("word-no-application") << false << true << false << OfficeExport::MeldungGespeichert;
}

void TstOfficeExport::exportMessages()
{
    QFETCH(bool, excel);
    QFETCH(bool, writable);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString target = dir.path();
    // An existing file named block makes block/sub impossible to create as a folder, so writing
    // fails without depending on file permissions.
    if (!writable) {
        // A file where the directory should be.
        QFile blocker(dir.filePath(QStringLiteral("block")));
        blocker.open(QIODevice::WriteOnly);
        target = blocker.fileName() + QStringLiteral("/sub");
    }
    ScriptedFeedback feedback;
    OfficeExport office(feedback);
    office.setDirectory(target);
    QStringList opened;
    // Collects every call so the test can count them: one when a file was written, none when
    // writing failed.
    office.setOpener([&](const QString& path) {
        opened.append(path);
        return opens;
    });
    const bool ok = excel ? office.GridNachExcel(SmallTable(), QStringLiteral("Primanota"))
                          : office.GridNachWord(SmallTable());
    // The return value follows only whether the file was written, not whether it could be opened;
    // the no-application row still expects true.
    QCOMPARE(ok, writable);
    // Exactly one message per export in every row, whether it succeeded or failed.
    QCOMPARE(feedback.messages.size(), 1);
    QVERIFY2(feedback.messages.first().startsWith(message), qPrintable(feedback.messages.first()));
    QCOMPARE(opened.size(), writable ? 1 : 0);
    if (writable && !opens)
        QVERIFY(feedback.messages.first().contains(QDir::toNativeSeparators(opened.first())));
    // Without a folder of its own, the export goes to the user's documents, not a shared temporary folder.
    QVERIFY(!OfficeExport::standardVerzeichnis().startsWith(QDir::tempPath()));
    if (writable) {
        QVERIFY(QFile::exists(opened.first()));
        // The extension must match the chosen format.
        QVERIFY(opened.first().endsWith(excel ? QStringLiteral(".xlsx") : QStringLiteral(".docx")));
    }
}

void TstOfficeExport::journalCellsAsShown()
{
    JournalFixture journal;
    journal.add({100, QStringLiteral("Rechnung 100"), 1234.5});
    journal.add({101, QStringLiteral("Gutschrift"), -12.5});
    TFM_Buchung view(journal.db());
    QVERIFY(view.Action_Open());
    // officeTable() is called again after the search, because the later table must reflect the
    // filtered rows.
    auto table = view.officeTable();
    QCOMPARE(table->columnCount(), 11);
    QCOMPARE(table->header(0), QStringLiteral("Nr"));
    QCOMPARE(table->header(10), QStringLiteral("MWSTPro"));
    QCOMPARE(table->rowCount(), 2);
    // cell() gives the display text in German format: dates as dd.MM.yyyy, amounts with a
    // thousands dot and a decimal comma.
    QCOMPARE(table->cell(0, 1), QStringLiteral("15.03.2024"));
    QCOMPARE(table->cell(0, 5), QStringLiteral("1.234,50"));
    QCOMPARE(table->cell(1, 5), QStringLiteral("-12,50"));
    // The search result is what the export takes while it is shown.
    view.searchField()->setText(QStringLiteral("gutschrift"));
    // The search is started through the button's slot.
    view.SP_SucheClick();
    QCOMPARE(view.officeTable()->rowCount(), 1);
    QCOMPARE(view.officeTable()->cell(0, 0), QStringLiteral("101"));
}

QTEST_MAIN(TstOfficeExport)
#include "tst_officeexport.moc"
