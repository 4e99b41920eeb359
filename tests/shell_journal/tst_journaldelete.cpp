/*
 * Tests deleting journal bookings through TFM_BuchungLogic. A ScriptedFeedback answers the
 * questions in order and collects messages, and FakeWaWi stands in for the merchandise system by
 * recording the take-back calls it receives. deleteRules builds a six-row journal and deletes one
 * row. It then checks which rows remain, how many questions were asked, which messages appeared,
 * and which documents or cash-book entries were taken back. deleteExported checks that
 * Action_DeleteExport removes exactly the exported rows after one confirmation. Both tests end by
 * requiring that Wartung() reports false.
 */
#include "../grid/journalfixture.h"
#include "scriptedfeedback.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "shell/journal/tfm_buchunglogic.h"

#include <QtTest>

namespace {

// Records the take-backs; documents and entries listed in `existing` are found.
class FakeWaWi : public TFM_BuchungLogic::WaWi {
public:
    // The number is recorded first and then looked up in existing. With fail set the method throws
    // before recording, so a failing run leaves belege empty.
    bool BelegZuruecknehmen(int auftrag) override
    {
        if (fail)
            throw EQemDatabaseError(QStringLiteral("Datensatz gesperrt"));
        belege.append(auftrag);
        return existing.contains(auftrag);
    }
    // The entry is looked up in existing by its negated number, matching the journal rows that
    // carry a cash-book entry as a negative value (entry 5 is stored as -5).
    bool KassenbuchZuruecknehmen(int eintrag) override
    {
        if (fail)
            throw EQemDatabaseError(QStringLiteral("Datensatz gesperrt"));
        kassenbuch.append(eintrag);
        return existing.contains(-eintrag);
    }
    // Positive values are documents, negative values are cash-book entries.
    QList<int> existing;
    QList<int> belege;
    QList<int> kassenbuch;
    // Makes both take-backs throw EQemDatabaseError with the text the failed-take-back row expects
    // after the carriage return.
    bool fail = false;
};

const QString ja = QStringLiteral("ja");

}  // namespace

class TstJournalDelete : public QObject {
    Q_OBJECT
private slots:
    void deleteRules_data();
    void deleteRules();
    void deleteExported_data();
    void deleteExported();
};

// A journal: invoice 17 with three bookings (rows 0-2), a cash-book booking of entry 5 (row 3),
// an exported booking of document 18 (row 4), a booking of product kind 1 (row 5).
void TstJournalDelete::deleteRules_data()
{
    QTest::addColumn<int>("row");                 // the booking the user deletes
    QTest::addColumn<QList<bool>>("answers");     // Ja/Nein, OK/Abbrechen in order
    QTest::addColumn<QList<int>>("existing");     // sources the merchandise system still has
    QTest::addColumn<bool>("wawiFails");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QList<int>>("remaining");    // rows left afterwards
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<int>>("belege");       // documents taken back
    QTest::addColumn<QList<int>>("kassenbuch");   // cash-book entries taken back

    // Expected whenever a deletion is abandoned. When a take-back throws, the database error text
    // is appended after a carriage return, as in the last row.
    const QString nicht = TFM_BuchungLogic::MeldungNichtGeloescht;
    // Deleting the exported row asks no question and records no take-back; only that row goes.
    QTest::newRow("exported-asks-nothing") << 4 << QList<bool>{} << QList<int>{17} << false << true
                                           << QList<int>{0, 1, 2, 3, 5} << 0 << QStringList{} << QList<int>{}
                                           << QList<int>{};
    // Answering no to the first question (FrageWaWi) deletes only the chosen row, and no second
    // question follows.
    QTest::newRow("no-leaves-merchandise-alone")
        << 1 << QList<bool>{false} << QList<int>{17} << false << true << QList<int>{0, 2, 3, 4, 5} << 1
        << QStringList{} << QList<int>{} << QList<int>{};
    // Two yes answers take back document 17 and delete rows 0-2. Row 5 also points at document 17
    // but has another number and product kind, so it stays.
    QTest::newRow("take-back-deletes-transaction")
        << 1 << QList<bool>{true, true} << QList<int>{17} << false << true << QList<int>{3, 4, 5} << 2
        << QStringList{} << QList<int>{17} << QList<int>{};
    // Accepting FrageWaWi and then declining FrageVorgang deletes nothing and reports
    // MeldungNichtGeloescht.
    QTest::newRow("cancel-deletes-nothing")
        << 1 << QList<bool>{true, false} << QList<int>{17} << false << false << QList<int>{0, 1, 2, 3, 4, 5} << 2
        << QStringList{nicht} << QList<int>{} << QList<int>{};
    // Row 5 was added with product kind 1, while the logic is set to 3. Even with two yes answers,
    // MeldungAnderesProgramm and then MeldungNichtGeloescht are shown, and nothing is taken back.
    QTest::newRow("other-product-kind")
        << 5 << QList<bool>{true, true} << QList<int>{17} << false << false << QList<int>{0, 1, 2, 3, 4, 5} << 2
        << QStringList{TFM_BuchungLogic::MeldungAnderesProgramm, nicht} << QList<int>{} << QList<int>{};
    // Document 17 is missing from existing: the take-back still runs and is recorded, but only the
    // chosen row 0 is deleted, not its two siblings.
    QTest::newRow("document-gone-only-chosen-booking")
        << 0 << QList<bool>{true, true} << QList<int>{} << false << true << QList<int>{1, 2, 3, 4, 5} << 2
        << QStringList{} << QList<int>{17} << QList<int>{};
    // Entry 5 is found through -5 in existing and taken back, and row 3 is deleted.
    QTest::newRow("cash-book-entry")
        << 3 << QList<bool>{true, true} << QList<int>{-5} << false << true << QList<int>{0, 1, 2, 4, 5} << 2
        << QStringList{} << QList<int>{} << QList<int>{5};
    // A missing cash-book entry still gets its take-back call, and the row is still deleted.
    QTest::newRow("cash-book-entry-gone")
        << 3 << QList<bool>{true, true} << QList<int>{} << false << true << QList<int>{0, 1, 2, 4, 5} << 2
        << QStringList{} << QList<int>{} << QList<int>{5};
    // The throwing take-back deletes nothing. No take-back is recorded because the fake throws
    // before appending.
    QTest::newRow("failed-take-back-deletes-nothing")
        << 2 << QList<bool>{true, true} << QList<int>{17} << true << false << QList<int>{0, 1, 2, 3, 4, 5} << 2
        << QStringList{nicht + QStringLiteral("\rDatensatz gesperrt")} << QList<int>{} << QList<int>{};
}

void TstJournalDelete::deleteRules()
{
    QFETCH(int, row);
    QFETCH(QList<bool>, answers);
    QFETCH(QList<int>, existing);
    QFETCH(bool, wawiFails);
    QFETCH(bool, deleted);
    QFETCH(QList<int>, remaining);
    QFETCH(int, questions);
    QFETCH(QStringList, messages);
    QFETCH(QList<int>, belege);
    QFETCH(QList<int>, kassenbuch);

    JournalFixture journal;
    QList<qint64> keys;
    // keys holds the primary keys in insertion order, so a row index in the data is keys[row].
    keys << journal.add({100, QStringLiteral("Rechnung 100 Erlös 19%"), 119, 10000, 8400, false, 17});
    keys << journal.add({100, QStringLiteral("Rechnung 100 Erlös 7%"), 107, 10000, 8300, false, 17});
    keys << journal.add({100, QStringLiteral("Zahlung 100"), 226, 1200, 10000, false, 17});
    keys << journal.add({5, QStringLiteral("Kasse Porto"), 5, 4910, 1000, false, -5});
    keys << journal.add({90, QStringLiteral("exportiert"), 10, 10000, 8400, true, 18});
    keys << journal.add({91, QStringLiteral("anderes Programm"), 10, 10000, 8400, false, 17, 1});

    // In every data row the number of scripted answers equals the expected number of questions.
    ScriptedFeedback feedback(answers);
    FakeWaWi wawi;
    wawi.existing = existing;
    wawi.fail = wawiFails;
    TFM_BuchungLogic logic(journal.db(), feedback);
    logic.setWaWi(&wawi);
    // Bookings whose product kind differs from the value set here are refused, as the
    // other-product-kind row shows.
    logic.setProgrammArt(3);

    QCOMPARE(logic.Loeschen(keys[row]), deleted);
    QList<qint64> expected;
    for (int r : remaining)
        expected.append(keys[r]);
    // The comparison is order-sensitive, so remaining lists its rows ascending to match the order
    // in which the fixture returns keys.
    QCOMPARE(journal.keys(), expected);
    QCOMPARE(feedback.questions.size(), questions);
    // When asked, the first question must be FrageWaWi and the second FrageVorgang.
    if (questions > 0)
        QCOMPARE(feedback.questions.first(), TFM_BuchungLogic::FrageWaWi);
    if (questions > 1)
        QCOMPARE(feedback.questions.at(1), TFM_BuchungLogic::FrageVorgang);
    QCOMPARE(feedback.messages, messages);
    QCOMPARE(wawi.belege, belege);
    QCOMPARE(wawi.kassenbuch, kassenbuch);
    QVERIFY(!logic.Wartung());
}

void TstJournalDelete::deleteExported_data()
{
    QTest::addColumn<QList<bool>>("exported");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QList<int>>("remaining");
    // exported holds one flag per inserted row, and remaining holds the indices of the unexported
    // rows. Deleted rows at both ends and side by side are covered.
    QTest::newRow("first-and-last") << QList<bool>{true, false, false, true} << true << QList<int>{1, 2};
    QTest::newRow("neighbours") << QList<bool>{false, true, true, false, true} << true << QList<int>{0, 3};
    QTest::newRow("all") << QList<bool>{true, true} << true << QList<int>{};
    // Declining the only confirmation leaves every row in place.
    QTest::newRow("cancel") << QList<bool>{true, false, true} << false << QList<int>{0, 1, 2};
}

void TstJournalDelete::deleteExported()
{
    QFETCH(QList<bool>, exported);
    QFETCH(bool, confirm);
    QFETCH(QList<int>, remaining);
    JournalFixture journal;
    QList<qint64> keys;
    for (int i = 0; i < exported.size(); ++i)
        keys << journal.add({i + 1, QStringLiteral("Buchung"), 10, 10000, 8400, exported[i], 17});
    // Only the confirmation is scripted, since no take-back question may follow it.
    ScriptedFeedback feedback({confirm});
    FakeWaWi wawi;
    TFM_BuchungLogic logic(journal.db(), feedback);
    logic.setWaWi(&wawi);
    logic.Action_DeleteExport();
    QList<qint64> expected;
    for (int r : remaining)
        expected.append(keys[r]);
    QCOMPARE(journal.keys(), expected);
    // The frame deletes in maintenance mode: only the one confirmation, no take-back.
    QCOMPARE(feedback.questions, QStringList{TFM_BuchungLogic::FrageExportLoeschen});
    QVERIFY(wawi.belege.isEmpty());
    QVERIFY(!logic.Wartung());
}

QTEST_GUILESS_MAIN(TstJournalDelete)
#include "tst_journaldelete.moc"
