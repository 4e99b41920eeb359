// Cash-book import of 100,000 entries of client 1 from MariaDB over loopback into a fresh local
// journal, against its floor measured in the same run: the same work in plain C statements (read
// the entries, insert one booking each, write the marks in lists of keys; kassenbuchboden.h),
// without rules, write-back protocol or progress. Target: the import within 3 times the floor. Each is run
// twice, alternately, on the same data (reset in between); the faster run of each counts. Also
// prints the share of the exactly-once write-back protocol's own statements in the run.
// Without FIBU_TEST_MARIADB the benchmark starts its own MariaDB server on 127.0.0.1.
//   bench_kassenbuch [--dump FILE] [entries]
// --dump writes the journal and the entries' marks after the last run (to compare two versions).
#include "../../tests/import/importwelt.h"
#include "../benchverhaeltnis.h"
#include "kassenbuchboden.h"
#include "tabellenauszug.h"

#include "demodata/benchgenerator.h"
#include "import/kassenbuchlauf.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using importwelt::Welt;

bool ausfuehren(QSqlDatabase db, const QString& sql, const QVariantList& werte = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (int i = 0; i < werte.size(); ++i)
        q.bindValue(i, werte[i]);
    if (q.exec())
        return true;
    std::printf("bench_kassenbuch: %s (%s)\n", qPrintable(q.lastError().text()), qPrintable(sql));
    return false;
}

// Nothing imported: an empty journal, every entry open.
bool zuruecksetzen(Welt& welt)
{
    return ausfuehren(welt.journal(), QStringLiteral("DELETE FROM Buchungen"))
           && ausfuehren(welt.journal(), QStringLiteral("DELETE FROM Rueckschreibung"))
           && ausfuehren(welt.wawi(), QStringLiteral("UPDATE Kassenbuch SET Fibu = 0"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchOptions o;
    o.belege = 0;
    o.kassenbuch = 100000;
    QString dump;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dump") && i + 1 < args.size())
            dump = args[++i];
        else
            o.kassenbuch = args[i].toInt();
    }

    testsupport::OwnMariaDb eigenerServer(QStringLiteral("bench-kasse"));
    if (!testsupport::TestMariaDb::available()) {
        std::printf("bench_kassenbuch: kein MariaDB-Testserver verfügbar\n");
        return 1;
    }
    Welt welt(importwelt::Dialekt::MariaDB);
    if (!welt.bereit()) {
        std::printf("bench_kassenbuch: %s\n", qPrintable(welt.fehler()));
        return 1;
    }
    QSqlDatabase db = welt.wawi();
    QString fehler;
    if (!BenchGenerator::generate(db, o, &fehler)) {
        std::printf("bench_kassenbuch: Generator: %s\n", qPrintable(fehler));
        return 1;
    }

    using namespace fibuimport;
    const QString schema = Welt::wert(welt.journal(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Buchungen'")).toString();
    QTemporaryDir kratz;
    const QDate heute = QDate::currentDate();
    const QDate von = heute.addDays(-30);
    double bodenBest = -1;
    double importBest = -1;
    KassenbuchZaehler zaehler;
    int bodenEintraege = 0;
    for (int runde = 0; runde < 2; ++runde) {
        if (!zuruecksetzen(welt))
            return 1;
        const KassenbuchBodenErgebnis b = kassenbuchBodenMariaDb(db.hostName(), db.port(), db.databaseName(), schema,
                                                                 kratz.filePath(QStringLiteral("boden.sqlite")), von, heute);
        if (!b.fehler.isEmpty()) {
            std::printf("bench_kassenbuch: Boden fehlgeschlagen: %s\n", qPrintable(b.fehler));
            return 1;
        }
        bodenEintraege = int(b.eintraege);
        bodenBest = bodenBest < 0 ? b.sekunden : std::min(bodenBest, b.sekunden);

        if (!zuruecksetzen(welt))
            return 1;
        KassenbuchLauf lauf(welt.verbindung, welt.journal(), QStringLiteral("Kassenbuch"), KassenbuchKontext{1, 3, 1000});
        lauf.setZeitraum(von, heute);
        importwelt::Recorder fb;
        const KassenbuchLauf::Ergebnis e = lauf.ausfuehren(fb);
        if (e != KassenbuchLauf::Ergebnis::Ausgefuehrt || lauf.fehler() || lauf.zaehler().gebucht != bodenEintraege) {
            std::printf("bench_kassenbuch: Lauf fehlgeschlagen (%d, %d von %d gebucht): %s %s\n", int(e),
                        lauf.zaehler().gebucht, bodenEintraege, qPrintable(fb.lines.join(QLatin1Char('\n'))),
                        qPrintable(fb.messages.join(QLatin1Char('\n'))));
            return 1;
        }
        const double s = double(lauf.zaehler().gesamtZeitNs) / 1e9;
        if (importBest < 0 || s < importBest) {
            importBest = s;
            zaehler = lauf.zaehler();
        }
    }

    if (!dump.isEmpty()
        && !tabellenAusgeben(dump, {{welt.journal(), QStringLiteral("SELECT * FROM Buchungen ORDER BY BuchNr")},
                                    {db, QStringLiteral("SELECT Eintrag, Fibu FROM Kassenbuch ORDER BY Eintrag")}}))
        std::printf("bench_kassenbuch: %s nicht geschrieben\n", qPrintable(dump));
    std::printf("Kassenbuchimport MariaDB: %d Einträge gebucht in %.2f s (%.0f Einträge/s), %lld Anweisungen an den Server\n",
                zaehler.gebucht, importBest, zaehler.gebucht / importBest, static_cast<long long>(zaehler.wawiAnweisungen));
    std::printf("  Boden (C: lesen, je Eintrag eine Buchung, Marken in Schlüssellisten): %d Einträge in %.2f s\n",
                bodenEintraege, bodenBest);
    const double verhaeltnis = importBest / bodenBest;
    std::printf("  Verhältnis Import / Boden: %.2f (Ziel <= 3) -> %s\n", verhaeltnis, verhaeltnis <= 3 ? "ok" : "ZU LANGSAM");
    const QByteArray messung = QStringLiteral("kassenbuch_%1").arg(o.kassenbuch).toUtf8();
    verhaeltnisMelden(messung.constData(), importBest, bodenBest);
    protokollMelden(messung.constData(), importBest, double(zaehler.protokollZeitNs) / 1e9, zaehler.protokollAnweisungen);
    return 0;
}
