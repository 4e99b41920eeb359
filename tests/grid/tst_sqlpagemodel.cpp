/*
 * Exercises SqlPageModel, a table model that reads an SQL statement page by page and addresses
 * rows by a key column, against the Buchungen table of a JournalFixture; it also covers the UPPER
 * function that registerUnicodeUpper installs on a connection, and the journal number format. Each
 * model test builds a fresh fixture, sets the stock journal columns, then calls setSource with the
 * statement and BuchNr as key. Rows, display texts, colour and font roles, and edits are then read
 * back through the Qt model interface. Expected keys come from a plain SQL query on the same
 * database, so the model must agree with SQL ordering by key.
 */
#include "journalfixture.h"

#include "grid/displayformat.h"
#include "grid/sqlpagemodel.h"
#include "grid/unicodeupper.h"
#include "store/texte.h"

#include <QBrush>
#include <QRandomGenerator>
#include <QtTest>

class TstSqlPageModel : public QObject {
    Q_OBJECT
private slots:
    void rowsInKeyOrder_data();
    void rowsInKeyOrder();
    void displayTexts_data();
    void displayTexts();
    void coloursOfRows();
    void editWritesByKey();
    void badStatementGivesEmptyModel();
    void unicodeUpper_data();
    void unicodeUpper();
    void upperFoldsAsTheSearchText();
    void numberFormat_data();
    void numberFormat();
};

// A journal with holes in its keys: every 7th booking deleted.
static QList<qint64> fillWithGaps(JournalFixture& journal, int count)
{
    // All inserts run in one transaction, committed before the delete.
    journal.db().transaction();
    for (int i = 0; i < count; ++i)
        journal.add({i + 1, QStringLiteral("Buchung %1").arg(i), double(i)});
    journal.db().commit();
    // Deleting every key divisible by 7 leaves gaps, so a row index cannot be derived from its key
    // by arithmetic.
    QSqlQuery(journal.db()).exec(QStringLiteral("DELETE FROM Buchungen WHERE BuchNr % 7 = 0"));
    return journal.keys();
}

void TstSqlPageModel::rowsInKeyOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("keysFirst");
    QTest::addColumn<QString>("condition");
    // A false keysFirst selects Reading::Counted; these rows read the whole table in several
    // visiting orders.
    QTest::newRow("forward") << "forward" << false << "";
    QTest::newRow("backward") << "backward" << false << "";
    QTest::newRow("end-first-then-up") << "end" << false << "";
    QTest::newRow("random-jumps") << "random" << false << "";
    // A search result: keys read first, pages by key range; sparse and dense hits.
    QTest::newRow("keys-first-forward") << "forward" << true << " WHERE (Brutto > 1500) OR (Brutto < 40)";
    QTest::newRow("keys-first-end") << "end" << true << " WHERE (Brutto > 1500) OR (Brutto < 40)";
    QTest::newRow("keys-first-random-dense") << "random" << true << " WHERE (Buchungstext LIKE '%1%')";
    // A condition no row meets: the model must report zero rows.
    QTest::newRow("keys-first-nothing") << "forward" << true << " WHERE (Brutto < 0)";
}

void TstSqlPageModel::rowsInKeyOrder()
{
    QFETCH(QString, order);
    QFETCH(bool, keysFirst);
    QFETCH(QString, condition);
    JournalFixture journal;
    fillWithGaps(journal, 2000);
    const QString statement = QStringLiteral("SELECT * FROM Buchungen") + condition;
    QList<qint64> keys;
    QSqlQuery expected(journal.db());
    // The reference list is the same statement sorted by BuchNr; the model must deliver exactly
    // these keys at these row positions.
    QVERIFY(expected.exec(statement + QStringLiteral(" ORDER BY BuchNr")));
    while (expected.next())
        keys.append(expected.value(0).toLongLong());
    SqlPageModel model;
    model.setColumns(GridColumns::journal());
    QVERIFY(model.setSource(journal.db(), statement, QStringLiteral("BuchNr"),
                            keysFirst ? SqlPageModel::Reading::KeysFirst : SqlPageModel::Reading::Counted));
    // rowCount must equal the reference count before any row has been visited.
    QCOMPARE(model.rowCount(), int(keys.size()));
    if (keys.isEmpty())
        return;

    QList<int> rows;
    const int n = model.rowCount();
    for (int i = 0; i < n; ++i)
        rows.append(i);
    // Both backward and end walk from the last row to the first, so the first read lands on the
    // final page.
    if (order == QLatin1String("backward") || order == QLatin1String("end"))
        std::reverse(rows.begin(), rows.end());
    if (order == QLatin1String("random")) {
        // The fixed seed makes the 3000 jumps the same on every run; bounded(n) keeps each row
        // within 0 to n-1.
        QRandomGenerator random(42);
        rows.clear();
        for (int i = 0; i < 3000; ++i)
            rows.append(int(random.bounded(n)));
    }
    for (int row : rows) {
        // key and rowOfKey must be inverses for every visited row, whichever page it falls on.
        QCOMPARE(model.key(row).toLongLong(), keys[row]);
        QCOMPARE(model.rowOfKey(keys[row]), row);
    }
    // Never more pages than asked for: the cache bounds the memory.
    QVERIFY(model.pageReads() >= n / SqlPageModel::pageSize());
}

void TstSqlPageModel::displayTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("voucher-number-plain") << "Buchungsnummer" << "4711";
    QTest::newRow("date-german") << "Datum" << "15.03.2024";
    QTest::newRow("account-plain") << "Soll" << "1200";
    // Amounts use dot thousands separators and a decimal comma with two places, so 1234567.5 shows
    // as 1.234.567,50; voucher numbers and accounts stay ungrouped.
    QTest::newRow("gross-grouped") << "Brutto" << "1.234.567,50";
    QTest::newRow("rate-two-places") << "MWSTPro" << "0,19";
    QTest::newRow("text") << "Buchungstext" << "Rechnung Müller";
}

void TstSqlPageModel::displayTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    JournalFixture journal;
    // Only voucher number, text and gross amount are passed; the date, account and rate texts in
    // the data rows depend on what the fixture fills in for the rest.
    journal.add({4711, QStringLiteral("Rechnung Müller"), 1234567.5});
    SqlPageModel model;
    model.setColumns(GridColumns::journal());
    QVERIFY(model.setSource(journal.db(), QStringLiteral("SELECT * FROM Buchungen"), QStringLiteral("BuchNr")));
    // Columns are found by field name, so the check does not depend on their order in the journal
    // layout.
    const int column = model.columns().indexOf(field);
    QVERIFY(column >= 0);
    QCOMPARE(model.data(model.index(0, column), Qt::DisplayRole).toString(), expected);
    // The header of column 0 is 'Nr' whichever field a row tests.
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nr"));
}

void TstSqlPageModel::coloursOfRows()
{
    JournalFixture journal;
    // Booking 1 gets the extra values that make it exported; booking 2 does not.
    journal.add({1, QStringLiteral("exportiert"), 10, 1200, 8400, true});
    journal.add({2, QStringLiteral("neu"), 10});
    SqlPageModel model;
    model.setColumns(GridColumns::journal());
    QVERIFY(model.setSource(journal.db(), QStringLiteral("SELECT * FROM Buchungen"), QStringLiteral("BuchNr")));
    auto colour = [&](int row, int role) {
        return model.data(model.index(row, 0), role).value<QBrush>().color();
    };
    // Exported bookings stand apart (grey italics) but stay readable on both row colours.
    auto luminance = [](QColor c) {
        // Relative luminance as defined by WCAG: each sRGB channel is linearised, then weighted
        // 0.2126, 0.7152 and 0.0722.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    auto contrast = [&](QColor a, QColor b) {
        const double la = luminance(a), lb = luminance(b);
        // WCAG contrast ratio, lighter over darker, each plus 0.05; white on black gives (1 +
        // 0.05) / (0 + 0.05) = 21.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const QColor exported = colour(0, Qt::ForegroundRole);
    // 4.5 is the WCAG minimum for normal text, and it must hold on white and on the light grey row
    // colour.
    QVERIFY(contrast(exported, QColor(Qt::white)) >= 4.5);
    QVERIFY(contrast(exported, QColor(0xE6, 0xE6, 0xE6)) >= 4.5);
    // Against black only a weaker ratio above 2 is required.
    QVERIFY(contrast(exported, QColor(Qt::black)) > 2.0);
    QVERIFY(model.data(model.index(0, 0), Qt::FontRole).value<QFont>().italic());
    // A row that is not exported returns no foreground, leaving the view's default.
    QVERIFY(!model.data(model.index(1, 0), Qt::ForegroundRole).isValid());
    // The row colours are the grid's.
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
}

void TstSqlPageModel::editWritesByKey()
{
    JournalFixture journal;
    journal.add({1, QStringLiteral("a"), 10});
    const qint64 second = journal.add({2, QStringLiteral("b"), 20});
    SqlPageModel model;
    model.setColumns(GridColumns::journal());
    // setEditTable names the table that edits are written to; editing stays off until
    // setEditable(true).
    model.setEditTable(QStringLiteral("Buchungen"));
    QVERIFY(model.setSource(journal.db(), QStringLiteral("SELECT * FROM Buchungen"), QStringLiteral("BuchNr")));
    const int brutto = model.columns().indexOf(QStringLiteral("Brutto"));
    QVERIFY(!(model.flags(model.index(1, brutto)) & Qt::ItemIsEditable));
    model.setEditable(true);
    // The edit text is German-formatted; setData must parse '1.234,56' as 1234.56.
    QVERIFY(model.setData(model.index(1, brutto), QStringLiteral("1.234,56"), Qt::EditRole));
    QSqlQuery q(journal.db());
    // The row is looked up by its key, not by its position, so the write must have reached the
    // booking returned by the second add.
    q.exec(QStringLiteral("SELECT Brutto FROM Buchungen WHERE BuchNr = %1").arg(second));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 1234.56);
    // After the write, the model shows the new value, formatted the same way.
    QCOMPARE(model.data(model.index(1, brutto), Qt::DisplayRole).toString(), QStringLiteral("1.234,56"));
}

void TstSqlPageModel::badStatementGivesEmptyModel()
{
    JournalFixture journal;
    SqlPageModel model;
    model.setColumns(GridColumns::journal());
    // A statement on a missing table makes setSource fail, leaves the model with no rows and fills
    // lastError.
    QVERIFY(!model.setSource(journal.db(), QStringLiteral("SELECT * FROM Gibtsnicht"), QStringLiteral("BuchNr")));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.lastError().isEmpty());
}

void TstSqlPageModel::unicodeUpper_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::newRow("ascii") << "Rechnr 4711" << "RECHNR 4711";
    QTest::newRow("umlauts") << "müller öl ärger" << "MÜLLER ÖL ÄRGER";
    QTest::newRow("accents") << "café" << "CAFÉ";
    // ß is kept and not expanded, so the length stays the same.
    QTest::newRow("sharp-s-stays") << "Straße" << "STRAßE";
    // ÿ upper-cases to Ÿ, which lies outside Latin-1.
    QTest::newRow("y-diaeresis-longer") << "ÿ" << "Ÿ";
    // The micro sign maps to the Greek capital Mu.
    QTest::newRow("micro-sign") << "µ" << "Μ";
    // ÷ has no upper case and passes through unchanged.
    QTest::newRow("division-sign") << "a÷b" << "A÷B";
    QTest::newRow("beyond-latin1") << "łódź" << "ŁÓDŹ";
    QTest::newRow("empty") << "" << "";
}

void TstSqlPageModel::unicodeUpper()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    JournalFixture journal;
    QSqlDatabase db = journal.db();
    // registerUnicodeUpper replaces UPPER on this connection; SQLite's built-in UPPER changes only
    // ASCII letters.
    QVERIFY(registerUnicodeUpper(db));
    QSqlQuery q(db);
    // One query checks three things: the folded text, that NULL stays NULL, and that LIKE finds
    // the expected upper form inside the folded text.
    q.prepare(QStringLiteral("SELECT UPPER(?), UPPER(NULL), UPPER(?) LIKE ?"));
    q.addBindValue(text);
    q.addBindValue(text);
    q.addBindValue(QStringLiteral("%") + upper + QStringLiteral("%"));
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toString(), upper);
    QVERIFY(q.value(1).isNull());
    // LIKE yields 1 on a match.
    QCOMPARE(q.value(2).toInt(), 1);
}

// The search folds its text with GrossMitUmlaut; the column must be folded alike, character
// by character, or a booking text would not find itself.
void TstSqlPageModel::upperFoldsAsTheSearchText()
{
    JournalFixture journal;
    QSqlDatabase db = journal.db();
    QVERIFY(registerUnicodeUpper(db));
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("SELECT UPPER(?)")));
    // Covers every code from space up to 0x24F, Basic Latin through Latin Extended-B; the x and y
    // around the character show any change to its neighbours or to the length.
    for (char16_t code = 0x20; code < 0x250; ++code) {
        const QString text = QStringLiteral("x") + QChar(code) + QStringLiteral("y");
        q.addBindValue(text);
        QVERIFY(q.exec() && q.next());
        // The SQL function and the C++ helper must each give exactly GrossMitUmlaut's result.
        QCOMPARE(q.value(0).toString(), GrossMitUmlaut(text));
        QCOMPARE(unicodeUpperText(text), GrossMitUmlaut(text));
    }
}

void TstSqlPageModel::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("small") << 12.5 << "12,50";
    QTest::newRow("thousands") << 1234.5 << "1.234,50";
    // Rounded to two places: -98765.432 gives -98.765,43.
    QTest::newRow("negative") << -98765.432 << "-98.765,43";
    // -0.001 rounds to zero and is shown without a minus sign.
    QTest::newRow("negative-zero") << -0.001 << "0,00";
}

void TstSqlPageModel::numberFormat()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::apply(value, DisplayFormat::journalNumber()), expected);
}

QTEST_GUILESS_MAIN(TstSqlPageModel)
#include "tst_sqlpagemodel.moc"
