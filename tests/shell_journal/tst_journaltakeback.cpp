/*
 * Runs deletion with take-back against a real demo merchandise database. SQLite is always used,
 * and MariaDB only when TestMariaDb reports a server. DemoWaWi builds the schema and data through
 * a raw Qt handle and opens a TQemConnection on the same database, which TFM_BuchungWaWi uses.
 * takeBack marks a source as transferred, deletes one booking and reads the marks back through the
 * raw handle. cashBookImportTakenBack runs the real cash-book import twice, with one deletion in
 * between.
 */
#include "../grid/journalfixture.h"
#include "scriptedfeedback.h"
#include "testsupport.h"

#include "demodata/demodaten.h"
#include "dataaccess/tqemconnection.h"
#include "demodata/wawischema.h"
#include "shell/journal/tfm_buchunglogic.h"
#include "shell/journal/tfm_buchungwawi.h"
#include "import/kassenbucheinstellungen.h"
#include "import/kassenbuchlauf.h"
#include "store/einstellungen.h"
#include "store/registry.h"

#include <QtTest>

// Deleting one booking of a three-booking transaction with take-back, against the demo
// merchandise database on SQLite and on MariaDB: the other bookings go, the source's marks
// are cleared (document with its payments, or the cash-book entry).
class TstJournalTakeBack : public QObject {
    Q_OBJECT
private slots:
    void takeBack_data();
    void takeBack();
    void cashBookImportTakenBack_data();
    void cashBookImportTakenBack();
};

namespace {

// The demo merchandise database on one dialect, connected through TQemConnection.
struct DemoWaWi {
    // When setup fails, error holds the reason and ready stays false; the tests check ready and
    // print error.
    explicit DemoWaWi(bool mariaDb)
    {
        if (mariaDb) {
            // When the MariaDB server is not valid, the constructor returns before any schema is
            // created.
            maria = std::make_unique<testsupport::TestMariaDb>(QStringLiteral("journal"));
            if (!maria->isValid()) {
                error = maria->errorText();
                return;
            }
            raw = maria->raw();
            connectionString = maria->connectionString();
        } else {
            // The SQLite file lives in the temporary dir. The raw side reaches it by the name
            // demo_wawi, the TQemConnection side through the connection string.
            raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo_wawi"));
            raw.setDatabaseName(dir.filePath(QStringLiteral("wawi.sqlite")));
            raw.open();
            connectionString = WawiSchema::sqliteConnectionString(dir.filePath(QStringLiteral("wawi.sqlite")));
        }
        if (!WawiSchema::create(raw, {}, &error) || !DemoDaten::fill(raw, {}, &error))
            return;
        connection.SetConnectionString(connectionString);
        connection.Open();
        ready = true;
    }
    // The TQemConnection is closed first. For SQLite the raw handle is closed and reset before
    // removeDatabase so that no copy of the connection is alive. The MariaDB handle belongs to
    // maria.
    ~DemoWaWi()
    {
        connection.Close();
        if (!maria) {
            raw.close();
            raw = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("demo_wawi"));
        }
    }
    // Returns the first column of the first row, or a null QVariant when the query fails or yields
    // no row.
    QVariant value(const QString& sql) const
    {
        QSqlQuery q(raw);
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // A failing QVERIFY2 returns only from this helper: the failure is recorded and the calling
    // test goes on.
    void exec(const QString& sql) const
    {
        QSqlQuery q(raw);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
    }

    // Declared first, so it is destroyed last, after raw and connection.
    QTemporaryDir dir;
    std::unique_ptr<testsupport::TestMariaDb> maria;
    QSqlDatabase raw;
    QString connectionString;
    TQemConnection connection;
    QString error;
    bool ready = false;
};

}  // namespace

void TstJournalTakeBack::takeBack_data()
{
    QTest::addColumn<bool>("mariaDb");
    QTest::addColumn<bool>("cashBook");
    QTest::newRow("sqlite-invoice") << false << false;
    QTest::newRow("sqlite-cash-book") << false << true;
    QTest::newRow("mariadb-invoice") << true << false;
    QTest::newRow("mariadb-cash-book") << true << true;
}

void TstJournalTakeBack::takeBack()
{
    QFETCH(bool, mariaDb);
    QFETCH(bool, cashBook);
    if (mariaDb && !testsupport::TestMariaDb::available())
        QSKIP("no test MariaDB server (run under CTest)");
    testsupport::TempProgramDir program;
    DemoWaWi wawi(mariaDb);
    QVERIFY2(wawi.ready, qPrintable(wawi.error));

    int source = 0;
    if (cashBook) {
        // The lowest cash-book entry is marked with Fibu=1, so the take-back has a mark to clear.
        source = wawi.value(QStringLiteral("SELECT MIN(Eintrag) FROM Kassenbuch")).toInt();
        wawi.exec(QStringLiteral("UPDATE Kassenbuch SET Fibu=1 WHERE Eintrag=%1").arg(source));
        EinstellungSchreiben(QStringLiteral("Verzeichnis"), QStringLiteral("Kassenbuch_Imp"),
                             QStringLiteral("C:\\Qem\\Daten\\Kassenbuch.DB"));
    } else {
        // An invoice with payments, marked as transferred with its payments.
        source = wawi.value(QStringLiteral("SELECT MIN(Auftrag) FROM Zahlung")).toInt();
        // Each of these marks must be cleared: FibuBuchung1 to null, the two flags to 0, and Fibu
        // on every payment of the document.
        wawi.exec(QStringLiteral("UPDATE Auftrag SET FibuBuchung1=3, Fibu_Forderung=1, Fibu_Verbindlichkeit=1 "
                                 "WHERE Auftrag=%1").arg(source));
        wawi.exec(QStringLiteral("UPDATE Zahlung SET Fibu=1 WHERE Auftrag=%1").arg(source));
    }
    QVERIFY(source > 0);
    // In the journal's Auftrag, cash-book entries are stored as negative numbers and documents as
    // positive ones.
    const int auftrag = cashBook ? -source : source;

    JournalFixture journal;
    const qint64 first = journal.add({100, QStringLiteral("Rechnung 100"), 119, 10000, 8400, false, auftrag});
    journal.add({100, QStringLiteral("Rechnung 100"), 107, 10000, 8300, false, auftrag});
    journal.add({100, QStringLiteral("Zahlung 100"), 226, 1200, 10000, false, auftrag});
    // auftrag + 1 is a different source, so this booking lies outside the transaction and must
    // survive.
    const qint64 other = journal.add({101, QStringLiteral("anderer Vorgang"), 10, 10000, 8400, false, auftrag + 1});

    // The two yes answers take the source back and then delete the transaction.
    ScriptedFeedback feedback({true, true});
    TFM_BuchungWaWi side(wawi.connection);
    TFM_BuchungLogic logic(journal.db(), feedback);
    logic.setWaWi(&side);
    logic.setProgrammArt(3);
    // Deletes the second booking (key first + 1). All three bookings of the transaction go, and
    // only other remains.
    QVERIFY(logic.Loeschen(first + 1));
    QCOMPARE(feedback.messages, QStringList{});
    QCOMPARE(journal.keys(), QList<qint64>{other});

    if (cashBook) {
        QCOMPARE(wawi.value(QStringLiteral("SELECT Fibu FROM Kassenbuch WHERE Eintrag=%1").arg(source)).toInt(), 0);
    } else {
        QVERIFY(wawi.value(QStringLiteral("SELECT FibuBuchung1 FROM Auftrag WHERE Auftrag=%1").arg(source)).isNull());
        QCOMPARE(wawi.value(QStringLiteral("SELECT Fibu_Forderung FROM Auftrag WHERE Auftrag=%1").arg(source)).toInt(), 0);
        QCOMPARE(wawi.value(QStringLiteral("SELECT Fibu_Verbindlichkeit FROM Auftrag WHERE Auftrag=%1").arg(source)).toInt(), 0);
        QCOMPARE(wawi.value(QStringLiteral("SELECT COUNT(*) FROM Zahlung WHERE Auftrag=%1 AND Fibu<>0").arg(source)).toInt(), 0);
    }
}

void TstJournalTakeBack::cashBookImportTakenBack_data()
{
    QTest::addColumn<bool>("mariaDb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
}

// The cash-book import books the demo cash book; deleting one of its bookings with take-back
// clears the entry's mark, and the next import books that entry (and only it) again.
void TstJournalTakeBack::cashBookImportTakenBack()
{
    QFETCH(bool, mariaDb);
    if (mariaDb && !testsupport::TestMariaDb::available())
        QSKIP("no test MariaDB server (run under CTest)");
    testsupport::TempProgramDir program;
    DemoWaWi wawi(mariaDb);
    QVERIFY2(wawi.ready, qPrintable(wawi.error));
    JournalFixture journal;
    QSqlQuery q(journal.db());
    // The journal's companions as the program ships them: VAT accounts and pending write-backs.
    for (const char* datei : {"startdb/MWSTEIN.sql", "DateVdb/Rueckschreibung.sql"}) {
        // Lines starting with -- are dropped before the text is split on semicolons. The remaining
        // statements must contain no semicolon of their own.
        QFile f(qEnvironmentVariable("FIBU_SOURCE_DIR") + QStringLiteral("/resources/") + QLatin1String(datei));
        QVERIFY2(f.open(QIODevice::ReadOnly), datei);
        QString text;
        for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            if (!zeile.trimmed().startsWith(QLatin1String("--")))
                text += zeile + QLatin1Char('\n');
        for (const QString& anweisung : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!anweisung.trimmed().isEmpty())
                QVERIFY2(q.exec(anweisung), qPrintable(q.lastError().text()));
    }

    // The settings are saved before the runs, which read table Kassenbuch and account 1000 from
    // them.
    fibuimport::KassenbuchEinstellungen settings;
    settings.tabelle = QStringLiteral("Kassenbuch");
    settings.konto = QStringLiteral("1000");
    settings.speichern();
    // One import run over the last 30 days with a silent feedback. Success needs the Ausgefuehrt
    // result and no recorded error.
    const auto import = [&] {
        fibuimport::KassenbuchLauf run(wawi.connection, journal.db(), settings.tabelle,
                                       fibuimport::KassenbuchKontext{1, 3, 1000});
        run.setZeitraum(QDate::currentDate().addDays(-30), QDate::currentDate());
        ScriptedFeedback silent;
        return run.ausfuehren(silent) == fibuimport::KassenbuchLauf::Ergebnis::Ausgefuehrt && !run.fehler();
    };
    QVERIFY(import());
    const QList<qint64> booked = journal.keys();
    // The demo cash book yields nine bookings in that period.
    QCOMPARE(booked.size(), 9);

    // The entry with Belegnummer 0815 is booked with Auftrag = -entry.
    const int entry = wawi.value(QStringLiteral("SELECT Eintrag FROM Kassenbuch WHERE Belegnummer='0815'")).toInt();
    QVERIFY(q.exec(QStringLiteral("SELECT BuchNr FROM Buchungen WHERE Auftrag=%1").arg(-entry)) && q.next());
    const qint64 booking = q.value(0).toLongLong();
    // Releases the query's result before q is used again after the journal has changed.
    q.finish();

    ScriptedFeedback feedback({true, true});
    TFM_BuchungWaWi side(wawi.connection);
    TFM_BuchungLogic logic(journal.db(), feedback);
    logic.setWaWi(&side);
    logic.setProgrammArt(3);
    // Only this booking goes, because no other journal row carries the same entry; the count drops
    // from nine to eight.
    QVERIFY(logic.Loeschen(booking));
    QCOMPARE(feedback.messages, QStringList{});
    QCOMPARE(wawi.value(QStringLiteral("SELECT Fibu FROM Kassenbuch WHERE Eintrag=%1").arg(entry)).toInt(), 0);
    QCOMPARE(journal.keys().size(), 8);

    // The second import books only the cleared entry: the total returns to nine, there is exactly
    // one booking for it with number 815, and its Fibu mark is set again.
    QVERIFY(import());
    QCOMPARE(journal.keys().size(), 9);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MIN(Buchungsnummer) FROM Buchungen WHERE Auftrag=%1").arg(-entry)) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 815);
    QCOMPARE(wawi.value(QStringLiteral("SELECT Fibu FROM Kassenbuch WHERE Eintrag=%1").arg(entry)).toInt(), 1);
}

QTEST_GUILESS_MAIN(TstJournalTakeBack)
#include "tst_journaltakeback.moc"
