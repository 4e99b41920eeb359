// Cost of the dataset layer over plain Qt SQL:
//   1. opening a 100,000-row result into the client cursor, against Qt SQL fetching the same rows
//      (MariaDB and SQLite); target at most 2x;
//   2. a query round trip (open, read, close of a one-row SELECT) on MariaDB over loopback,
//      against the same statement through Qt SQL; target at most 1.5x.
// MariaDB: the server named by FIBU_TEST_MARIADB (host:port), else one started for the run on
// 127.0.0.1 and stopped afterwards.

#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemquery.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// fill inserts rowCount / 1000 blocks of 1000 rows each, so only whole thousands of rows are
// created.
constexpr int rowCount = 100000;
constexpr int roundTrips = 2000;

// Returns the fastest of runs wall times in milliseconds (nanoseconds / 1e6). The first run always
// replaces the 1e30 start value.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Creates the same table in MySQL or SQLite syntax, then inserts 100 multi-row statements of 1000
// rows in one transaction. For example, row 13 gets 'Kunde 13', 'Ort 13', 16.25, '2024-02-14',
// account 8413 and Aktiv 1.
bool fill(QSqlDatabase db, bool mysql)
{
    QSqlQuery q(db);
    const QString create = mysql
        ? QStringLiteral("CREATE TABLE Bench (ID INT NOT NULL PRIMARY KEY, Name VARCHAR(40), Ort VARCHAR(40), Betrag DOUBLE,"
                         " Datum DATE, Konto INT, Aktiv TINYINT(1), Text VARCHAR(60))")
        : QStringLiteral("CREATE TABLE Bench (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Ort VARCHAR(40), Betrag REAL,"
                         " Datum DATE, Konto INTEGER, Aktiv BOOLEAN, Text VARCHAR(60))");
    if (!q.exec(create))
        return false;
    // The result of transaction() is not checked. The caller learns of failure only through the
    // commit result or a failing INSERT.
    db.transaction();
    for (int block = 0; block < rowCount / 1000; ++block) {
        QStringList values;
        for (int i = block * 1000; i < (block + 1) * 1000; ++i)
            values << QStringLiteral("(%1,'Kunde %1','Ort %2',%3,'2024-%4-%5',%6,%7,'Buchungstext Nummer %1')")
                          .arg(i).arg(i % 97).arg(i * 1.25).arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                          .arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(8400 + i % 50).arg(i % 2);
        if (!q.exec(QStringLiteral("INSERT INTO Bench VALUES ") + values.join(QLatin1Char(','))))
            return false;
    }
    return db.commit();
}

// Forward-only, so Qt need not keep the rows it has passed. Every column of every row is read and
// non-null values are counted; the count feeds the caller's sink so the reads have a visible
// result.
qint64 rawFetch(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(sql);
    qint64 n = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            n += q.value(i).isNull() ? 0 : 1;
    }
    return n;
}

// Each layer run first closes and then reopens the query, so every measured run is a complete open
// of all rows. This matches the raw side, which builds a fresh QSqlQuery each time.
void compareOpen(const char* label, TQemConnection& conn)
{
    const QString sql = QStringLiteral("SELECT * FROM Bench ORDER BY ID");
    qint64 sink = 0;
    // The raw side uses conn.Database(), the same connection the TQemQuery works on, so both sides
    // read from the same session.
    const double raw = bestOf(3, [&] { sink += rawFetch(conn.Database(), sql); });
    TQemQuery query;
    query.SetConnection(&conn);
    query.SetSQL(sql);
    const double layer = bestOf(3, [&] {
        query.Close();
        query.Open();
        sink += query.RecordCount();
    });
    // The ratio is layer / raw. The target is only printed, and " !" marks a sink of 0, meaning no
    // rows were read.
    std::printf("%s: open of %d rows: Qt SQL %.1f ms, TQemQuery %.1f ms, ratio %.2f (target <= 2.0)%s\n", label, rowCount, raw,
                layer, layer / raw, sink == 0 ? " !" : "");
}

// The IDs are i * 37 % rowCount. For i from 0 to 1999 that runs from 0 to 73963 in steps of 37, so
// each one is distinct and each exists.
void compareRoundTrip(TQemConnection& conn)
{
    qint64 sink = 0;
    const double raw = bestOf(3, [&] {
        for (int i = 0; i < roundTrips; ++i) {
            QSqlQuery q(conn.Database());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM Bench WHERE ID=%1").arg(i * 37 % rowCount));
            if (q.next())
                sink += q.value(1).toString().size();
        }
    });
    TQemQuery query;
    query.SetConnection(&conn);
    const double layer = bestOf(3, [&] {
        for (int i = 0; i < roundTrips; ++i) {
            query.SetSQL(QStringLiteral("SELECT * FROM Bench WHERE ID=%1").arg(i * 37 % rowCount));
            query.Open();
            // The "Name" field is the same column the raw side reads by position 1.
            sink += query.FieldByName(QStringLiteral("Name"))->AsString().size();
            query.Close();
        }
    });
    std::printf("MariaDB: %d round trips: Qt SQL %.1f ms (%.1f us each), TQemQuery %.1f ms (%.1f us each), ratio %.2f (target <= 1.5)%s\n",
                roundTrips, raw, raw * 1000 / roundTrips, layer, layer * 1000 / roundTrips, layer / raw, sink == 0 ? " !" : "");
}

// OwnMariaDb lives for the whole function. Per the header comment, it starts a server when
// FIBU_TEST_MARIADB is not set, and available() then tells whether one can be reached.
void benchMariaDb()
{
    testsupport::OwnMariaDb server(QStringLiteral("bench-core"));
    if (!testsupport::TestMariaDb::available()) {
        std::printf("MariaDB: test server could not be started, skipped\n");
        return;
    }
    {
        // The inner block ends the database and the connection before server is destroyed at the
        // end of the function.
        testsupport::TestMariaDb db(QStringLiteral("bench"));
        if (!db.isValid() || !fill(db.raw(), true)) {
            std::printf("MariaDB: no database (%s), skipped\n", qPrintable(db.errorText()));
        } else {
            TQemConnection conn;
            conn.SetConnectionString(db.connectionString());
            conn.Open();
            compareOpen("MariaDB", conn);
            compareRoundTrip(conn);
        }
    }
}

void benchSqlite()
{
    QTemporaryDir dir;
    TQemConnection conn;
    // dir is declared before conn, so the connection is destroyed before the temporary directory
    // and its file are removed.
    conn.SetConnectionString(testsupport::newSqliteConnection(dir.filePath(QStringLiteral("bench.sqlite"))));
    conn.Open();
    if (!fill(conn.Database(), false)) {
        std::printf("SQLite: could not fill the table, skipped\n");
        return;
    }
    compareOpen("SQLite", conn);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchSqlite();
    // A non-empty FIBU_BENCH_SQLITE_ONLY skips the MariaDB part.
    if (qEnvironmentVariableIsEmpty("FIBU_BENCH_SQLITE_ONLY"))
        benchMariaDb();
    // The exit status is always 0, since both targets are only printed.
    return 0;
}
