// TQemTable executed for real on SQLite and MariaDB: small fixture tables created through
// CreateTable/AddIndex, then opening, ranges, key search, master and detail, and posting.

#include "dataaccess/sqlerrorlog.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemdatasource.h"
#include "dataaccess/tqemtable.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// Builds a fresh database for one test on the chosen dialect, creates three small tables through
// TQemTable::CreateTable, fills them with fixed rows, and records every statement the connection
// sends in `log` so tests can count and inspect them.
class Fixture {
public:
    explicit Fixture(const QString& dialect)
    {
        // Only the "mariadb" row gets a server database; any other dialect falls through to a
        // SQLite file. `maria_` being set is what `isMaria()`, `mark()`, `takeSent()` and
        // `rejectNext()` test to pick their MariaDB branch.
        if (dialect == QLatin1String("mariadb")) {
            maria_ = std::make_unique<testsupport::TestMariaDb>();
            conn.SetConnectionString(maria_->connectionString());
        } else {
            // The SQLite file lives in the temporary directory `dir_`, so each Fixture starts from
            // an empty database.
            conn.SetConnectionString(testsupport::newSqliteConnection(dir_.filePath(QStringLiteral("w.sqlite"))));
        }
        conn.Open();
        conn.OnStatement = [this](const QString& s) { log << s; };
        create(QStringLiteral("Adressen.DB"),
               {{"ID", ftAutoInc, 0}, {"Mandant", ftInteger, 0}, {"Adressnummer", ftInteger, 0}, {"Name", ftString, 40},
                {"Qem_CHANGE_LOG", ftMemo, 0}},
               {{"DEFAULT", "Mandant;Adressnummer", false}, {"IX_LName", "Name", false}});
        create(QStringLiteral("Auftrag.DB"),
               {{"ID", ftAutoInc, 0}, {"Mandant", ftInteger, 0}, {"Art", ftInteger, 0}, {"Auftrag", ftInteger, 0},
                {"Name", ftString, 40}},
               {{"was", "Mandant;Art", false}, {"Vorgang", "Auftrag", false}});
        // Positionen holds the detail rows. Ix_Auftrag orders them by order number, then position.
        create(QStringLiteral("Positionen.DB"), {{"ID", ftAutoInc, 0}, {"Auftrag", ftInteger, 0}, {"Position", ftInteger, 0}},
               {{"Ix_Auftrag", "Auftrag;Position", false}});
        // Rows chosen for edge cases: client 7 has numbers 1001 to 1005 and client 8 has 1001.
        // Number 1004 has a NULL name and 1005 an empty one, and the range tests expect both to
        // match an empty key. This list is decoded as UTF-8 because of the umlaut; the later lists
        // are plain ASCII.
        for (const char* row : {"(7,1002,'Meier')", "(7,1001,'Müller')", "(7,1003,'Meister')", "(8,1001,'Schmidt')",
                                "(7,1004,NULL)", "(7,1005,'')"})
            conn.ExecSQL(QStringLiteral("INSERT INTO Adressen (Mandant,Adressnummer,Name) VALUES ") + QString::fromUtf8(row));
        // Art values 1, 5000 and 20000 put two of client 7's three orders inside the range
        // 0..10000. Order numbers 100 to 103 follow the insertion order.
        for (const char* row : {"(7,1,100,'A')", "(7,5000,101,'B')", "(7,20000,102,'C')", "(8,1,103,'D')"})
            conn.ExecSQL(QStringLiteral("INSERT INTO Auftrag (Mandant,Art,Auftrag,Name) VALUES ") + QString::fromLatin1(row));
        // Order 100 has two positions, 101 has one and 102 has none. A master walking the
        // "Vorgang" index therefore gives detail counts 2, 1, 0.
        for (const char* row : {"(100,1)", "(100,2)", "(101,1)"})
            conn.ExecSQL(QStringLiteral("INSERT INTO Positionen (Auftrag,Position) VALUES ") + QString::fromLatin1(row));
        log.clear();
    }

    // Uses a throwaway TQemTable only as a vehicle for CreateTable. Index fields are written as a
    // semicolon list, while IndexFieldList later reports them comma-separated.
    void create(const QString& name, const QList<SqlFieldDef>& fields, const QList<SqlIndexDef>& indexes)
    {
        TQemTable t;
        t.SetConnection(&conn);
        t.SetTableName(name);
        t.FieldDefs = fields;
        t.IndexDefsToCreate = indexes;
        t.CreateTable();
    }

    QString native(QString s) const { return SqlDialect(conn.SERVER_TYPE).bracketsToNative(s); }
    bool isMaria() const { return maria_ != nullptr; }

    // Statements the server received since the last call (MariaDB: its own counter of the
    // session, so statements past the connection's log count too; SQLite: the log).
    void mark()
    {
        // The log is cleared in both dialects, because several tests inspect `log` right after
        // mark() even on MariaDB.
        log.clear();
        if (maria_) {
            // Reading the counter is itself a statement the server counts. Reading twice measures
            // that cost. For example, with first = 50 and base_ = 51, overhead_ = 1, and later
            // reads subtract it.
            const qint64 first = questions();
            base_ = questions();
            overhead_ = base_ - first;
        }
    }
    qint64 takeSent()
    {
        // On SQLite there is no server counter, so the answer is the number of statements that
        // passed the connection's hook since the last mark or take.
        if (!maria_) {
            const qint64 n = log.size();
            log.clear();
            return n;
        }
        const qint64 now = questions();
        // Removes the baseline and the status query that produced `now`. For example, with base_ =
        // 51, overhead_ = 1 and one statement sent in between, now = 53 and n = 53 - 51 - 1 = 1.
        // Resetting base_ to `now` lets consecutive calls each count only their own interval.
        const qint64 n = now - base_ - overhead_;
        base_ = now;
        return n;
    }

    // The next INSERT or UPDATE on the table is rejected by the server once.
    void rejectNext(const QString& table, const QString& operation)
    {
        // One trigger per table and operation, named e.g. "Auftrag_INSERT". IF NOT EXISTS lets a
        // test call this again for the same pair and only re-arm the flag.
        const QString trigger = table + QLatin1Char('_') + operation;
        if (maria_) {
            // The flag is a session user variable. The trigger clears it before raising, so a
            // retry by the same session passes.
            conn.ExecSQL(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF @reject_next = 1 THEN "
                                        "SET @reject_next = 0; SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'abgelehnt'; END IF; END")
                             .arg(trigger, operation, table));
            conn.ExecSQL(QStringLiteral("SET @reject_next = 1"));
            return;
        }
        // SQLite has no session variables, so a one-row table carries the flag that the trigger's
        // WHEN clause reads.
        conn.ExecSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS Ablehnen (v INTEGER)"));
        // The row is inserted only when the table is empty, so repeated calls keep exactly one
        // value for the subquery to read.
        if (conn.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Ablehnen")).toInt() == 0)
            conn.ExecSQL(QStringLiteral("INSERT INTO Ablehnen VALUES (0)"));
        // FAIL keeps the trigger's own reset, so only the first attempt is rejected.
        conn.ExecSQL(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 WHEN (SELECT v FROM Ablehnen) = 1 BEGIN "
                                    "UPDATE Ablehnen SET v = 0; SELECT RAISE(FAIL, 'abgelehnt'); END")
                         .arg(trigger, operation, table));
        // Arms the trigger. It fires on the next matching statement on the table and then clears
        // the flag itself.
        conn.ExecSQL(QStringLiteral("UPDATE Ablehnen SET v = 1"));
    }

    // Public so that tests can run raw SQL and query values directly, bypassing any TQemTable.
    TQemConnection conn;
    // Filled by the OnStatement hook with each statement text, in order; tests filter it by
    // substrings.
    QStringList log;

private:
    // Runs on the underlying QSqlDatabase rather than through conn's ExecSQL, so the query does
    // not land in `log`. It returns -1 when the server gives no row.
    qint64 questions()
    {
        QSqlQuery q(conn.Database());
        q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
        return q.next() ? q.value(1).toLongLong() : -1;
    }

    // Holds the SQLite file for the Fixture's lifetime; unused on MariaDB.
    QTemporaryDir dir_;
    std::unique_ptr<testsupport::TestMariaDb> maria_;
    // Counter value after the last mark() or takeSent(); used only on MariaDB.
    qint64 base_ = 0;
    // Number of counted statements that one questions() call itself adds.
    qint64 overhead_ = 0;
};

// The table on conn.
std::unique_ptr<TQemTable> table(Fixture& f, const QString& name, const QString& index = {})
{
    // Returns an unopened table owned by the caller. An empty index name selects the DEFAULT
    // index, or the primary key where there is none.
    auto t = std::make_unique<TQemTable>();
    t->SetConnection(&f.conn);
    t->SetTableName(name);
    t->SetIndexName(index);
    return t;
}

}  // namespace

class TstTQemTable : public QObject {
    Q_OBJECT
private slots:
    // Shared data function: every `*_data` slot that forwards here runs its test once per dialect.
    void dialects_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("mariadb") << "mariadb";
    }

    void openRangeAndKeys_data() { dialects_data(); }
    void openRangeAndKeys()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        TQemTable t;
        t.SetConnection(&f.conn);
        t.SetTableName(QStringLiteral("Adressen.DB"));
        t.Open();
        // With no index name the statement orders by the DEFAULT index columns. The first row is
        // therefore client 7, number 1001.
        QCOMPARE(t.Debug_CommandText, f.native(QStringLiteral("SELECT * FROM Adressen ORDER BY [Mandant],[Adressnummer]")));
        QCOMPARE(t.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Müller"));

        // Index names as stored (T_N on SQLite) and as the callers write them, any case.
        t.SetIndexName(QStringLiteral("ix_lname"));
        // The index is found regardless of the case the caller uses.
        QCOMPARE(t.IndexFieldList(), QStringLiteral("Name"));
        t.SetIndexName(QStringLiteral("IX_LName"));
        // The end value is the start plus character 0x7F. The test expects this pair to become a
        // prefix LIKE rather than a BETWEEN, matching Meier and Meister.
        t.SetRange({QStringLiteral("Mei")}, {QStringLiteral("Mei") + QChar(0x7F)});
        QVERIFY2(t.Debug_CommandText.contains(QLatin1String("LIKE 'Mei%'")), qPrintable(t.Debug_CommandText));
        QCOMPARE(t.RecordCount(), 2);
        // An empty key must match both the NULL name (1004) and the empty one (1005), hence 2.
        t.SetRange({QString()}, {QString()});  // empty and missing names alike
        QCOMPARE(t.RecordCount(), 2);
        t.SetIndexName(QStringLiteral("gibtsnicht"));
        // An unknown index name is reported only when its fields are asked for, as an
        // EQemDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EQemDatabaseError, t.IndexFieldList());

        TQemTable a;
        a.SetConnection(&f.conn);
        a.SetTableName(QStringLiteral("Auftrag.DB"));
        QCOMPARE(a.IndexFieldList(), QStringLiteral("ID"));  // DEFAULT falls back to the primary key
        a.SetIndexName(QStringLiteral("was"));
        // Equal start and end on the first key field become an equality; the last field becomes
        // BETWEEN. Client 7 with Art 1 and 5000 is in, and Art 20000 is out.
        a.SetRange({7, 0}, {7, 10000});
        QVERIFY2(a.Debug_CommandText.contains(f.native(QStringLiteral("([Mandant]=7) AND ([Art] BETWEEN 0 AND 10000)"))),
                 qPrintable(a.Debug_CommandText));
        QCOMPARE(a.RecordCount(), 2);
        // Dropping the range returns all four orders of both clients.
        a.CancelRange();
        QCOMPARE(a.RecordCount(), 4);
    }

    void findKeyTwiceSendsOnce_data() { dialects_data(); }
    void findKeyTwiceSendsOnce()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        TQemTable t;
        t.SetConnection(&f.conn);
        t.SetTableName(QStringLiteral("Adressen.DB"));
        // Under range opening, Open reads no rows; the first key search does.
        t.QemOpenByRange = true;
        // Reads the index definitions before mark(), so the counts below show only row reads.
        t.IndexDefs();  // definitions read beforehand
        f.mark();
        t.Open();
        QVERIFY(!t.Active());
        QCOMPARE(f.takeSent(), 0);
        // One statement fetches the rows of the key and nothing else.
        QVERIFY(t.FindKey({7, 1003}));
        QCOMPARE(t.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Meister"));
        QCOMPARE(f.takeSent(), 1);  // the rows of the key, nothing about keys or columns
        // The same key again is answered from the rows already held, with no statement.
        QVERIFY(t.FindKey({7, 1003}));
        QCOMPARE(f.takeSent(), 0);
        const TQemField* name = t.FieldByName(QStringLiteral("Name"));
        t.SetRange({7, 1001}, {7, 1003});
        QCOMPARE(f.takeSent(), 1);
        // A re-read with the same columns keeps the field objects, so pointers taken before
        // SetRange stay valid.
        QCOMPARE(t.FieldByName(QStringLiteral("Name")), name);  // same columns: the same field objects
        QCOMPARE(name->AsString(), QStringLiteral("Müller"));
        // A key inside the current range is found locally; 1002 lies between 1001 and 1003.
        QVERIFY(t.FindKey({7, 1002}));  // among the current rows
        QCOMPARE(f.takeSent(), 0);
        // Client 9 has no rows, so the search fails.
        QVERIFY(!t.FindKey({9, 1}));

        // A second table object on the same table: definitions not read again.
        auto again = table(f, QStringLiteral("Adressen.DB"));
        f.mark();
        again->Open();
        // The second object on the same table sends only its row query. The definitions come from
        // what the first object already read on this connection.
        QCOMPARE(f.takeSent(), 1);
    }

    void detailFollowsMaster_data() { dialects_data(); }
    void detailFollowsMaster()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        TQemTable master;
        master.SetConnection(&f.conn);
        master.SetTableName(QStringLiteral("Auftrag.DB"));
        master.SetIndexName(QStringLiteral("Vorgang"));
        master.Open();
        // The data source wraps the master. The detail reads the master's Auftrag field through
        // it, as named by SetMasterFields.
        TQemDataSource source(&master);
        TQemTable detail;
        detail.SetConnection(&f.conn);
        detail.SetTableName(QStringLiteral("Positionen.DB"));
        detail.SetIndexName(QStringLiteral("Ix_Auftrag"));
        detail.SetMasterSource(&source);
        detail.SetMasterFields(QStringLiteral("Auftrag"));
        detail.Open();
        // The detail statement filters by a :Auftrag parameter and keeps its own index order.
        QVERIFY2(detail.Debug_CommandText.endsWith(f.native(QStringLiteral(" WHERE Auftrag=:Auftrag ORDER BY [Auftrag],[Position]"))),
                 qPrintable(detail.Debug_CommandText));
        QCOMPARE(detail.RecordCount(), 2);
        // The master walks the "Vorgang" order 100, 101, 102, so the detail counts go 2, 1, 0.
        master.Next();
        QCOMPARE(detail.RecordCount(), 1);
        master.Next();
        QCOMPARE(detail.RecordCount(), 0);
    }

    void posting_data() { dialects_data(); }
    void posting()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        TQemTable t;
        t.SetConnection(&f.conn);
        t.SetTableName(QStringLiteral("Auftrag.DB"));
        t.SetIndexName(QStringLiteral("Vorgang"));
        t.Open();
        QVERIFY(t.FindKey({101}));
        f.log.clear();
        // Only the changed column is expected in the UPDATE, as a bound parameter, in a single
        // statement.
        t.Edit();
        t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Neu"));
        t.Post();
        QVERIFY2(f.log.filter(QStringLiteral("UPDATE")).size() == 1, qPrintable(f.log.join('\n')));
        QVERIFY2(f.log.filter(QStringLiteral("UPDATE")).first().contains(f.native(QStringLiteral("SET [Name]=? WHERE"))),
                 qPrintable(f.log.join('\n')));
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT Name FROM Auftrag WHERE Auftrag=101")).toString(), QStringLiteral("Neu"));

        TQemTable adr;
        adr.SetConnection(&f.conn);
        adr.SetTableName(QStringLiteral("Adressen.DB"));
        adr.Open();
        // Append on an autoincrement table: after Post, Fields(0) must hold the key the server
        // assigned, which MAX(ID) confirms.
        adr.Append();
        adr.FieldByName(QStringLiteral("Mandant"))->SetAsInteger(9);
        adr.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Neu"));
        adr.Post();
        const int id = f.conn.QueryValue(QStringLiteral("SELECT MAX(ID) FROM Adressen")).toInt();
        QCOMPARE(adr.Fields(0)->AsInteger(), id);
        // A new row gets a change-log entry ending with the create marker.
        QVERIFY(f.conn.QueryValue(QStringLiteral("SELECT Qem_CHANGE_LOG FROM Adressen WHERE ID=%1").arg(id))
                    .toString().endsWith(QStringLiteral(" create by  on  #~#")));
        // On MariaDB the table has a Qem_dummy column the fixture never declared, and the insert
        // leaves a value in it.
        if (dialect == QLatin1String("mariadb"))
            QVERIFY(!f.conn.QueryValue(QStringLiteral("SELECT Qem_dummy FROM Adressen WHERE ID=%1").arg(id)).toString().isEmpty());
    }
    // A post the server rejects is completed by the fallback statement; an overlong change log
    // loses its oldest entries.
    void mariadbPostingEdges()
    {
        // MariaDB only: the trigger refuses the next UPDATE on Auftrag once, so the first attempt
        // fails and the fallback can pass.
        Fixture f(QStringLiteral("mariadb"));
        f.conn.ExecSQL(QStringLiteral(
            "CREATE TRIGGER auftrag_bu BEFORE UPDATE ON Auftrag FOR EACH ROW BEGIN IF @reject_next = 1 THEN "
            "SET @reject_next = 0; SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'abgelehnt'; END IF; END"));
        TQemTable t;
        t.SetConnection(&f.conn);
        t.SetTableName(QStringLiteral("Auftrag.DB"));
        t.SetIndexName(QStringLiteral("Vorgang"));
        t.Open();
        QVERIFY(t.FindKey({101}));
        const int id = t.Fields(0)->AsInteger();
        f.conn.ExecSQL(QStringLiteral("SET @reject_next = 1"));
        f.log.clear();
        t.Edit();
        t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Fallback"));
        t.Post();
        // The fallback writes the value as a literal and addresses the row by its ID.
        QVERIFY2(f.log.contains(QStringLiteral("UPDATE `Auftrag` SET `Name`='Fallback' WHERE ID=%1").arg(id)),
                 qPrintable(f.log.join('\n')));
        // Post did not throw, but the table still reports that an error happened on the way.
        QVERIFY(t.PostErrorFlag());
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT Name FROM Auftrag WHERE ID=%1").arg(id)).toString(),
                 QStringLiteral("Fallback"));

        // Change log near the limit: the oldest entry goes first.
        QString log = QStringLiteral("01.01.2020 create by  on  #~#");
        // Builds a log just under 60000 characters from numbered entries 00000, 00001 and so on.
        // The next change must push it over the limit.
        for (int i = 0; log.size() < 59990; ++i)
            log += QStringLiteral("\r\n01.01.2020 10:00:00 change by  on  #@#Name:alt%1->neu;#@@#").arg(i, 5, 10, QChar('0'));
        // The long text goes in as a bound value, not spliced into the SQL.
        f.conn.ExecSQL(QStringLiteral("UPDATE Adressen SET Qem_CHANGE_LOG=? WHERE Adressnummer=1002"), {log});
        TQemTable adr;
        adr.SetConnection(&f.conn);
        adr.SetTableName(QStringLiteral("Adressen.DB"));
        adr.Open();
        // Client 7, number 1002 is "Meier", which the appended entry must record as Meier->Meyer.
        QVERIFY(adr.FindKey({7, 1002}));
        adr.Edit();
        adr.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Meyer"));
        adr.Post();
        const QString stored = f.conn.QueryValue(QStringLiteral("SELECT Qem_CHANGE_LOG FROM Adressen WHERE Adressnummer=1002")).toString();
        // Trimming drops whole entries from the front until the new log fits in 60000 characters.
        QVERIFY(stored.size() <= 60000);
        QVERIFY(!stored.contains(QStringLiteral("Name:alt00000->")));
        QVERIFY(stored.contains(QStringLiteral("Name:alt00005->")));  // only the oldest few went
        QVERIFY(stored.endsWith(QStringLiteral("#@#Name:Meier->Meyer;#@@#")));
    }

    // An insert the server rejects is written by the fallback INSERT and its new key read back:
    // MariaDB by the insert token in Qem_dummy, without that column by LAST_INSERT_ID.
    void fallbackInsert_data()
    {
        // Columns: dialect, target table, and a query text that must appear in the log to prove
        // how the new key was read back.
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("keyQuery");
        QTest::newRow("sqlite") << "sqlite" << "Adressen" << "SELECT last_insert_rowid()";
        QTest::newRow("mariadb token") << "mariadb" << "Adressen" << "SELECT * FROM Adressen WHERE Qem_dummy='";
        QTest::newRow("mariadb without token") << "mariadb" << "Kasse" << "SELECT LAST_INSERT_ID()";
    }
    void fallbackInsert()
    {
        QFETCH(QString, dialect);
        QFETCH(QString, tableName);
        QFETCH(QString, keyQuery);
        Fixture f(dialect);
        // Kasse is created by raw SQL, not CreateTable, so it lacks the Qem_dummy column. The key
        // must then come from LAST_INSERT_ID.
        if (tableName == QLatin1String("Kasse"))
            f.conn.ExecSQL(QStringLiteral("CREATE TABLE Kasse (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Mandant INT, Name VARCHAR(40))"));
        auto t = table(f, tableName + QStringLiteral(".DB"));
        t->Open();
        // Armed before mark() so the trigger setup is not part of the inspected log.
        f.rejectNext(tableName, QStringLiteral("INSERT"));
        f.mark();
        t->Append();
        t->FieldByName(QStringLiteral("Mandant"))->SetAsInteger(9);
        t->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Ersatz"));
        t->Post();  // no error for the caller
        QVERIFY(t->PostErrorFlag());
        // The rejected INSERT binds its values, the fallback writes them as literals.
        const QStringList inserts = f.log.filter(f.native(QStringLiteral("INSERT INTO [%1] (").arg(tableName)));
        // Exactly two INSERTs: the rejected one with bound values and the fallback carrying
        // 'Ersatz' as a literal.
        QVERIFY2(inserts.size() == 2 && inserts.last().contains(QLatin1String("'Ersatz'")), qPrintable(f.log.join('\n')));
        QVERIFY2(!f.log.filter(keyQuery).isEmpty(), qPrintable(f.log.join('\n')));
        const int id = f.conn.QueryValue(QStringLiteral("SELECT ID FROM %1 WHERE Name='Ersatz'").arg(tableName)).toInt();
        QVERIFY(id > 0);
        QCOMPARE(t->Fields(0)->AsInteger(), id);
        QCOMPARE(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Ersatz"));
        // After the fallback the row is posted like any other: the key is filled and the state is
        // back to browsing.
        QCOMPARE(t->State(), dsBrowse);
    }

    // The fallback UPDATE of a rejected edit on SQLite (MariaDB: mariadbPostingEdges).
    void fallbackUpdateSqlite()
    {
        Fixture f(QStringLiteral("sqlite"));
        auto t = table(f, QStringLiteral("Auftrag.DB"), QStringLiteral("Vorgang"));
        t->Open();
        // Order 102 is the row named "C".
        QVERIFY(t->FindKey({102}));
        const int id = t->Fields(0)->AsInteger();
        f.rejectNext(QStringLiteral("Auftrag"), QStringLiteral("UPDATE"));
        f.mark();
        t->Edit();
        t->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Ersatz"));
        t->Post();
        // The fallback UPDATE names only the changed column and targets the row by ID.
        QVERIFY2(f.log.contains(QStringLiteral("UPDATE [Auftrag] SET [Name]='Ersatz' WHERE ID=%1").arg(id)), qPrintable(f.log.join('\n')));
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT Name FROM Auftrag WHERE ID=%1").arg(id)).toString(), QStringLiteral("Ersatz"));
        QCOMPARE(t->Fields(0)->AsInteger(), id);
    }

    // A post the server refuses whatever statement carries it: the fallback is tried once, its
    // error reaches the caller, the row stays in editing and nothing is written. Post_self
    // sends the fallback alone, once.
    void fallbackRefusedToo_data()
    {
        // One row per dialect and operation: editing order 101, or appending a new order.
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<bool>("insert");
        for (const char* d : {"sqlite", "mariadb"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 edit").arg(QLatin1String(d)))) << QString::fromLatin1(d) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 insert").arg(QLatin1String(d)))) << QString::fromLatin1(d) << true;
        }
    }
    void fallbackRefusedToo()
    {
        QFETCH(QString, dialect);
        QFETCH(bool, insert);
        Fixture f(dialect);
        const QString op = insert ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
        // Unlike rejectNext, this trigger refuses the value every time, so the fallback is refused
        // as well.
        f.conn.ExecSQL(f.isMaria()
                           ? QStringLiteral("CREATE TRIGGER verbot BEFORE %1 ON Auftrag FOR EACH ROW BEGIN IF NEW.Name = "
                                            "'Verboten' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'verboten'; END IF; END").arg(op)
                           : QStringLiteral("CREATE TRIGGER verbot BEFORE %1 ON Auftrag WHEN NEW.Name = 'Verboten' "
                                            "BEGIN SELECT RAISE(ABORT, 'verboten'); END").arg(op));
        auto t = table(f, QStringLiteral("Auftrag.DB"), QStringLiteral("Vorgang"));
        t->Open();
        QVERIFY(t->FindKey({101}));
        const int id = t->Fields(0)->AsInteger();
        if (insert) {
            t->Append();
            t->FieldByName(QStringLiteral("Mandant"))->SetAsInteger(7);
            t->FieldByName(QStringLiteral("Auftrag"))->SetAsInteger(200);
        } else {
            t->Edit();
        }
        t->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Verboten"));
        // For an insert only the statement head can be matched, because the fallback has no ID;
        // for an update the whole literal statement is known.
        const QString fallback = insert ? f.native(QStringLiteral("INSERT INTO [Auftrag] ("))
                                        : f.native(QStringLiteral("UPDATE [Auftrag] SET [Name]='Verboten' WHERE ID=%1").arg(id));
        // Post and Post_self run on the same unsaved row one after the other. The first failure
        // must leave the row editable for the second attempt.
        for (const bool self : {false, true}) {
            f.mark();
            try {
                self ? t->Post_self() : t->Post();
                QFAIL("a post the server refused was reported as written");
            } catch (const EQemDatabaseError& e) {
                QVERIFY2(e.message().contains(QLatin1String("verboten")), qPrintable(e.message()));
            }
            // Each attempt must send the literal fallback exactly once; mark() clears the log
            // between attempts.
            const QStringList literal = f.log.filter(fallback).filter(QLatin1String("'Verboten'"));
            QVERIFY2(literal.size() == 1, qPrintable(f.log.join('\n')));
            QCOMPARE(t->State(), insert ? dsInsert : dsEdit);
            QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Auftrag WHERE Name='Verboten'")).toInt(), 0);
        }
        // Cancelling discards the refused change; order 101 still carries its original name "B".
        t->Cancel();
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT Name FROM Auftrag WHERE ID=%1").arg(id)).toString(),
                 QStringLiteral("B"));
    }

    // A row another session holds: the post ends within the bound in the German message, the
    // edit stays, and once the other session lets go the same post writes it.
    void lockedRow_data() { dialects_data(); }
    void lockedRow()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        auto t = table(f, QStringLiteral("Auftrag.DB"), QStringLiteral("Vorgang"));
        t->Open();
        QVERIFY(t->FindKey({101}));
        const int id = t->Fields(0)->AsInteger();
        // A second connection, named "other", holds the lock that TQemTable must run into.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(f.conn.Database(), QStringLiteral("other"));
        QVERIFY(other.open());
        {
            QSqlQuery q(other);
            // MariaDB locks just this row. On SQLite an immediate transaction takes the write lock
            // on the whole file.
            if (f.isMaria()) {
                QVERIFY(q.exec(QStringLiteral("START TRANSACTION")));
                QVERIFY(q.exec(QStringLiteral("SELECT * FROM Auftrag WHERE ID=%1 FOR UPDATE").arg(id)));
            } else {
                QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));  // SQLite locks the whole file
            }
            // One second of waiting and one retry keep the test short. The bound below allows
            // generous slack over those two tries.
            t->LockWaitSeconds = 1;
            t->LockRetries = 1;
            t->Edit();
            t->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Gesperrt"));
            QElapsedTimer clock;
            clock.start();
            try {
                t->Post();
                QFAIL("a locked row was reported as written");
            } catch (const EQemDatabaseError& e) {
                // The caller gets the exact message that RowLockedMessage builds for the table
                // name without ".DB".
                QCOMPARE(e.message(), TQemTable::RowLockedMessage(QStringLiteral("Auftrag")));
            }
            QVERIFY2(clock.elapsed() < 20000, "the post waited without bound");  // two tries of a second each
            // The edit survives the failure, so the same Post can be repeated once the lock is
            // gone.
            QCOMPARE(t->State(), dsEdit);
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        }
        // The QSqlDatabase handle is dropped before removeDatabase, so Qt does not find the
        // connection still in use.
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // The retained edit is now written with no further changes to the fields.
        t->Post();
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT Name FROM Auftrag WHERE ID=%1").arg(id)).toString(),
                 QStringLiteral("Gesperrt"));
    }

    // Key entry: GotoKey on the whole key, GotoNearest on a prefix (text) or a lower bound
    // (numbers), FindNearest, GotoCurrent, and key entry on a table under range opening.
    void keyEntry_data() { dialects_data(); }
    void keyEntry()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        auto t = table(f, QStringLiteral("Adressen.DB"));
        t->QemOpenByRange = true;
        t->Open();
        QVERIFY(!t->Active());
        // With range opening, SetKey loads the field list without rows, so the key fields can be
        // assigned.
        t->SetKey();  // reads the fields, no rows
        QCOMPARE(t->State(), dsSetKey);
        t->FieldByName(QStringLiteral("Mandant"))->SetAsInteger(7);
        t->FieldByName(QStringLiteral("Adressnummer"))->SetAsInteger(1003);
        // GotoKey needs every key field and yields only the matching row.
        QVERIFY(t->GotoKey());
        QCOMPARE(t->State(), dsBrowse);
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Meister"));

        // EditKey keeps the key buffer, and both fields are set again.
        t->EditKey();
        t->FieldByName(QStringLiteral("Mandant"))->SetAsInteger(7);
        t->FieldByName(QStringLiteral("Adressnummer"))->SetAsInteger(1003);
        // On numeric keys GotoNearest keeps the first field fixed and uses the last as a lower
        // bound, giving rows 1003 onward for client 7.
        t->GotoNearest();
        QCOMPARE(t->RecordCount(), 3);  // 1003, 1004, 1005
        QCOMPARE(t->FieldByName(QStringLiteral("Adressnummer"))->AsInteger(), 1003);

        t->SetIndexName(QStringLiteral("IX_LName"));
        t->SetKey();
        t->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Mei"));
        // On a text key GotoNearest becomes a prefix LIKE, so "Mei" finds Meier first in name
        // order.
        t->GotoNearest();
        QVERIFY2(t->Debug_CommandText.contains(f.native(QStringLiteral("([Name] LIKE 'Mei%')"))), qPrintable(t->Debug_CommandText));
        QCOMPARE(t->RecordCount(), 2);
        QCOMPARE(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Meier"));

        t->SetIndexName(QString());
        // FindNearest on the default index lands on client 7, number 1001.
        t->FindNearest({7, 1001});
        QCOMPARE(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Müller"));

        auto other = table(f, QStringLiteral("Auftrag.DB"), QStringLiteral("Vorgang"));
        other->Open();
        QVERIFY(other->FindKey({102}));
        auto a = table(f, QStringLiteral("Auftrag.DB"), QStringLiteral("was"));
        a->Open();
        // Moves `a` onto the row current in `other` by comparing the first column. The test
        // expects the index to switch to the primary key.
        a->GotoCurrent(*other);  // by the first column, on the primary key
        QCOMPARE(a->IndexName(), QString());
        QCOMPARE(a->Fields(0)->AsInteger(), other->Fields(0)->AsInteger());
        QCOMPARE(a->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("C"));
    }

    // Refresh: skipped within a second unless machit; back on the same row; a row that left the
    // result gives its neighbour, and with posit the result narrowed to that row.
    void refreshKeepsRow_data() { dialects_data(); }
    void refreshKeepsRow()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        auto t = table(f, QStringLiteral("Auftrag.DB"), QStringLiteral("was"));
        // Resets B into the range (Art 5000) and re-reads. Client 7 over Art 0..10000 holds A then
        // B, so B is row 2.
        const auto onB = [&] {
            f.conn.ExecSQL(QStringLiteral("UPDATE Auftrag SET Art=5000 WHERE Name='B'"));
            t->SetRange({7, 0}, {7, 10000});
            QVERIFY(t->Locate(QStringLiteral("Name"), QStringLiteral("B")));
            QCOMPARE(t->RecNo(), 2);
        };
        onB();
        const QString range = t->CommandText();
        const int idB = t->Fields(0)->AsInteger();
        f.mark();
        // A plain Refresh right after the read sends nothing.
        t->Refresh();
        QCOMPARE(f.takeSent(), 0);
        // The forced refresh re-reads once and stays on the same ID.
        t->Refresh(true);
        QCOMPARE(f.takeSent(), 1);
        QCOMPARE(t->Fields(0)->AsInteger(), idB);

        f.conn.ExecSQL(QStringLiteral("UPDATE Auftrag SET Art=20000 WHERE Name='B'"));  // another user
        // B now lies outside the range, so the refresh settles on its neighbour A, the only row
        // left.
        t->Refresh(true, false);
        QCOMPARE(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("A"));
        QCOMPARE(t->RecordCount(), 1);

        onB();
        f.conn.ExecSQL(QStringLiteral("UPDATE Auftrag SET Art=20000 WHERE Name='B'"));
        // With posit the result is cut to B's row alone, although B no longer matches the range.
        t->Refresh(true, true);
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(t->Fields(0)->AsInteger(), idB);
        // The narrowed statement is temporary; the range statement comes back for later re-reads.
        QCOMPARE(t->CommandText(), range);  // the statement is restored for the next re-read
    }

    // A detail opened by its own key follows its master in key mode (no parameter).
    void detailFollowsMasterByKey_data() { dialects_data(); }
    void detailFollowsMasterByKey()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        auto master = table(f, QStringLiteral("Auftrag.DB"), QStringLiteral("Vorgang"));
        master->Open();
        auto detail = table(f, QStringLiteral("Positionen.DB"), QStringLiteral("Ix_Auftrag"));
        // The detail is first opened by its own range on order 100.
        detail->SetRange({100}, {100});
        QCOMPARE(detail->RecordCount(), 2);
        TQemDataSource source(master.get());
        detail->SetMasterSource(&source);
        detail->SetMasterFields(QStringLiteral("Auftrag"));
        master->Next();
        // In key mode the master value is written into the statement as a literal, so no parameter
        // is created.
        QVERIFY(detail->Parameters().IsEmpty());
        QVERIFY2(detail->Debug_CommandText.contains(f.native(QStringLiteral("([Auftrag]=101)"))), qPrintable(detail->Debug_CommandText));
        QCOMPARE(detail->RecordCount(), 1);
        master->Next();
        QCOMPARE(detail->RecordCount(), 0);
        // Going back to the first master row brings order 100's two positions again.
        master->First();
        QCOMPARE(detail->RecordCount(), 2);
    }

    // Deleting from a joined result: DELETE by the first column of the base table, then the
    // next row is current.
    void joinDelete_data() { dialects_data(); }
    void joinDelete()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        auto t = table(f, QStringLiteral("Positionen.DB"), QStringLiteral("Ix_Auftrag"));
        // A joined SELECT. SQL_SELECT_TABNAME names the base table whose columns the ORDER BY and
        // the DELETE refer to.
        t->SQL_SELECT = QStringLiteral("SELECT Positionen.*, Auftrag.Name FROM Positionen JOIN Auftrag ON Auftrag.Auftrag = Positionen.Auftrag");
        t->SQL_SELECT_TABNAME = QStringLiteral("Positionen");
        t->Open();
        // Index columns are qualified with the base table so the join's Auftrag column is not
        // ambiguous.
        QVERIFY2(t->Debug_CommandText.endsWith(f.native(QStringLiteral(" ORDER BY [Positionen].[Auftrag],[Positionen].[Position]"))),
                 qPrintable(t->Debug_CommandText));
        QCOMPARE(t->RecordCount(), 3);
        const int first = t->Fields(0)->AsInteger();
        t->Next();
        const int second = t->Fields(0)->AsInteger();
        t->First();
        f.mark();
        t->Delete();
        // The DELETE goes to the base table only, keyed by its first column ID.
        QVERIFY2(f.log.contains(QStringLiteral("DELETE FROM Positionen WHERE ID=%1").arg(first)), qPrintable(f.log.join('\n')));
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Positionen WHERE ID=%1").arg(first)).toInt(), 0);
        QCOMPARE(t->RecordCount(), 2);
        // After the delete, the row that was second becomes current.
        QCOMPARE(t->Fields(0)->AsInteger(), second);
    }

    // A joined result whose base table is keyed by a text: the DELETE names the key as a text
    // literal, so a key that reads like SQL removes its own row and no other.
    void joinDeleteTextKey_data() { dialects_data(); }
    void joinDeleteTextKey()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        // Lager's first column is a text key. Codes sort as "0 OR 1=1", "B's", "C", so the
        // SQL-like code is first.
        f.create(QStringLiteral("Lager.DB"), {{"Code", ftString, 20}, {"Auftrag", ftInteger, 0}},
                 {{"DEFAULT", "Code", false}});
        for (const char* row : {"('0 OR 1=1',100)", "('B''s',100)", "('C',101)"})
            f.conn.ExecSQL(QStringLiteral("INSERT INTO Lager (Code,Auftrag) VALUES ") + QString::fromLatin1(row));
        auto t = table(f, QStringLiteral("Lager.DB"));
        t->SQL_SELECT = QStringLiteral("SELECT Lager.*, Auftrag.Name FROM Lager JOIN Auftrag ON Auftrag.Auftrag = Lager.Auftrag");
        t->Open();
        QCOMPARE(t->RecordCount(), 3);
        QCOMPARE(t->Fields(0)->AsString(), QStringLiteral("0 OR 1=1"));
        f.mark();
        t->Delete();
        // The key is written as a quoted literal, so only that one row goes.
        QVERIFY2(f.log.contains(QStringLiteral("DELETE FROM Lager WHERE Code='0 OR 1=1'")), qPrintable(f.log.join('\n')));
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Lager")).toInt(), 2);
        QCOMPARE(t->Fields(0)->AsString(), QStringLiteral("B's"));
        // "B's" holds a quote, which the DELETE must escape to remove exactly this row.
        t->Delete();
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Lager")).toInt(), 1);
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT Code FROM Lager")).toString(), QStringLiteral("C"));
    }

    // Dates in a range (the key list names a date column, so German texts and QDate values are
    // written as the server's date literals), and an empty value on a numeric key as IS NULL.
    void dateRange_data() { dialects_data(); }
    void dateRange()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        // Four dated rows for client 7 and one with a NULL client, for the IS NULL case.
        f.create(QStringLiteral("Kassenbuch.DB"), {{"ID", ftAutoInc, 0}, {"Mandant", ftInteger, 0}, {"Datum", ftDate, 0}},
                 {{"Zeitraum", "Mandant;Datum", false}});
        for (const char* row : {"(7,'2026-11-30')", "(7,'2026-12-01')", "(7,'2026-12-31')", "(7,'2027-01-01')", "(NULL,'2026-12-05')"})
            f.conn.ExecSQL(QStringLiteral("INSERT INTO Kassenbuch (Mandant,Datum) VALUES ") + QString::fromLatin1(row));
        auto t = table(f, QStringLiteral("Kassenbuch.DB"), QStringLiteral("Zeitraum"));
        // German dd.MM.yyyy texts become ISO literals: 12-01 and 12-31 match, while 11-30 and
        // 2027-01-01 do not.
        t->SetRange({7, QStringLiteral("01.12.2026")}, {7, QStringLiteral("31.12.2026")});
        QVERIFY2(t->Debug_CommandText.contains(f.native(QStringLiteral("([Datum] BETWEEN '2026-12-01' AND '2026-12-31')"))),
                 qPrintable(t->Debug_CommandText));
        QCOMPARE(t->RecordCount(), 2);
        QCOMPARE(t->FieldByName(QStringLiteral("Datum"))->AsDateTime().date(), QDate(2026, 12, 1));
        // QDate bounds give the same literal form; 11-30 and 12-01 are both inside.
        t->SetRange({7, QDate(2026, 11, 30)}, {7, QDate(2026, 12, 1)});
        QCOMPARE(t->RecordCount(), 2);
        // An empty value on the numeric Mandant key becomes IS NULL, which only the 12-05 row
        // matches.
        t->SetRange({QString()}, {QString()});
        QVERIFY2(t->Debug_CommandText.contains(f.native(QStringLiteral("([Mandant] IS NULL)"))), qPrintable(t->Debug_CommandText));
        QCOMPARE(t->RecordCount(), 1);
    }

    // The restrictions of SetRange executed: SQL_WHERE combined or replacing, SQL_ARTIN,
    // NoMandant, word searches with "*" (all words) and "~" (any word), MariaDB's full-text
    // MATCH for SQL_FULLTEXT columns, and the row limit.
    void restrictions_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("artIn");
        QTest::addColumn<bool>("noMandant");
        QTest::addColumn<bool>("fulltext");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QVariantList>("starts");
        QTest::addColumn<QVariantList>("ends");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<int>("count");
        // The shared range for the Auftrag rows: client 7, Art 0..10000, which alone gives A and
        // B.
        const QVariantList s7{7, 0}, e7{7, 10000};
        const QString k127(QChar(0x7F));
        for (const char* d : {"sqlite", "mariadb"}) {
            const QString dialect = QString::fromLatin1(d);
            const auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(dialect + QLatin1Char(' ') + QLatin1String(name))); };
            // Name<>'A' is ANDed with the range and leaves only B.
            row("where combined") << dialect << "Auftrag" << "was" << "Name<>'A'" << "" << false << false << 0 << s7 << e7
                                  << "WHERE (Name<>'A') AND (([Mandant]=7) AND ([Art] BETWEEN 0 AND 10000))" << 1;
            // A leading "<<" makes SQL_WHERE replace the range; only D matches, and it is client
            // 8.
            row("where replaces") << dialect << "Auftrag" << "was" << "<<Name='D'" << "" << false << false << 0 << s7 << e7
                                  << "WHERE (Name='D') ORDER BY" << 1;
            // SQL_ARTIN turns the Art condition into an IN list: client 7 with Art 1 and 20000
            // gives A and C.
            row("art in") << dialect << "Auftrag" << "was" << "" << "1,20000" << false << false << 0 << QVariantList{7, 1}
                          << QVariantList{7, 1} << "([Art] IN (1,20000) )" << 2;
            // NoMandant drops the client condition, so Art 0..10000 now also takes client 8's
            // order D: 3 rows.
            row("no mandant") << dialect << "Auftrag" << "was" << "" << "" << true << false << 0 << s7 << e7
                              << "WHERE ([Art] BETWEEN 0 AND 10000) ORDER BY" << 3;
            row("row limit") << dialect << "Auftrag" << "was" << "" << "" << false << false << 1 << s7 << e7 << " LIMIT 1" << 1;
            // "*" splits into words that must all appear. "Mei" and "ter" match Meister only.
            row("all words") << dialect << "Adressen" << "IX_LName" << "" << "" << false << false << 0 << QVariantList{""}
                             << QVariantList{"Mei*ter" + k127} << "(([Name] LIKE '%Mei%') AND ([Name] LIKE '%ter%'))" << 1;
            // "~" splits into alternatives; Schmidt or Meier gives 2 rows.
            row("any word") << dialect << "Adressen" << "IX_LName" << "" << "" << false << false << 0 << QVariantList{""}
                            << QVariantList{"Schmidt~Meier" + k127} << "(([Name] LIKE '%Schmidt%') OR ([Name] LIKE '%Meier%'))" << 2;
        }
        // MariaDB only. Columns in SQL_FULLTEXT use MATCH in boolean mode with each word required.
        QTest::newRow("mariadb fulltext") << "mariadb" << "Adressen" << "IX_LName" << "" << "" << false << true << 0
                                          << QVariantList{""} << QVariantList{"Meister*" + k127}
                                          << "MATCH(`Name`) AGAINST(' +Meister' IN BOOLEAN MODE)" << 1;
    }
    void restrictions()
    {
        QFETCH(QString, dialect);
        QFETCH(QString, tableName);
        QFETCH(QString, index);
        QFETCH(bool, fulltext);
        Fixture f(dialect);
        // MATCH ... AGAINST needs a full-text index on the column, or the server refuses the
        // query.
        if (fulltext)
            f.conn.ExecSQL(QStringLiteral("CREATE FULLTEXT INDEX Volltext ON Adressen (Name)"));
        auto t = table(f, tableName + QStringLiteral(".DB"), index);
        QFETCH(QString, where);
        QFETCH(QString, artIn);
        QFETCH(bool, noMandant);
        QFETCH(int, limit);
        t->SQL_WHERE = where;
        t->SQL_ARTIN = artIn;
        t->NoMandant = noMandant;
        t->SetMaxRecords(limit);
        if (fulltext)
            t->SQL_FULLTEXT = QStringList{QStringLiteral("name")};
        QFETCH(QVariantList, starts);
        QFETCH(QVariantList, ends);
        t->SetRange(starts, ends);
        QFETCH(QString, fragment);
        QVERIFY2(t->Debug_CommandText.contains(f.native(fragment)), qPrintable(t->Debug_CommandText));
        QTEST(t->RecordCount(), "count");
    }

    // A key that SQL_WHERE hides is searched once more without it.
    void findKeyBeyondWhere_data() { dialects_data(); }
    void findKeyBeyondWhere()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        auto t = table(f, QStringLiteral("Auftrag.DB"), QStringLiteral("Vorgang"));
        // Client 8 hides order 101, which belongs to client 7.
        t->SQL_WHERE = QStringLiteral("Mandant=8");
        QVERIFY(t->FindKey({101}));
        QCOMPARE(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("B"));
        // The second search without the WHERE must not leave SQL_WHERE cleared.
        QCOMPARE(t->SQL_WHERE, QStringLiteral("Mandant=8"));  // restored for the next search
        QVERIFY(!t->FindKey({999}));
    }

    // A re-read that fails (the table went away) logs "Requery Fehler: " and does not raise.
    void requeryFailureLogged_data() { dialects_data(); }
    void requeryFailureLogged()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        QTemporaryDir programDir;
        const QByteArray previous = qgetenv("QEM_PROGRAM_DIR");
        // For the rest of the test, QEM_PROGRAM_DIR points at a temporary directory. The scope
        // guard restores the previous value on any exit, including a failed check.
        qputenv("QEM_PROGRAM_DIR", programDir.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("QEM_PROGRAM_DIR", previous); });
        auto t = table(f, QStringLiteral("Positionen.DB"), QStringLiteral("Ix_Auftrag"));
        // The component name is what the log line names, not the table name.
        t->SetName(QStringLiteral("TbL_Positionen"));
        t->Open();
        QVERIFY(t->RequeryLogged());
        f.conn.ExecSQL(QStringLiteral("DROP TABLE Positionen"));
        // The re-read of a dropped table reports failure through the return value instead of
        // throwing.
        QVERIFY(!t->RequeryLogged());
        QFile log(sqlErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("Requery Fehler: TbL_Positionen; ")), qPrintable(text));
        // The logged line also carries the statement that failed.
        QVERIFY(text.contains(t->CommandText()));
    }

    // SetFilter reads the German truth words WAHR and FALSCH in any case.
    void germanFilterWords_data() { dialects_data(); }
    void germanFilterWords()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        f.create(QStringLiteral("Zahlung.DB"), {{"ID", ftAutoInc, 0}, {"Fibu", ftBoolean, 0}}, {});
        for (const char* row : {"(1)", "(0)", "(1)"})
            f.conn.ExecSQL(QStringLiteral("INSERT INTO Zahlung (Fibu) VALUES ") + QString::fromLatin1(row));
        auto t = table(f, QStringLiteral("Zahlung.DB"));
        t->Open();
        t->SetFilter(QStringLiteral("Fibu = Wahr"));
        // The German truth word is stored as TRUE, whatever case it was written in.
        QCOMPARE(t->Filter(), QStringLiteral("Fibu = TRUE"));
        t->SetFiltered(true);
        // Rows 1 and 3 have Fibu set.
        QCOMPARE(t->RecordCount(), 2);
        t->SetFilter(QStringLiteral("fibu = falsch"));
        QCOMPARE(t->RecordCount(), 1);
    }

    // The table statements executed: AddIndex (a "-" in the name becomes "_"), DeleteIndex,
    // EmptyTable, RenameTable, DeleteTable, Exists and GetOwner outside SQL Server.
    void tableStatementsExecuted_data() { dialects_data(); }
    void tableStatementsExecuted()
    {
        QFETCH(QString, dialect);
        Fixture f(dialect);
        auto t = table(f, QStringLiteral("Positionen.DB"));
        QVERIFY(t->Exists());
        // The name is returned unchanged outside SQL Server.
        QCOMPARE(t->GetOwner(QStringLiteral("[Positionen]")), QStringLiteral("[Positionen]"));
        t->AddIndex(QStringLiteral("Nach-Position"), QStringLiteral("Position"));
        // The index is found under the underscore name produced from "Nach-Position".
        t->SetIndexName(QStringLiteral("Nach_Position"));
        QCOMPARE(t->IndexFieldList(), QStringLiteral("Position"));
        t->DeleteIndex(QStringLiteral("Nach_Position"));
        // Once deleted, the index can no longer be resolved.
        QVERIFY_THROWS_EXCEPTION(EQemDatabaseError, t->IndexFieldList());
        t->SetIndexName(QString());
        t->Open();
        t->EmptyTable();
        QVERIFY(t->IsEmpty());
        QCOMPARE(f.conn.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Positionen")).toInt(), 0);
        // After renaming, this object no longer finds a table under its old name.
        t->RenameTable(QStringLiteral("PositionenAlt.DB"));
        QVERIFY(!t->Exists());
        auto renamed = table(f, QStringLiteral("PositionenAlt.DB"));
        QVERIFY(renamed->Exists());
        renamed->DeleteTable();
        QVERIFY(!renamed->Exists());
    }

    // A key search the server keeps refusing ends after its 20 attempts with the table name,
    // the statement and the server's message.
    void gotoKeyGivesUp()
    {
        Fixture f(QStringLiteral("sqlite"));
        // Fehlt does not exist, so every attempt fails.
        auto t = table(f, QStringLiteral("Fehlt.DB"));
        f.mark();
        try {
            t->GotoKeyValues({1});
            QFAIL("a key search on a missing table reported success");
        } catch (const EQemDatabaseError& e) {
            const QStringList lines = e.message().split(QLatin1Char('\n'));
            QCOMPARE(lines.value(0), QStringLiteral("Fehlt"));
            // With no definitions for the missing table, the key column name is empty, leaving
            // "WHERE  = 1".
            QCOMPARE(lines.value(1), QStringLiteral("SELECT * FROM Fehlt WHERE  = 1"));
            QVERIFY2(lines.value(2).startsWith(QLatin1String("Open Fehler: ")), qPrintable(e.message()));
        }
        // 20 attempts, each an open with recovery, which sends the statement a second time.
        QCOMPARE(f.log.filter(QStringLiteral("SELECT * FROM Fehlt")).size(), 40);
    }
};

// Runs the tests with a QCoreApplication only, no GUI.
QTEST_GUILESS_MAIN(TstTQemTable)
#include "tst_tqemtable.moc"
