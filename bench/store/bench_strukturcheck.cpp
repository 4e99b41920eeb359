// Rebuild of a journal with 1,000,000 bookings by the structure check after the template
// gained a field. Target: at most 15 s.

#include "store/feedback.h"
#include "store/strukturcheck.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Example, with keys numbered from 1 in insert order: 1,110,000 rows are inserted, 100,909
// multiples of 11 are deleted, then 9,091 remaining keys above 1,100,000 are deleted, which leaves
// exactly 1,000,000.
constexpr int Buchungen = 1000000;

// The database and query live in the inner block so that neither exists any more when
// removeDatabase drops the named connection, as Qt requires.
bool journalFuellen(const QString& datei)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(datei);
        // Each later step runs only while ok is still true, so the first failure stops the chain.
        ok = db.open();
        QSqlQuery q(db);
        // Keys 1 .. 1,100,000 with every eleventh deleted, and the last 10,000 deleted: gaps and
        // a counter above the largest key.
        const QString fuellen = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Buchungen (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto, USTBetrag,"
            " USTSollKonto, USTHabenKonto, MwSt, MwStPro, Export, PrgNr, Mandant, Auftrag, Adresse, ValutaDatum) "
            "SELECT i / 3, date('2020-01-01', '+' || (i % 1500) || ' days'), 10000 + i % 5000, 8400,"
            " 'Rechnung ' || i || ' Kunde ' || (10000 + i % 5000), round(119.0 + i % 1000, 2), 100.0 + i % 1000, 19.0,"
            " 0, 1776, 1, 0.19, i % 2, 3, 1, i / 3, i % 5000, date('2020-01-31', '+' || (i % 1500) || ' days') FROM n");
        // One transaction for the whole fill and both deletions keeps SQLite from committing each
        // of the million rows on its own.
        ok = ok && q.exec(QStringLiteral("BEGIN"));
        // The count is Buchungen + Buchungen / 10 + 10000 = 1,110,000 rows; BuchNr is not in the
        // column list, so the database assigns it.
        ok = ok && q.exec(fuellen.arg(Buchungen + Buchungen / 10 + 10000));
        ok = ok && q.exec(QStringLiteral("DELETE FROM Buchungen WHERE BuchNr % 11 = 0"));
        ok = ok && q.exec(QStringLiteral("DELETE FROM Buchungen WHERE BuchNr > (SELECT MAX(BuchNr) - 10000 FROM Buchungen)"));
        ok = ok && q.exec(QStringLiteral("COMMIT"));
        // The message shows the last error held by the query.
        if (!ok)
            std::fprintf(stderr, "journal: %s\n", qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return ok;
}

bool vorlageErweitern(const testsupport::TempProgramDir& dir)
{
    QFile ddl(dir.filePath(QStringLiteral("DateVdb/Buchungen.sql")));
    if (!ddl.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = ddl.readAll();
    ddl.close();
    // The match is exact, down to the two spaces and the newline, and the new column Notiz becomes
    // the last one.
    text.replace("  ValutaDatum DATE\n", "  ValutaDatum DATE,\n  Notiz VARCHAR(40)\n");
    // One version above the shipped one.
    QFile version(dir.filePath(QStringLiteral("DateVdb/version.xxl")));
    // The current version is read before the file is opened with Truncate below; opened the other
    // way round, the number would already be gone when it is read.
    const QByteArray naechste = "SHOP_DBV=" + QByteArray::number(StrukturCheck::VersionLesen(version.fileName()) + 1) + "\r\n";
    // Short-circuit order: the version file is rewritten only after the whole new DDL has been
    // written, and a short write counts as failure.
    return ddl.open(QIODevice::WriteOnly | QIODevice::Truncate) && ddl.write(text) == text.size()
           && version.open(QIODevice::WriteOnly | QIODevice::Truncate) && version.write(naechste) > 0;
}

// Prints the time of each step of the check to standard error.
class Schritte : public Feedback {
public:
    // Only a reference to the timer is kept, so the timer must outlive this object; main declares
    // the timer first.
    explicit Schritte(const QElapsedTimer& uhr) : uhr_(uhr) {}
    void setStatus(const QString& text) override
    {
        // Example: 1234 ms elapsed prints "   1.23 s" followed by the step's text.
        std::fprintf(stderr, "  %7.2f s  %s\n", uhr_.elapsed() / 1000.0, qPrintable(text));
    }

private:
    const QElapsedTimer& uhr_;
};

}  // namespace

// The first check runs with no feedback and untimed to build the database from the shipped
// template; then the journal is filled, the template is extended, and only the second check is
// timed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::TempProgramDir dir;
    // The order matters: the first check must create the Buchungen table before journalFuellen can
    // insert into it; || stops at the first failing step.
    if (!StrukturCheck(dir.path(), nullptr).Check_Version()
        || !journalFuellen(dir.filePath(QStringLiteral("DateVDaten/DateV.sqlite"))) || !vorlageErweitern(dir)) {
        std::fprintf(stderr, "bench_strukturcheck: set-up failed\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    Schritte schritte(timer);
    // The timer starts before the check object is constructed, so the constructor's cost counts
    // toward the measured time.
    StrukturCheck check(dir.path(), &schritte);
    const bool ok = check.Check_Version();
    const double sekunden = timer.elapsed() / 1000.0;
    std::printf("structure-check rebuild of a journal with %d bookings: %.2f s (target <= 15 s)%s\n", Buchungen,
                sekunden, ok ? "" : " FAILED");
    // The exit code is 0 only when the check succeeded within the target: 15.00 s passes, 15.01 s
    // fails.
    return ok && sekunden <= 15.0 ? 0 : 1;
}
