/*
 * Evaluates FilterExpression against one fixed journal row. Each text is parsed, bound to the
 * column list and matched through valueAt, which hands out values by column index. The matches
 * rows give the expected truth value, and the errors rows give a fragment the FilterError message
 * must contain. The pathological rows show that huge chains evaluate, while deep nesting ends in a
 * nesting error instead of overflowing the stack. An expression that was never bound matches
 * nothing.
 */
#include "dataaccess/filterexpression.h"

#include <QDate>
#include <QtTest>

// One journal row as the SQLite driver hands it over: integers, doubles, texts, ISO date texts.
namespace {

// Order matters: bind maps each field name to its index in this list, and valueAt serves the value
// at the same index.
const QStringList columns = {"BuchNr", "Soll", "Haben", "Buchungstext", "Brutto", "Datum",
                             "Export", "Kostenstelle1", "Beleg"};

QVariant valueAt(int column)
{
    // Kostenstelle1 is an invalid QVariant, read as NULL, and Beleg is a real QDate. value() gives
    // an invalid QVariant for an index outside the list.
    static const QVariantList row = {qlonglong(17),   qlonglong(10001), qlonglong(8400),
                                     QStringLiteral("Rechnung 4711 Müller's Laden"),
                                     119.0,           QStringLiteral("2024-03-15"),
                                     qlonglong(0),    QVariant(),
                                     QDate(2024, 3, 15)};
    return row.value(column);
}

bool evaluate(const QString& text)
{
    // The calls run parse, bind, matches in that order. unboundExpressionMatchesNothing shows that
    // skipping bind gives false.
    FilterExpression e = FilterExpression::parse(text);
    e.bind(columns);
    return e.matches(valueAt);
}

}  // namespace

class TstFilterExpression : public QObject {
    Q_OBJECT
private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("number equal") << "Soll = 10001" << true;
        // Quoted digits still compare equal to the integer column.
        QTest::newRow("number as text") << "Haben='8400'" << true;
        QTest::newRow("not equal") << "Haben <> 8400" << false;
        QTest::newRow("less") << "Brutto < 119.5" << true;
        QTest::newRow("greater equal") << "Brutto >= 119" << true;
        QTest::newRow("and") << "Soll = 10001 AND Haben = 8400" << true;
        QTest::newRow("or") << "Soll = 1 or Haben = 8400" << true;
        QTest::newRow("not") << "NOT (Haben = 8400)" << false;
        // AND binds tighter: (false AND false) OR BuchNr = 17 is true. The parenthesised row below
        // is false AND (false OR true), which is false.
        QTest::newRow("precedence and before or") << "Soll = 1 AND Haben = 1 OR BuchNr = 17" << true;
        QTest::newRow("parentheses") << "Soll = 1 AND (Haben = 1 OR BuchNr = 17)" << false;
        // Text comparison ignores case, and a doubled quote inside a literal stands for one quote.
        QTest::newRow("text ignores case") << "Buchungstext = 'rechnung 4711 müller''s laden'" << true;
        QTest::newRow("doubled quote") << "Buchungstext <> 'Müller''s'" << true;
        // A trailing * in a literal compared with = or <> makes it a prefix match.
        QTest::newRow("prefix") << "Buchungstext = 'Rech*'" << true;
        QTest::newRow("prefix miss") << "Buchungstext = 'Gut*'" << false;
        QTest::newRow("prefix negated") << "Buchungstext <> 'Gut*'" << true;
        QTest::newRow("like") << "Buchungstext LIKE '%4711%'" << true;
        QTest::newRow("not like") << "Buchungstext NOT LIKE '%4712%'" << true;
        QTest::newRow("is null") << "Kostenstelle1 IS NULL" << true;
        QTest::newRow("is not null") << "Kostenstelle1 is not null" << false;
        // = NULL acts like IS NULL, while an ordering comparison such as > 0 against a null value
        // is false.
        QTest::newRow("equals null") << "Kostenstelle1 = NULL" << true;
        QTest::newRow("null compares false") << "Kostenstelle1 > 0" << false;
        QTest::newRow("false keyword") << "Export = FALSE" << true;
        QTest::newRow("true keyword") << "Export = true" << false;
        // A field on its own is tested for truth. Export holds 0, so the row does not match.
        QTest::newRow("bare field") << "Export" << false;
        // A day.month.year text is compared as a date with the ISO text in Datum and with the
        // QDate in Beleg. #…# literals take the ISO form.
        QTest::newRow("german date text") << "Datum = '15.03.2024'" << true;
        QTest::newRow("date range") << "Datum >= '01.03.2024' AND Datum <= '31.03.2024'" << true;
        QTest::newRow("hash date") << "Datum < #2024-03-16#" << true;
        QTest::newRow("typed date") << "Beleg = '15.03.2024'" << true;
        QTest::newRow("bracket field") << "[Soll] = 10001" << true;
        QTest::newRow("field name any case") << "soll = 10001" << true;
        QTest::newRow("negative number") << "Brutto > -50" << true;
    }
    void matches()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(evaluate(text), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown field") << "Konto = 1" << "Unbekanntes Feld im Filter: Konto";
        // Position 16 is the opening quote, counted from 1.
        QTest::newRow("open quote") << "Buchungstext = 'abc" << "Position 16";
        QTest::newRow("missing parenthesis") << "(Soll = 1" << "\")\" erwartet";
        QTest::newRow("dangling and") << "Soll = 1 AND" << "Feldname oder Wert erwartet";
        QTest::newRow("two values") << "Soll 1" << "unerwartetes";
        QTest::newRow("bad character") << "Soll = 1 ; DROP" << "unerwartetes Zeichen";
        QTest::newRow("bad date") << "Datum = #gestern#" << "ungültiges Datum";
    }
    void errors()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            evaluate(text);
            QFAIL("no error raised");
        } catch (const FilterError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // Stored filters of any size give a result or a filter error, never a stack overflow.
    void pathological_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: evaluates, matching the row
        const auto repeat = [](const char* part, int n) { return QString::fromLatin1(part).repeated(n); };
        // The OR chain has 30001 comparisons and only the last is true. The AND chain has 30001
        // terms, all true.
        QTest::newRow("long or chain") << QStringLiteral("Soll = 1") + repeat(" OR Soll = 1", 29999) + " OR BuchNr = 17"
                                       << QString();
        QTest::newRow("long and chain") << QStringLiteral("BuchNr = 17") + repeat(" AND Soll = 10001", 30000) << QString();
        // 200 levels of parentheses evaluate. 15000 levels, 20000 NOT prefixes and 15000 unclosed
        // parentheses must end in the nesting error.
        QTest::newRow("200 parentheses") << repeat("(", 200) + "BuchNr = 17" + repeat(")", 200) << QString();
        QTest::newRow("15000 parentheses") << repeat("(", 15000) + "BuchNr = 17" + repeat(")", 15000)
                                           << "zu tief verschachtelt";
        QTest::newRow("20000 NOT") << repeat("NOT ", 20000) + "BuchNr = 17" << "zu tief verschachtelt";
        QTest::newRow("unclosed 15000") << repeat("(", 15000) << "zu tief verschachtelt";
    }
    void pathological()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            QVERIFY(evaluate(text));
            // This line is reached only when evaluation returned true, so a row that expects an
            // error fails here.
            QVERIFY2(message.isEmpty(), "no error raised");
        } catch (const FilterError& e) {
            QVERIFY2(!message.isEmpty() && e.message().contains(message), qPrintable(e.message().left(200)));
        }
    }

    void unboundExpressionMatchesNothing()
    {
        const FilterExpression e = FilterExpression::parse(QStringLiteral("Soll = 10001"));
        QVERIFY(!e.matches(valueAt));
        // fieldNames works without binding and lists the names as written.
        QCOMPARE(e.fieldNames(), QStringList{"Soll"});
    }
};

QTEST_GUILESS_MAIN(TstFilterExpression)
#include "tst_filterexpression.moc"
