/*
 * Tests the journal's search. TFM_BuchungLogic::SuchStatement turns the typed text into SQL, and
 * TFM_Buchung runs it through SP_SucheClick. That switches to a search view with its own button
 * set, and SpeedButton2Click switches back to the full journal. The file also checks that list
 * editing starts off until SP_ListeneditClick, and that nurBuchungen shows just the given keys as
 * a search view.
 */
#include "../grid/journalfixture.h"
#include "scriptedfeedback.h"

#include "grid/sqlpagemodel.h"
#include "shell/journal/tfm_buchung.h"
#include "shell/journal/tfm_buchunglogic.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstJournalSearch : public QObject {
    Q_OBJECT
private slots:
    void statementText_data();
    void statementText();
    void searchView_data();
    void searchView();
    void emptyTextSwitchesSearchOff();
    void editSwitchOffAtStart();
    void onlyTheseBookings();
};

void TstJournalSearch::statementText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    // Every non-blank text yields this prefix: the text, trimmed and upper-cased, inside a LIKE
    // with % on both sides.
    const QString head = QStringLiteral("SELECT * FROM BUCHUNGEN WHERE (UPPER(Buchungstext) LIKE '%");
    // Surrounding blanks are trimmed and the letters upper-cased.
    QTest::newRow("text") << " Rechnr " << head + "RECHNR%')";
    // Upper-casing also covers umlauts, so ü becomes Ü inside the literal.
    QTest::newRow("umlaut") << "müller" << head + "MÜLLER%')";
    // A numeric text adds a LIKE on Buchungsnummer and equality tests on Soll, Haben and Brutto.
    QTest::newRow("number")
        << "4711"
        << head + "4711%') OR (Buchungsnummer Like '%4711%') OR (Soll=4711) OR (Haben=4711) OR (Brutto=4711)";
    // The comma is read as the decimal separator. The numeric parts use 12.5, while the text LIKE
    // keeps "12,50".
    QTest::newRow("decimal-comma")
        << "12,50"
        << head + "12,50%') OR (Buchungsnummer Like '%12.5%') OR (Soll=12.5) OR (Haben=12.5) OR (Brutto=12.5)";
    // Numbers are rounded to two places, so 7,456 gives 7.46 in the numeric parts.
    QTest::newRow("rounded-to-cents")
        << "7,456" << head + "7,456%') OR (Buchungsnummer Like '%7.46%') OR (Soll=7.46) OR (Haben=7.46) OR (Brutto=7.46)";
    // A single quote is doubled, so the typed text cannot end the literal; the next row tries
    // exactly that.
    QTest::newRow("quote-doubled") << "O'Brien" << head + "O''BRIEN%')";
    QTest::newRow("quote-cannot-close-literal") << "x') OR (1=1" << head + "X'') OR (1=1%')";
    // Blank text gives an empty statement.
    QTest::newRow("blank") << "   " << "";
}

void TstJournalSearch::statementText()
{
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QCOMPARE(TFM_BuchungLogic::SuchStatement(text), sql);
}

void TstJournalSearch::searchView_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");  // Buchungsnummer of the bookings listed
    QTest::newRow("text-lower") << "rechnr" << QList<int>{1, 2};
    QTest::newRow("text-upper") << "RECHNR" << QList<int>{1, 2};
    // 4711 matches through Buchungsnummer 4711, Soll of booking 5, Haben of booking 6 and Brutto
    // of booking 7.
    QTest::newRow("number-fields") << "4711" << QList<int>{4711, 5, 6, 7};
    // "12,50" finds only booking 8, whose Brutto is 12.5.
    QTest::newRow("gross-with-comma") << "12,50" << QList<int>{8};
    QTest::newRow("quote") << "O'Brien" << QList<int>{9};
    QTest::newRow("umlaut-any-case") << "müller" << QList<int>{10};
    // Text with ß, like the umlaut row above, must be found regardless of case, not only plain
    // ASCII letters.
    QTest::newRow("sharp-s") << "hauptstraße" << QList<int>{11};
    QTest::newRow("nothing") << "gibtsnicht" << QList<int>{};
}

void TstJournalSearch::searchView()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, found);
    JournalFixture journal;
    journal.add({1, QStringLiteral("Rechnr 100 Kunde"), 10});
    journal.add({2, QStringLiteral("Gutschrift zu RechNr 100"), 10});
    journal.add({3, QStringLiteral("Zahlung"), 10});
    journal.add({4711, QStringLiteral("Beleg"), 10});
    journal.add({5, QStringLiteral("Soll-Konto"), 10, 4711, 8400});
    journal.add({6, QStringLiteral("Haben-Konto"), 10, 1200, 4711});
    journal.add({7, QStringLiteral("Brutto"), 4711});
    journal.add({8, QStringLiteral("Kleinbetrag"), 12.5});
    journal.add({9, QStringLiteral("Rechnung O'Brien"), 10});
    journal.add({10, QStringLiteral("Rechnung Müller GmbH"), 10});
    journal.add({11, QStringLiteral("Lieferung Hauptstraße 5"), 10});

    TFM_Buchung view(journal.db());
    ScriptedFeedback feedback;
    view.setFeedback(&feedback);
    QVERIFY(view.Action_Open());
    // The full journal's row count, used for comparison after leaving the search.
    const int journalRows = view.currentModel()->rowCount();
    view.searchField()->setText(text);
    view.SP_SucheClick();
    QVERIFY(view.searchShown());
    // In the search view SpeedButton2 is visible and SP_Listenedit is hidden.
    QVERIFY(view.findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->isVisibleTo(&view));
    QVERIFY(!view.findChild<QPushButton*>(QStringLiteral("SP_Listenedit"))->isVisibleTo(&view));
    SqlPageModel* result = view.currentModel();
    QList<int> numbers;
    for (int row = 0; row < result->rowCount(); ++row)
        numbers.append(result->value(row, QStringLiteral("Buchungsnummer")).toInt());
    // The order of the results is not asserted, so both lists are sorted first.
    std::sort(found.begin(), found.end());
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, found);
    QVERIFY(feedback.messages.isEmpty());

    // Leaving the search empties the search field and restores every journal row.
    view.SpeedButton2Click();
    QVERIFY(!view.searchShown());
    QVERIFY(view.searchField()->text().isEmpty());
    QCOMPARE(view.currentModel()->rowCount(), journalRows);
}

void TstJournalSearch::emptyTextSwitchesSearchOff()
{
    JournalFixture journal;
    journal.add({1, QStringLiteral("Rechnr"), 10});
    journal.add({2, QStringLiteral("anders"), 10});
    TFM_Buchung view(journal.db());
    QVERIFY(view.Action_Open());
    view.searchField()->setText(QStringLiteral("Rechnr"));
    view.SP_SucheClick();
    QCOMPARE(view.currentModel()->rowCount(), 1);
    // Blank text switches the search view off instead of running a query.
    view.searchField()->setText(QStringLiteral("  "));
    view.SP_SucheClick();
    QVERIFY(!view.searchShown());
    QCOMPARE(view.currentModel()->rowCount(), 2);
}

void TstJournalSearch::editSwitchOffAtStart()
{
    JournalFixture journal;
    journal.add({1, QStringLiteral("a"), 10});
    TFM_Buchung view(journal.db());
    QVERIFY(view.Action_Open());
    QVERIFY(!view.listEditable());
    // Editing is judged from the model's flags on one cell, before and after the switch.
    const QModelIndex cell = view.currentModel()->index(0, 4);
    QVERIFY(!(view.currentModel()->flags(cell) & Qt::ItemIsEditable));
    view.SP_ListeneditClick();
    QVERIFY(view.listEditable());
    QVERIFY(view.currentModel()->flags(cell) & Qt::ItemIsEditable);
    // The edit button shows its on state by being flat.
    QVERIFY(view.findChild<QPushButton*>(QStringLiteral("SP_Listenedit"))->isFlat());
}

// The bookings an export refused (or those of one export) in the place of a search result;
// switching the search view off shows the whole journal again.
void TstJournalSearch::onlyTheseBookings()
{
    JournalFixture journal;
    const qint64 a = journal.add({1, QStringLiteral("a"), 10});
    journal.add({2, QStringLiteral("b"), 10});
    const qint64 c = journal.add({3, QStringLiteral("c"), 10});
    TFM_Buchung view(journal.db());
    QVERIFY(view.Action_Open());
    // The keys are given out of order, and the numbers are sorted before comparing.
    view.nurBuchungen({c, a});
    QVERIFY(view.searchShown());
    QList<int> numbers;
    for (int row = 0; row < view.currentModel()->rowCount(); ++row)
        numbers.append(view.currentModel()->value(row, QStringLiteral("Buchungsnummer")).toInt());
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, (QList<int>{1, 3}));
    // An empty key list shows no rows, not the whole journal.
    view.nurBuchungen({});
    QCOMPARE(view.currentModel()->rowCount(), 0);
    view.SpeedButton2Click();
    QCOMPARE(view.currentModel()->rowCount(), 3);
}

QTEST_MAIN(TstJournalSearch)
#include "tst_journalsearch.moc"
