// Revenue import from MariaDB (over loopback) and from SQLite into a fresh local journal, at
// 10,000 and 100,000 generated documents with 5 positions each, each run paired with its floor
// (importboden.h: the same database work with plain C statements) measured right after it.
// Prints per run: documents, bookings, time per document, statements, the time split, peak
// resident memory of the run, the ratio to the floor (RATIO lines for scripts/bench.sh) and the
// share of the exactly-once write-back protocol's own statements; then the growth of the time per
// document from the smaller to the larger size.
//   bench_import [--mariadb|--sqlite] [--dump FILE] [documents ...]
// --dump writes the journal, the transfer flags and the personal accounts after the run (to
// compare two versions on the same data). Without FIBU_TEST_MARIADB the benchmark starts its own
// MariaDB server on 127.0.0.1 and stops it afterwards.
#include "../../tests/import/importwelt.h"
#include "../benchverhaeltnis.h"
#include "../spitzenspeicher.h"
#include "importboden.h"
#include "tabellenauszug.h"

#include "demodata/benchgenerator.h"
#include "import/wawizeilen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <sys/resource.h>

#include <cstdio>

namespace {

double sekunden(qint64 ns)
{
    // Converts the counters' nanoseconds to seconds; for example 2,500,000,000 ns becomes 2.5 s.
    return double(ns) / 1e9;
}

// Under `perf record -D -1 --control fifo:CTL`, FIBU_PERF_CTL=CTL profiles the runs alone.
void perfSchalten(const char* befehl)
{
    // Without FIBU_PERF_CTL nothing is written, so plain runs are unaffected.
    const QString fifo = qEnvironmentVariable("FIBU_PERF_CTL");
    if (fifo.isEmpty())
        return;
    QFile f(fifo);
    // The command goes out unbuffered with a trailing newline, so perf sees it at once; if the
    // FIFO cannot be opened, the command is silently dropped.
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        f.write(QByteArray(befehl) + '\n');
}

struct Verbrauch {
    double cpu = 0;          // user + system seconds of this process
    long wartend = 0;        // voluntary context switches (waits for the disk or the server)
};
// Reads this process's totals so far; callers take the difference of two readings around the part
// they measure.
Verbrauch verbrauch()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Seconds and microseconds are added separately and then combined; for example user 1 s 600000
    // µs plus system 0 s 500000 µs gives 2.1 s.
    return {double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6,
            r.ru_nvcsw};
}


// Returns the column list the import's row reader uses once it is bound to the table's actual
// record, so the floor selects the same columns as the run.
QString spaltenliste(const QSqlDatabase& db, const QString& tabelle)
{
    using namespace fibuimport;
    const bool frei[3] = {true, false, false};
    if (tabelle == QLatin1String("Auftrag")) {
        ZeilenLeser<BelegZeile> l(tabelle, belegPlan());
        l.binden(db.record(tabelle));
        return l.spaltenliste();
    }
    if (tabelle == QLatin1String("Positionen")) {
        ZeilenLeser<PositionsZeile> l(tabelle, positionsPlan(frei));
        l.binden(db.record(tabelle));
        return l.spaltenliste();
    }
    if (tabelle == QLatin1String("Adressen")) {
        ZeilenLeser<AdressZeile> l(tabelle, adressPlan());
        l.binden(db.record(tabelle));
        return l.spaltenliste();
    }
    // Any table name other than the three above falls through to the article reader, whose plan
    // takes the table's first column name.
    ZeilenLeser<ArtikelZeile> l(tabelle, artikelPlan(db.record(tabelle).fieldName(0)));
    l.binden(db.record(tabelle));
    return l.spaltenliste();
}

// Maps each address to its account number; if an address appears twice, the later row replaces the
// earlier one. The map is taken before and after the run to see which addresses got a new personal
// account.
QHash<int, qint64> konten(const QSqlDatabase& db)
{
    QHash<int, qint64> k;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT Adresse, FibuKontonummer FROM Adressen"));
    while (q.next())
        k.insert(q.value(0).toInt(), q.value(1).toLongLong());
    return k;
}

// Journal, flags and accounts as text, one line per row, for comparing two versions.
bool ausgeben(const QString& datei, const QSqlDatabase& journal, const QSqlDatabase& wawi)
{
    // Every query has an ORDER BY, so two versions on the same data produce the same lines.
    return tabellenAusgeben(
        datei, {{journal, QStringLiteral("SELECT * FROM Buchungen ORDER BY BuchNr")},
                {wawi, QStringLiteral("SELECT Auftrag, Fibu_Forderung, FibuBuchung1, Fibu_Verbindlichkeit FROM Auftrag ORDER BY Auftrag")},
                {wawi, QStringLiteral("SELECT Adresse, FibuKontonummer FROM Adressen ORDER BY Adresse")}});
}

struct Messung {
    // Only the time per document is kept; main compares it across sizes.
    double sekundenJeBeleg = 0;
};

// One size on one dialect: generate, import, floor. False when something failed.
bool messen(importwelt::Dialekt dialekt, int belege, const QString& dump, Messung& m)
{
    const bool maria = dialekt == importwelt::Dialekt::MariaDB;
    const char* name = maria ? "MariaDB" : "SQLite";
    importwelt::Welt welt(dialekt);
    if (!welt.bereit()) {
        std::printf("bench_import: %s\n", qPrintable(welt.fehler()));
        return false;
    }
    QSqlDatabase db = welt.wawi();
    BenchOptions o;
    o.belege = belege;
    o.positionen = 5;
    QString fehler;
    if (!BenchGenerator::generate(db, o, &fehler)) {
        std::printf("bench_import: Generator: %s\n", qPrintable(fehler));
        return false;
    }
    // Taken before the run; compared below with the accounts after the run.
    const QHash<int, qint64> kontenVorher = konten(db);

    using namespace fibuimport;
    const QDate heute = QDate::currentDate();
    ImportOptionen optionen;
    optionen.bezahlungen = false;  // the settlement postings book nothing yet
    importwelt::Recorder fb;
    ImportZaehler z;
    QString bedingung;
    double spitze = 0;
    double laufCpu = 0;
    long laufWartend = 0;
    // Paired with spitzeMb, which is read right after the run, before the floor runs.
    spitzeZuruecksetzen();
    {
        // The run lives in its own scope, so it is gone before the floor works on the same
        // databases; it covers the last 400 days up to today.
        ImportLauf lauf(welt.verbindung, welt.journal(), importwelt::demoKontext(ImportModus::Erloese), optionen,
                        PersonenkontoOptionen{});
        lauf.setZeitraum(heute.addDays(-400), heute);
        lauf.setOhnePosMod(false);
        // Profiling and the CPU and wait readings enclose only ausfuehren, not setup or the floor.
        perfSchalten("enable");
        const Verbrauch vorher = verbrauch();
        const ImportLauf::Ergebnis e = lauf.ausfuehren(fb);
        const Verbrauch nachher = verbrauch();
        perfSchalten("disable");
        laufCpu = nachher.cpu - vorher.cpu;
        laufWartend = nachher.wartend - vorher.wartend;
        spitze = spitzeMb();
        z = lauf.zaehler();
        // The run's selection condition is passed to the floor, so it reads the same orders.
        bedingung = lauf.bedingung();
        // Counters and condition are saved before this check; on failure the recorder's lines are
        // printed.
        if (e != ImportLauf::Ergebnis::Ausgefuehrt || lauf.fehler()) {
            std::printf("bench_import: Lauf fehlgeschlagen (%d): %s\n", int(e), qPrintable(fb.lines.join(QLatin1Char('\n'))));
            return false;
        }
    }
    // A dump that fails is reported but does not fail the measurement.
    if (!dump.isEmpty() && !ausgeben(dump, welt.journal(), db))
        std::printf("bench_import: %s nicht geschrieben\n", qPrintable(dump));

    // The floor does what the run did: as many bookings per document, the same accounts.
    BodenAuftrag b;
    b.bedingung = bedingung;
    b.mandant = 1;
    b.belegSpalten = spaltenliste(db, QStringLiteral("Auftrag"));
    // Position of Adresse1 among the ", "-separated columns; for example "Auftrag, Mandant,
    // Adresse1" gives 2, and -1 if the column is absent.
    b.adresseSpalte = b.belegSpalten.split(QStringLiteral(", ")).indexOf(QStringLiteral("Adresse1"));
    b.positionsSpalten = spaltenliste(db, QStringLiteral("Positionen"));
    b.adressSpalten = spaltenliste(db, QStringLiteral("Adressen"));
    b.artikelSpalten = spaltenliste(db, QStringLiteral("Artikel"));
    {
        QSqlQuery q(welt.journal());
        // Bookings per order in the run's journal, so the floor writes as many per document.
        q.exec(QStringLiteral("SELECT Auftrag, COUNT(*) FROM Buchungen GROUP BY Auftrag"));
        while (q.next())
            b.buchungenJeAuftrag.insert(q.value(0).toInt(), q.value(1).toInt());
        // The journal table's CREATE statement, so the floor builds the same table.
        q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Buchungen'"));
        if (q.next())
            b.journalSchema = q.value(0).toString();
    }
    const QHash<int, qint64> kontenNachher = konten(db);
    {
        QSqlQuery q(db);
        // Each address whose account changed is assigned only to the first order, in this order,
        // that has bookings. For example, if orders 5 and 9 share address 1001 whose account went
        // from 0 to 10001, only order 5 gets (1001, 10001).
        q.exec(QStringLiteral("SELECT Auftrag, Adresse1 FROM Auftrag ORDER BY Mandant, Art, Auftrag"));
        QSet<int> vergeben;
        while (q.next()) {
            const int auftrag = q.value(0).toInt();
            const int adresse = q.value(1).toInt();
            // Orders the run did not book and addresses already assigned are skipped.
            if (b.buchungenJeAuftrag.value(auftrag) == 0 || vergeben.contains(adresse))
                continue;
            if (kontenNachher.value(adresse) != kontenVorher.value(adresse)) {
                b.kontoJeAuftrag.insert(auftrag, qMakePair(adresse, kontenNachher.value(adresse)));
                vergeben.insert(adresse);
            }
        }
    }
    // The process id in the name keeps concurrent benchmarks from sharing a file.
    b.journalDatei = QDir::temp().filePath(QStringLiteral("bench_import_boden_%1.sqlite").arg(QCoreApplication::applicationPid()));
    BodenErgebnis boden;
    const Verbrauch bodenVorher = verbrauch();
    if (maria) {
        // FIBU_TEST_MARIADB is host:port; a missing part yields an empty host or port 0.
        const QStringList adresse = qEnvironmentVariable("FIBU_TEST_MARIADB").split(QLatin1Char(':'));
        boden = importBodenMariaDb(b, adresse.value(0), adresse.value(1).toInt(), db.databaseName());
    } else {
        db.close();  // the floor opens the file itself
        boden = importBodenSqlite(b, welt.wawi().databaseName());
    }
    const Verbrauch bodenNachher = verbrauch();
    // The floor's journal and its WAL and shared-memory files are removed whether or not the floor
    // succeeded.
    QFile::remove(b.journalDatei);
    QFile::remove(b.journalDatei + QStringLiteral("-wal"));
    QFile::remove(b.journalDatei + QStringLiteral("-shm"));
    if (!boden.fehler.isEmpty()) {
        std::printf("bench_import: Boden: %s\n", qPrintable(boden.fehler));
        return false;
    }

    const double gesamt = sekunden(z.gesamtZeitNs);
    const double server = sekunden(z.wawiZeitNs);
    const double journal = sekunden(z.journalZeitNs);
    // With no documents read, the time per document is 0 rather than a division by zero.
    m.sekundenJeBeleg = z.vorgaenge > 0 ? gesamt / z.vorgaenge : 0;
    std::printf("Erlösimport %s, %d Vorgänge erzeugt: %d gelesen, %d gebucht (%d Buchungen) in %.2f s, %.0f µs je Vorgang\n",
                name, belege, z.vorgaenge, z.gebucht, z.buchungen, gesamt, 1e6 * m.sekundenJeBeleg);
    std::printf("  %.2f Anweisungen an den Server je Vorgang (%lld insgesamt)\n",
                z.vorgaenge > 0 ? double(z.wawiAnweisungen) / z.vorgaenge : 0.0, static_cast<long long>(z.wawiAnweisungen));
    // Own code is what remains; for example a total of 10 s with server 4 s and journal 3 s leaves
    // 3 s (30 %).
    std::printf("  Zeit: Server %.2f s (%.0f %%), lokales Journal %.2f s (%.0f %%, %lld Anweisungen), eigener Code %.2f s (%.0f %%)\n",
                server, 100 * server / gesamt, journal, 100 * journal / gesamt,
                static_cast<long long>(z.journalAnweisungen), gesamt - server - journal,
                100 * (gesamt - server - journal) / gesamt);
    std::printf("  Prozessorzeit des Laufs %.2f s, %ld Wartezustände; des Bodens %.2f s, %ld Wartezustände\n", laufCpu,
                laufWartend, bodenNachher.cpu - bodenVorher.cpu, bodenNachher.wartend - bodenVorher.wartend);
    std::printf("  Spitze Arbeitsspeicher im Lauf: %.0f MB (Ziel < 250 MB) -> %s\n", spitze, spitze < 250 ? "ok" : "ZU VIEL");
    // The factor is run time over floor time; for example 6 s against 2.5 s gives 2.4, which is
    // within the target of 3.
    std::printf("  Boden (C, gleiche Datenbankarbeit): %.2f s, %lld Vorgänge, %lld Positionen, %lld Buchungen; Faktor %.2f (Ziel <= 3) -> %s\n",
                boden.sekunden, boden.belege, boden.positionen, boden.buchungen, gesamt / boden.sekunden,
                gesamt / boden.sekunden <= 3 ? "ok" : "ZU LANGSAM");
    // The key is made of the lowercased dialect and the size, for example import_mariadb_10000.
    const QByteArray messung = QStringLiteral("import_%1_%2").arg(QString::fromLatin1(name).toLower()).arg(belege).toUtf8();
    verhaeltnisMelden(messung.constData(), gesamt, boden.sekunden);
    // Reports the time and statements of the write-back protocol against the run's total.
    protokollMelden(messung.constData(), gesamt, sekunden(z.protokollZeitNs), z.protokollAnweisungen);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<importwelt::Dialekt> dialekte{importwelt::Dialekt::MariaDB, importwelt::Dialekt::SQLite};
    QList<int> groessen;
    QString dump;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // If both --mariadb and --sqlite are given, the last one wins. Any other argument is taken
        // as a size, and non-numeric text becomes 0.
        if (args[i] == QLatin1String("--mariadb"))
            dialekte = {importwelt::Dialekt::MariaDB};
        else if (args[i] == QLatin1String("--sqlite"))
            dialekte = {importwelt::Dialekt::SQLite};
        else if (args[i] == QLatin1String("--dump") && i + 1 < args.size())
            dump = args[++i];
        else
            groessen << args[i].toInt();
    }
    // Sizes default to 10,000 and 100,000 documents.
    if (groessen.isEmpty())
        groessen = {10000, 100000};

    // The guard lives for the whole of main, so the server it may start serves every run.
    testsupport::OwnMariaDb eigenerServer(QStringLiteral("bench-import"));
    bool ok = true;
    for (importwelt::Dialekt d : dialekte) {
        // A missing MariaDB server marks the exit as failed, but SQLite still runs.
        if (d == importwelt::Dialekt::MariaDB && !testsupport::TestMariaDb::available()) {
            std::printf("bench_import: kein MariaDB-Testserver verfügbar\n");
            ok = false;
            continue;
        }
        QList<Messung> messungen;
        for (int n : groessen) {
            Messung m;
            // The first failing size stops the remaining sizes of that dialect.
            if (!messen(d, n, dump, m)) {
                ok = false;
                break;
            }
            messungen << m;
        }
        // Growth is printed only with at least two successful sizes; for example 100 µs at 10,000
        // and 110 µs at 100,000 gives 1.10, which is ok.
        if (messungen.size() >= 2 && messungen.first().sekundenJeBeleg > 0) {
            const double wachstum = messungen.last().sekundenJeBeleg / messungen.first().sekundenJeBeleg;
            std::printf("  Zeit je Vorgang bei %d gegenüber %d Vorgängen: %.2f-fach (Ziel <= 1.2) -> %s\n",
                        groessen.last(), groessen.first(), wachstum, wachstum <= 1.2 ? "ok" : "WÄCHST");
        }
    }
    std::fflush(stdout);
    // Exit code 1 means a dialect or size failed; missed targets only print, they do not change
    // it.
    return ok ? 0 : 1;
}
