// Speed of the exports on a large journal, each beside its floor (bench/export/exportboden.h,
// the same work with plain C statements) measured in the same run, printed as RATIO lines
// (best project run / best floor run; target: at most 1.5 each, peak memory below 150 MB):
//   EXTF booking batch of 1,000,000 bookings referring to 250,000 orders in MariaDB, with the
//   export marks (target: at most 10 s); right after it the same journal as KNE and as OBE
//   files with the marks, each after its own floor; then the plain text export of the same
//   journal (target: at most 5 s). The journal is the shipped template on SQLite. Without
//   FIBU_TEST_MARIADB the benchmark starts its own MariaDB server on 127.0.0.1.
//   Each export runs three times on the same data (marks reset in between); the EXTF runs also
//   print the time per phase of the booking loop.
//   bench_export [bookings] [orders] [runs]

#include "dataaccess/tqemconnection.h"
#include "demodata/wawischema.h"
#include "export/ascexport.h"
#include "export/datevsatzexport.h"
#include "export/extfexport.h"
#include "export/wawinachschlag.h"
#include "store/feedback.h"
#include "testsupport.h"
#include "../benchverhaeltnis.h"
#include "../spitzenspeicher.h"
#include "exportboden.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// On failure, prints the error and the first 200 characters of the statement.
bool exec(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::printf("Fehler: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql.left(200)));
    return false;
}

// The journal from the shipped template, filled with bookings of 2024, four per order.
bool journalFuellen(QSqlDatabase& db, int buchungen, int auftraege)
{
    // The template's lines starting with "--" are dropped. The remaining text is split on ';' and
    // each non-empty statement is run.
    QFile ddl(testsupport::sourceDir() + QStringLiteral("/resources/DateVdb/Buchungen.sql"));
    if (!ddl.open(QIODevice::ReadOnly)) {
        std::printf("Vorlage Buchungen.sql fehlt\n");
        return false;
    }
    QSqlQuery q(db);
    // Goes through exec, so a failure here is printed but does not stop the fill.
    exec(q, QStringLiteral("PRAGMA synchronous=OFF"));
    QString text;
    for (const QString& line : QString::fromUtf8(ddl.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            text += line + QLatin1Char('\n');
    for (const QString& statement : text.split(QLatin1Char(';')))
        if (!statement.trimmed().isEmpty() && !exec(q, statement))
            return false;
    db.transaction();
    // Export is always 0 (unmarked), PrgNr 3 and Mandant 1. The remaining columns are bound per
    // booking, in the order of the addBindValue calls.
    q.prepare(QStringLiteral("INSERT INTO Buchungen (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto, "
                             "USTBetrag, Export, PrgNr, Mandant, Auftrag, Kostenstelle1) VALUES (?,?,?,?,?,?,?,?,0,3,1,?,?)"));
    const QDate start(2024, 1, 1);
    for (int i = 0; i < buchungen; ++i) {
        // Four consecutive bookings share one order: i = 0..3 give order 1 and i = 4 gives order
        // 2. With the defaults, 1,000,000 / 4 = 250,000 means each order is used exactly once.
        const int auftrag = 1 + (i / 4) % auftraege;
        // Every seventh booking has a gross amount of 0; the others get 10 + (i % 1000) * 1.19, so
        // i = 1 gives 11.19.
        const double brutto = (i % 7 == 0) ? 0.0 : 10.0 + (i % 1000) * 1.19;
        q.addBindValue(10000 + i / 4);
        // Dates are spread over the 366 days of 2024 using 64-bit arithmetic. The last booking
        // lands on day 365, which is 2024-12-31.
        q.addBindValue(start.addDays((i * 366LL) / buchungen));
        // The first booking of an order debits the customer account 10000 + order % 5000 and
        // credits 8400. The other three debit 1200 and credit that same account; for example,
        // order 5001 uses 10001.
        q.addBindValue(i % 4 == 0 ? 10000 + auftrag % 5000 : 1200);
        q.addBindValue(i % 4 == 0 ? 8400 : 10000 + auftrag % 5000);
        q.addBindValue(QStringLiteral("RE %1 Kunde \"%2\"").arg(auftrag).arg(auftrag % 5000));
        q.addBindValue(brutto);
        q.addBindValue(brutto / 1.19);
        q.addBindValue(brutto - brutto / 1.19);
        q.addBindValue(auftrag);
        // Every third booking gets cost centre 17; the others get NULL.
        q.addBindValue(i % 3 == 0 ? QVariant(17) : QVariant());
        if (!q.exec()) {
            std::printf("Fehler: %s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return db.commit();
}

// Creates only the Auftrag and Adressen tables and inserts orders in batches of 1000. For example,
// order 20 gets address 21, ShopID 'S20', tax 3 and factor '1.1', and Abgeschlossen 0.
bool auftraegeFuellen(QSqlDatabase db, int auftraege)
{
    QString error;
    WawiSchemaOptions schema;
    schema.nurTabellen = {QStringLiteral("Auftrag"), QStringLiteral("Adressen")};
    if (!WawiSchema::create(db, schema, &error)) {
        std::printf("Fehler: %s\n", qPrintable(error));
        return false;
    }
    QSqlQuery q(db);
    db.transaction();
    for (int start = 1; start <= auftraege; start += 1000) {
        QStringList rows;
        for (int a = start; a < start + 1000 && a <= auftraege; ++a)
            rows << QStringLiteral("(%1,1,4,%2,'%1','AN%1','S%3','2024-03-01',%4,10,14,%5,%6)")
                        .arg(a).arg(1 + a % 5000).arg(a % 97).arg(a % 20 == 0 ? 3 : 0)
                        .arg(a % 10 == 0 ? QStringLiteral("1.1") : QStringLiteral("1")).arg(a % 2);
        if (!exec(q, QStringLiteral("INSERT INTO Auftrag (Auftrag, Mandant, Art, Adresse1, Vorgangsnummer, Auftragsnummer, "
                                    "ShopID, Vorgangsdatum, Steuer, Tage1, Tage3, Faktor, Abgeschlossen) VALUES ")
                              + rows.join(QLatin1Char(','))))
            return false;
    }
    QStringList rows;
    // Addresses 1..5000 carry accounts 10001..15000. Every order's Adresse1 (1..5000) therefore
    // exists, and journal accounts 10001..14999 each have an address.
    for (int a = 1; a <= 5000; ++a)
        rows << QStringLiteral("(%1,1,1,'K%1','Kunde %1','ATU%1',%2)").arg(a).arg(10000 + a);
    if (!exec(q, QStringLiteral("INSERT INTO Adressen (Adresse, Mandant, Art, Nummer, SUCHBEGRIFF, EGID, FibuKontonummer) VALUES ")
                     + rows.join(QLatin1Char(','))))
        return false;
    return db.commit();
}

// CPU time of this process (user + system) in ms: the machine is shared, so the wall time
// alone says little about the export's own cost (the MariaDB server's time is not in it).
qint64 cpuMs()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Adds user and system seconds as milliseconds, then the two microsecond parts divided by
    // 1000. Their sum may exceed one second, which the division still counts correctly.
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000LL + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
}



// Under `perf record -D -1 --control fifo:CTL`, FIBU_PERF_CTL=CTL profiles the project's runs
// alone; FIBU_PERF_LAUF=extf|kne|obe|ascii narrows that to one format.
void perfSchalten(const char* lauf, const char* befehl)
{
    // Without FIBU_PERF_CTL nothing happens. With it but an empty FIBU_PERF_LAUF, every format is
    // switched.
    const QString fifo = qEnvironmentVariable("FIBU_PERF_CTL");
    const QString nur = qEnvironmentVariable("FIBU_PERF_LAUF");
    if (fifo.isEmpty() || (!nur.isEmpty() && nur != QLatin1String(lauf)))
        return;
    QFile f(fifo);
    // Unbuffered, so the command is written to the fifo in one piece right away, with a newline.
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        f.write(QByteArray(befehl) + '\n');
}

// Sets every booking back to unmarked, so the next floor or export run finds the whole journal to
// export.
void markenZuruecksetzen(QSqlDatabase& journal)
{
    QSqlQuery reset(journal);
    reset.exec(QStringLiteral("UPDATE Buchungen SET Export=0"));
}

void zeigen(const char* was, qint64 ms, qint64 cpu, qint64 ziel, const QString& datei)
{
    // Judges the wall time against ziel. The byte count is the size of the given file after the
    // run.
    std::printf("%-40s %7lld ms, CPU %6lld ms (Ziel %lld ms, %lld Bytes) -> %s\n", was, static_cast<long long>(ms),
                static_cast<long long>(cpu), static_cast<long long>(ziel),
                static_cast<long long>(QFileInfo(datei).size()), ms <= ziel ? "erreicht" : "ZU LANGSAM");
    std::fflush(stdout);
}

// The all-or-nothing protocol's own time (temporary names, syncs, the record of pending
// renames, the renames): what a plain write-and-mark would not do, as a share of the run.
void protokollZeigen(qint64 protokollNs, qint64 laufMs)
{
    // protokollNs / 1e4 / laufMs is the percentage of the run. For example, 500,000,000 ns in a
    // 10,000 ms run gives 5.0 %.
    const double anteil = laufMs > 0 ? protokollNs / 1e4 / laufMs : 0.0;
    std::printf("  Protokoll %lld ms (%.1f %% des Laufs, Ziel <= 10 %%) -> %s\n",
                static_cast<long long>(protokollNs / 1000000), anteil, anteil <= 10.0 ? "erreicht" : "ZU TEUER");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults are 1,000,000 bookings, 250,000 orders and 3 runs. A non-numeric argument becomes
    // 0.
    const int buchungen = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    const int auftraege = argc > 2 ? QByteArray(argv[2]).toInt() : 250000;
    const int laeufe = argc > 3 ? QByteArray(argv[3]).toInt() : 3;

    testsupport::OwnMariaDb server(QStringLiteral("bench-export"));
    // Unlike the SQLite-only paths elsewhere, these exports need MariaDB for the orders, so
    // without a server the run fails with 1.
    if (!testsupport::TestMariaDb::available()) {
        std::printf("MariaDB  kein Testserver verfügbar\n");
        return 1;
    }
    testsupport::TestMariaDb maria(QStringLiteral("benchexport"));
    if (!maria.isValid()) {
        std::printf("MariaDB  %s\n", qPrintable(maria.errorText()));
        return 1;
    }
    QTemporaryDir dir;
    int rc = 0;
    {
        // The journal is SQLite in the temporary directory. The block ends the journal before
        // removeDatabase at the end of main.
        QSqlDatabase journal = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DateVBench"));
        journal.setDatabaseName(dir.filePath(QStringLiteral("DateV.sqlite")));
        QElapsedTimer t;
        t.start();
        if (!journal.open() || !journalFuellen(journal, buchungen, auftraege) || !auftraegeFuellen(maria.raw(), auftraege))
            return 1;
        std::printf("Daten angelegt: %d Buchungen, %d Aufträge (%lld ms)\n", buchungen, auftraege,
                    static_cast<long long>(t.elapsed()));

        TQemConnection conn;
        // The export's merchandise-management lookups go to the MariaDB database filled by
        // auftraegeFuellen.
        conn.AttachDatabase(maria.databaseName());
        ExportOptionen o;
        o.von = QDate(2024, 1, 1);
        o.bis = QDate(2024, 12, 31);
        o.beraterNr = QStringLiteral("29098");
        o.mandantNr = QStringLiteral("55003");
        o.verzeichnis = dir.path();
        // Fixed header values, so the files of two versions can be compared byte for byte
        // (FIBU_BENCH_DATEIEN=<folder> keeps the files of the first runs there).
        o.erstellt = QDateTime(QDate(2024, 12, 31), QTime(12, 0));
        o.benutzer = QStringLiteral("bench");
        const QString behalten = qEnvironmentVariable("FIBU_BENCH_DATEIEN");
        o.unbeaufsichtigt = true;
        Feedback feedback;
        // Every best starts at 1e30, so the first run always replaces it.
        double extfBest = 1e30, extfBodenBest = 1e30, ascBest = 1e30, ascBodenBest = 1e30;
        // Index 0 holds KNE and index 1 holds OBE, matching the loop over the two formats.
        double satzBest[2] = {1e30, 1e30}, satzBodenBest[2] = {1e30, 1e30};  // KNE, OBE
        for (int lauf = 1; lauf <= laeufe; ++lauf) {
            // The floor run also marks bookings, so the journal is reset before it and again
            // before the project run.
            markenZuruecksetzen(journal);
            const qint64 bodenCpu = cpuMs();
            const BodenErgebnis boden = extfBoden(journal.databaseName(), maria.host(), maria.port(),
                                                  maria.databaseName(), dir.filePath(QStringLiteral("boden.csv")));
            std::printf("EXTF-Boden #%d                            %7.0f ms, CPU %6lld ms, %lld Zeilen %s\n", lauf,
                        boden.sekunden * 1000, static_cast<long long>(cpuMs() - bodenCpu), boden.zeilen,
                        qPrintable(boden.fehler));
            extfBodenBest = std::min(extfBodenBest, boden.sekunden);
            // The floor's output is removed so it does not take up room next to the export's
            // files.
            QFile::remove(dir.filePath(QStringLiteral("boden.csv")));

            markenZuruecksetzen(journal);
            WaWiNachschlag wawi(conn);
            ExtfExport run(journal, wawi, o, feedback);
            // Peak memory is reset just before the measured run, so spitzeMb reports this run
            // alone.
            spitzeZuruecksetzen();
            t.restart();
            const qint64 cpu = cpuMs();
            // Profiling covers only the export call, not the setup or the check afterwards.
            perfSchalten("extf", "enable");
            const bool ok = run.DateV_EXTF_Export();
            perfSchalten("extf", "disable");
            const qint64 ms = t.elapsed();
            extfBest = std::min(extfBest, ms / 1000.0);
            zeigen(qPrintable(QStringLiteral("EXTF-Buchungsstapel mit Exportmarken #%1").arg(lauf)), ms,
                   cpuMs() - cpu, 10000, dir.filePath(kDateiBuchungen));
            const ExtfPhasen& p = run.phasen();
            std::printf("  Phasen: lesen %lld ms, Aufträge %lld ms, Zeilen %lld ms, Dateien+Marken %lld ms "
                        "(%.1f %% des Laufs), Spitze %.0f MB\n",
                        p.lesen / 1000000, p.auftraege / 1000000, p.zeilen / 1000000, p.marken / 1000000,
                        ms > 0 ? p.marken / 1e4 / ms : 0.0, spitzeMb());
            protokollZeigen(p.protokoll, ms);
            QSqlQuery q(journal);
            q.exec(QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Export=1"));
            q.next();
            std::printf("  markiert: %lld von %d%s\n", q.value(0).toLongLong(), buchungen, ok ? "" : " (FEHLER)");
            // The run counts as failed unless the export reported success and every booking is
            // marked.
            if (!ok || q.value(0).toLongLong() != buchungen)
                rc = 1;
            q.finish();  // its read lock would keep the floors from marking
            // The archive folder is removed between runs, so each run starts without earlier
            // archived files.
            QDir(dir.filePath(QStringLiteral("Archiv"))).removeRecursively();
            // Only the first run's files are kept, and only when FIBU_BENCH_DATEIEN names a
            // folder.
            if (lauf == 1 && !behalten.isEmpty())
                QFile::copy(dir.filePath(kDateiBuchungen), QDir(behalten).filePath(kDateiBuchungen));

            // The fixed-record formats on the same journal in the same run, each after its floor.
            for (const DatevFormat format : {DatevFormat::Kne, DatevFormat::Obe}) {
                const bool kne = format == DatevFormat::Kne;
                const char* name = kne ? "KNE" : "OBE";
                markenZuruecksetzen(journal);
                // The fixed-record floor writes into its own subfolder, which is removed again
                // after its run.
                QDir(dir.path()).mkpath(QStringLiteral("boden"));
                const qint64 satzBodenCpu = cpuMs();
                const BodenErgebnis bodenSatz =
                    satzBoden(kne ? SatzFormat::Kne : SatzFormat::Obe, journal.databaseName(), maria.host(),
                              maria.port(), maria.databaseName(), dir.filePath(QStringLiteral("boden")));
                std::printf("%s-Boden #%d                             %7.0f ms, CPU %6lld ms, %lld Zeilen %s\n", name,
                            lauf, bodenSatz.sekunden * 1000, static_cast<long long>(cpuMs() - satzBodenCpu),
                            bodenSatz.zeilen, qPrintable(bodenSatz.fehler));
                satzBodenBest[kne ? 0 : 1] = std::min(satzBodenBest[kne ? 0 : 1], bodenSatz.sekunden);
                QDir(dir.filePath(QStringLiteral("boden"))).removeRecursively();

                markenZuruecksetzen(journal);
                WaWiNachschlag satzWawi(conn);
                DatevSatzExport satz(format, journal, satzWawi, o, feedback);
                spitzeZuruecksetzen();
                t.restart();
                const qint64 satzCpu = cpuMs();
                perfSchalten(kne ? "kne" : "obe", "enable");
                const bool satzOk = satz.lauf();
                perfSchalten(kne ? "kne" : "obe", "disable");
                const qint64 satzMs = t.elapsed();
                satzBest[kne ? 0 : 1] = std::min(satzBest[kne ? 0 : 1], satzMs / 1000.0);
                // The target is 1.5 times this run's floor in milliseconds; for example, a floor
                // of 2.0 s gives 3000 ms.
                zeigen(qPrintable(QStringLiteral("%1 mit Exportmarken #%2").arg(name).arg(lauf)), satzMs,
                       cpuMs() - satzCpu, static_cast<qint64>(bodenSatz.sekunden * 1500),
                       dir.filePath(DatevSatz::dateiName(format, 1)));
                std::printf("  %s / Boden dieses Laufs: %.2f, Spitze %.0f MB\n", name,
                            bodenSatz.sekunden > 0 ? satzMs / 1000.0 / bodenSatz.sekunden : 0.0, spitzeMb());
                protokollZeigen(satz.protokollNs(), satzMs);
                q.exec(QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Export=1"));
                q.next();
                std::printf("  markiert: %lld von %d%s\n", q.value(0).toLongLong(), buchungen, satzOk ? "" : " (FEHLER)");
                if (!satzOk || q.value(0).toLongLong() != buchungen)
                    rc = 1;
                q.finish();
                if (lauf == 1 && !behalten.isEmpty()) {
                    QFile::copy(dir.filePath(DatevSatz::steuerDateiName(format)),
                                QDir(behalten).filePath(DatevSatz::steuerDateiName(format)));
                    // Copies the numbered data files starting at 1 and stops at the first number
                    // with no file.
                    for (int nr = 1; QFile::exists(dir.filePath(DatevSatz::dateiName(format, nr))); ++nr)
                        QFile::copy(dir.filePath(DatevSatz::dateiName(format, nr)),
                                    QDir(behalten).filePath(DatevSatz::dateiName(format, nr)));
                }
                QDir(dir.filePath(QStringLiteral("Archiv"))).removeRecursively();
            }
        }
        for (int lauf = 1; lauf <= laeufe; ++lauf) {
            const qint64 bodenCpu = cpuMs();
            // The ASCII floor reads only the journal and takes no MariaDB arguments.
            const BodenErgebnis boden = asciiBoden(journal.databaseName(), dir.filePath(QStringLiteral("boden.txt")));
            std::printf("ASCII-Boden #%d                           %7.0f ms, CPU %6lld ms, %lld Zeilen %s\n", lauf,
                        boden.sekunden * 1000, static_cast<long long>(cpuMs() - bodenCpu), boden.zeilen,
                        qPrintable(boden.fehler));
            ascBodenBest = std::min(ascBodenBest, boden.sekunden);
            QFile::remove(dir.filePath(QStringLiteral("boden.txt")));

            AscExport run(journal, o, feedback);
            spitzeZuruecksetzen();
            t.restart();
            const qint64 cpu = cpuMs();
            const QString datei = dir.filePath(QStringLiteral("buchungen.txt"));
            perfSchalten("ascii", "enable");
            // Writes the text export with ';' as the field separator.
            run.ASC_Export(datei, QStringLiteral(";"));
            perfSchalten("ascii", "disable");
            const qint64 ms = t.elapsed();
            ascBest = std::min(ascBest, ms / 1000.0);
            zeigen(qPrintable(QStringLiteral("ASCII-Export #%1").arg(lauf)), ms, cpuMs() - cpu, 5000, datei);
            std::printf("  Spitze %.0f MB\n", spitzeMb());
            protokollZeigen(run.protokollNs(), ms);
            if (lauf == 1 && !behalten.isEmpty())
                QFile::copy(datei, QDir(behalten).filePath(QStringLiteral("buchungen.txt")));
        }
        // Each RATIO name carries the booking count, for example "extf_1000000". Each ratio
        // compares the best project run with the best floor run.
        const QByteArray n = QByteArray::number(buchungen);
        verhaeltnisMelden(("extf_" + n).constData(), extfBest, extfBodenBest);
        verhaeltnisMelden(("ascii_" + n).constData(), ascBest, ascBodenBest);
        verhaeltnisMelden(("kne_" + n).constData(), satzBest[0], satzBodenBest[0]);
        verhaeltnisMelden(("obe_" + n).constData(), satzBest[1], satzBodenBest[1]);
        journal.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("DateVBench"));
    return rc;
}
