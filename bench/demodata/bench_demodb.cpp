// Time to write a benchmark database of 100,000 documents with 5 positions each
// (target: under a minute), on SQLite and on MariaDB. Without FIBU_TEST_MARIADB the benchmark
// starts its own MariaDB server on 127.0.0.1 and stops it afterwards.
//   bench_demodb [documents] [positions]
#include "demodata/benchgenerator.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Passes when the elapsed time is under 60,000 ms. The position and payment counts come from the
// generator's result.
void report(const char* dialect, const BenchOptions& o, qint64 ms, const BenchErgebnis& e)
{
    std::printf("%-8s %d Vorgänge x %d Positionen: %lld ms (%lld Positionen, %lld Zahlungen) -> %s\n",
                dialect, o.belege, o.positionen, static_cast<long long>(ms),
                static_cast<long long>(e.positionen), static_cast<long long>(e.zahlungen),
                ms < 60000 ? "unter einer Minute" : "ZU LANGSAM");
    std::fflush(stdout);
}

bool run(const char* dialect, QSqlDatabase db, const BenchOptions& o)
{
    QElapsedTimer t;
    t.start();
    QString error;
    BenchErgebnis e;
    if (!BenchGenerator::generate(db, o, &error, &e)) {
        std::printf("%-8s Fehler: %s\n", dialect, qPrintable(error));
        return false;
    }
    report(dialect, o, t.elapsed(), e);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchOptions o;
    // Without arguments the run uses 100,000 documents with 5 positions. A non-numeric argument
    // becomes 0.
    o.belege = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    o.positionen = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    bool ok = true;
    {
        QTemporaryDir dir;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.sqlite")));
        // run happens only when open succeeded. "&& ok" keeps any earlier failure.
        ok = db.open() && run("SQLite", db, o) && ok;
        db.close();
    }
    // Called after the block, once db is out of scope and the temporary directory is gone.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));

    testsupport::OwnMariaDb server(QStringLiteral("bench"));
    if (!testsupport::TestMariaDb::available()) {
        std::printf("MariaDB  kein Testserver verfügbar\n");
        // Without a server, only the SQLite result decides the exit status.
        return ok ? 0 : 1;
    }
    testsupport::TestMariaDb maria(QStringLiteral("bench"));
    if (!maria.isValid()) {
        std::printf("MariaDB  %s\n", qPrintable(maria.errorText()));
        return 1;
    }
    ok = run("MariaDB", maria.raw(), o) && ok;
    return ok ? 0 : 1;
}
