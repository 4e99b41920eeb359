/*
 * Drives the journal's dialogs as widgets. The cost-centre dialog writes into einstellungen(), and
 * TFM_Filter::Bearbeiten returns the filter text. TFM_BDESQL queries the "DateV" journal
 * connection, and TFM_SQL queries a demo merchandise database with a parameter taken from the
 * current journal row. The help browser is checked against the copied help pages. Buttons are
 * pressed by finding QPushButtons by their German label, so renaming a label breaks these tests.
 * The modal filter dialog is driven from a zero-delay timer that runs inside its event loop.
 */
#include "../grid/journalfixture.h"
#include "scriptedfeedback.h"
#include "testsupport.h"

#include "demodata/demodaten.h"
#include "dataaccess/eqemdatabaseerror.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemquery.h"
#include "demodata/wawischema.h"
#include "grid/datasetmodel.h"
#include "shell/dialogs/tfm_bdesql.h"
#include "shell/journal/tfm_buchung.h"
#include "shell/dialogs/tfm_filter.h"
#include "shell/dialogs/tfm_kostenstelle.h"
#include "shell/main/areaentries.h"
#include "shell/dialogs/tfm_sql.h"
#include "store/einstellungen.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

class TstJournalDialogs : public QObject {
    Q_OBJECT
private slots:
    void kostenstelle_data();
    void kostenstelle();
    void filterAbortKeepsExpression_data();
    void filterAbortKeepsExpression();
    void localQuery_data();
    void localQuery();
    void wawiQueryFollowsJournal();
    void helpFromProgramDirectory();
};

void TstJournalDialogs::kostenstelle_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored1");
    QTest::addColumn<QString>("stored2");
    // OK stores both texts exactly as typed, with leading and trailing blanks kept.
    QTest::newRow("ok-keeps-blanks") << true << "  0815" << "47 ";
    // Abbrechen leaves the values that were set before the dialog opened.
    QTest::newRow("cancel-changes-nothing") << false << "alt1" << "alt2";
}

void TstJournalDialogs::kostenstelle()
{
    QFETCH(bool, ok);
    QFETCH(QString, stored1);
    QFETCH(QString, stored2);
    // Known old values let the cancel row prove that nothing was written, and let the dialog's
    // initial text be checked.
    einstellungen().DateV_Kostenstelle1 = QStringLiteral("alt1");
    einstellungen().DateV_Kostenstelle2 = QStringLiteral("alt2");
    TFM_Kostenstelle dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("DateV Kostenstellen hinterlegen"));
    QCOMPARE(dialog.kostenstelle1()->text(), QStringLiteral("alt1"));
    dialog.kostenstelle1()->setText(QStringLiteral("  0815"));
    dialog.kostenstelle2()->setText(QStringLiteral("47 "));
    const QString button = ok ? QStringLiteral("OK") : QStringLiteral("Abbrechen");
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == button)
            b->click();
    }
    QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(einstellungen().DateV_Kostenstelle1, stored1);
    QCOMPARE(einstellungen().DateV_Kostenstelle2, stored2);
}

void TstJournalDialogs::filterAbortKeepsExpression_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    // OK returns the editor's new text, while Abbrechen returns the expression that was passed in,
    // unchanged.
    QTest::newRow("ok") << "OK" << "Soll > 1000";
    QTest::newRow("abort") << "Abbrechen" << "Export = FALSCH";
}

void TstJournalDialogs::filterAbortKeepsExpression()
{
    QFETCH(QString, button);
    QFETCH(QString, result);
    // Bearbeiten blocks in a modal loop. The clicks are queued with a zero-delay single shot that
    // runs inside that loop and finds the dialog as the active modal widget.
    QTimer::singleShot(0, this, [button] {
        auto* dialog = qobject_cast<TFM_Filter*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Datenfilter festlegen"));
        dialog->editor()->setPlainText(QStringLiteral("Soll > 1000"));
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == button)
                b->click();
        }
    });
    QCOMPARE(TFM_Filter::Bearbeiten(nullptr, QStringLiteral("Export = FALSCH")), result);
}

void TstJournalDialogs::localQuery_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("error");
    // An empty sql keeps the editor's initial SELECT * FROM Buchungen, which lists all three rows.
    QTest::newRow("initial-statement") << QString() << 3 << false;
    // Only Brutto 20 and 30 exceed 15, which gives two rows.
    QTest::newRow("condition") << "SELECT Buchungsnummer FROM Buchungen WHERE Brutto > 15" << 2 << false;
    QTest::newRow("faulty") << "SELECT * FROM Gibtsnicht" << 0 << true;
    // This row and the next two give statements that would write, directly, after a semicolon or
    // behind a WITH clause. Each must be refused and leave the table unchanged.
    QTest::newRow("update refused") << "UPDATE Buchungen SET Brutto = 0" << 0 << true;
    QTest::newRow("second statement refused") << "SELECT * FROM Buchungen; DELETE FROM Buchungen" << 0 << true;
    QTest::newRow("cte delete refused") << "WITH x AS (SELECT 1) DELETE FROM Buchungen" << 0 << true;
}

void TstJournalDialogs::localQuery()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(bool, error);
    JournalFixture journal;  // the connection "DateV"
    journal.add({1, QStringLiteral("a"), 10});
    journal.add({2, QStringLiteral("b"), 20});
    journal.add({3, QStringLiteral("c"), 30});
    TFM_BDESQL window;
    ScriptedFeedback feedback;
    window.setFeedback(&feedback);
    QCOMPARE(window.windowTitle(), QStringLiteral("DateV SQL-Editor"));
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("SELECT * FROM Buchungen"));
    if (!sql.isEmpty())
        window.editor()->setPlainText(sql);
    // Button1Click reports success. After an error the model must hold zero rows.
    QCOMPARE(window.Button1Click(), !error);
    QCOMPARE(window.model()->rowCount(), rows);
    if (error) {
        QCOMPARE(feedback.messages.size(), 1);
        // The message must start with the fixed text and a carriage return and be longer than
        // MeldungFehlerhaft, so more text follows the fixed part.
        QVERIFY(feedback.messages.first().startsWith(QStringLiteral("Die SQL-Anweisung ist fehlerhaft!\r")));
        QVERIFY(feedback.messages.first().size() > TFM_SqlFenster::MeldungFehlerhaft.size());
        // A separate query on the same connection shows that nothing changed: still 3 rows, with
        // Brutto summing to 10 + 20 + 30 = 60.
        QSqlQuery check(QSqlDatabase::database(QStringLiteral("DateV")));
        QVERIFY(check.exec(QStringLiteral("SELECT COUNT(*), SUM(Brutto) FROM Buchungen")) && check.next());
        QCOMPARE(check.value(0).toInt(), 3);
        QCOMPARE(check.value(1).toDouble(), 60.0);
    } else {
        QVERIFY(feedback.messages.isEmpty());
        // The result is read-only: an edit is refused before it starts.
        QVERIFY_THROWS_EXCEPTION(EAbort, window.query().Edit());
    }
}

void TstJournalDialogs::wawiQueryFollowsJournal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wawi.sqlite"));
    {
        // A raw Qt connection builds the demo schema and data in a temporary file, which
        // TQemConnection then opens by connection string.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QString error;
        QVERIFY2(WawiSchema::create(raw, {}, &error) && DemoDaten::fill(raw, {}, &error), qPrintable(error));
        raw.close();
    }
    // Called after the block has destroyed the raw QSqlDatabase, because Qt warns when a
    // connection is removed while a copy of it is still alive.
    QSqlDatabase::removeDatabase(QStringLiteral("demo"));
    TQemConnection connection;
    connection.SetConnectionString(WawiSchema::sqliteConnectionString(path));
    connection.Open();
    QList<int> documents;
    {
        TQemQuery all;
        all.SetConnection(&connection);
        all.SetSQL(QStringLiteral("SELECT Auftrag FROM Auftrag ORDER BY Auftrag"));
        all.Open();
        // Takes the two lowest document numbers and stops early. Fewer than two demo documents
        // fail the next check.
        for (all.First(); !all.Eof() && documents.size() < 2; all.Next())
            documents.append(all.Fields(0)->AsInteger());
    }
    QCOMPARE(documents.size(), 2);

    JournalFixture journal;
    // Each journal row points at a different document, so moving the current row changes the
    // :Auftrag value.
    journal.add({1, QStringLiteral("erste"), 10, 1200, 8400, false, documents[0]});
    journal.add({2, QStringLiteral("zweite"), 10, 1200, 8400, false, documents[1]});
    TFM_Buchung view(journal.db());
    QVERIFY(view.Action_Open());
    view.setCurrentRow(0);

    // The window is given the view and takes :Auftrag from the view's current row.
    TFM_SQL window(connection, &view);
    QCOMPARE(window.windowTitle(), QStringLiteral("Wawi SQL-Editor"));
    QCOMPARE(window.editor()->toPlainText(), TFM_SQL::Anfangsanweisung);
    window.editor()->setPlainText(QStringLiteral("SELECT Auftrag, Vorgangsnummer FROM Auftrag WHERE Auftrag=:Auftrag"));
    QVERIFY(window.Button1Click());
    QCOMPARE(window.model()->rowCount(), 1);
    QCOMPARE(window.query().FieldByName(QStringLiteral("Auftrag"))->AsInteger(), documents[0]);
    // Changing the current row alone, without another Button1Click, brings the second document's
    // single row.
    view.setCurrentRow(1);
    QCOMPARE(window.model()->rowCount(), 1);
    QCOMPARE(window.query().FieldByName(QStringLiteral("Auftrag"))->AsInteger(), documents[1]);
    // Delete throws EAbort, so this result is read-only like the local window's.
    QVERIFY_THROWS_EXCEPTION(EAbort, window.query().Delete());
    connection.Close();
}

// "Hilfe" shows the German pages of the program directory; every page the contents name is
// there, and no link leads nowhere.
void TstJournalDialogs::helpFromProgramDirectory()
{
    // The help pages are copied into the temporary program directory before PfadeSetzen, and
    // showHelp must find them there.
    testsupport::TempProgramDir program;
    QVERIFY(testsupport::copyDirectory(testsupport::sourceDir() + QStringLiteral("/resources/help"),
                                       program.filePath(QStringLiteral("help"))));
    PfadeSetzen();
    QWidget parent;
    shell::showHelp(&parent);
    QTextBrowser* browser = nullptr;
    // The help window is found among parent's children by its exact title, and its QTextBrowser is
    // taken.
    for (QWidget* w : parent.findChildren<QWidget*>()) {
        if (w->isWindow() && w->windowTitle() == QStringLiteral("Hilfe - Fibu Schnittstelle"))
            browser = w->findChild<QTextBrowser*>();
    }
    QVERIFY(browser);
    QCOMPARE(browser->source().fileName(), QStringLiteral("index.html"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Inhalt")));

    const QDir help(program.filePath(QStringLiteral("help")));
    const QStringList topics{QStringLiteral("verbindung.html"), QStringLiteral("import.html"),
                             QStringLiteral("journal.html"), QStringLiteral("export.html"),
                             QStringLiteral("unbeaufsichtigt.html")};
    // Captures the target up to a quote or #, so anchors are dropped and only the file part is
    // checked.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
    for (const QString& page : help.entryList({QStringLiteral("*.html")})) {
        QFile file(help.filePath(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(html.contains(QStringLiteral("lang=\"de\"")), qPrintable(page));
        for (const auto& match : link.globalMatch(html)) {
            const QString target = match.captured(1);
            // Targets starting with http are not checked; every other target must exist in the
            // help directory.
            if (!target.startsWith(QStringLiteral("http")))
                QVERIFY2(help.exists(target), qPrintable(page + QStringLiteral(" -> ") + target));
        }
        // The contents page must link each of the five topic pages.
        if (page == QStringLiteral("index.html")) {
            for (const QString& topic : topics)
                QVERIFY2(html.contains(QStringLiteral("href=\"") + topic), qPrintable(topic));
        }
    }
}

QTEST_MAIN(TstJournalDialogs)
#include "tst_journaldialogs.moc"
