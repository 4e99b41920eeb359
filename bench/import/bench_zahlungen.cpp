// Revenue import of about 10,000 printed documents with 5 positions each from MariaDB over
// loopback into a fresh local journal, half of them paid directly with cash discount and a
// quarter with two single payments: once without the settlement postings ("Bezahlungen" off)
// and once with them, alternately twice on the same data (flags, personal accounts and journal
// reset in between), the better time of each counted. Targets: at least 1000 documents per
// second and at most 6 statements to the server per document without settlement; with
// settlement at most 1.5 times that time. Prints documents per second, statements per
// document and the time split server / local journal / own code.
// Without FIBU_TEST_MARIADB the benchmark starts its own MariaDB server on 127.0.0.1 and stops
// it afterwards.
//   bench_zahlungen [documents] [positions]
#include "../../tests/import/importwelt.h"
#include "../benchverhaeltnis.h"

#include "demodata/benchgenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

double sekunden(qint64 ns)
{
    return double(ns) / 1e9;
}

struct Messung {
    fibuimport::ImportZaehler zaehler;
    bool ok = false;
};

// The import of the data with every flag and payment mark, the personal accounts of the generated
// addresses and the journal cleared first, so that each run posts the same documents.
Messung messen(importwelt::Welt& welt, bool bezahlungen)
{
    using namespace fibuimport;
    Messung m;
    if (!welt.sql(QStringLiteral("UPDATE Auftrag SET Fibu_Forderung = 0, FibuBuchung1 = 0, Fibu_Verbindlichkeit = 0, "
                                 "FibuBuchung2 = 0"))
        || !welt.sql(QStringLiteral("UPDATE Zahlung SET Fibu = 0"))
        || !welt.sql(QStringLiteral("UPDATE Adressen SET FibuKontonummer = 0 WHERE Adresse >= 1001"))
        || !QSqlQuery(welt.journal()).exec(QStringLiteral("DELETE FROM Buchungen"))) {
        std::printf("bench_zahlungen: Zurücksetzen fehlgeschlagen: %s\n", qPrintable(welt.fehler()));
        return m;
    }
    const QDate heute = QDate::currentDate();
    ImportOptionen optionen;
    optionen.bezahlungen = bezahlungen;
    importwelt::Recorder fb;
    SplittZaehler splitt;
    ImportLauf lauf(welt.verbindung, welt.journal(), importwelt::demoKontext(ImportModus::Erloese), optionen,
                    PersonenkontoOptionen{});
    lauf.setZeitraum(heute.addDays(-400), heute);
    lauf.setOhnePosMod(false);
    lauf.setSplittZaehler(splitt);
    const ImportLauf::Ergebnis e = lauf.ausfuehren(fb);
    m.zaehler = lauf.zaehler();
    m.ok = e == ImportLauf::Ergebnis::Ausgefuehrt && !lauf.fehler();
    if (!m.ok)
        std::printf("bench_zahlungen: Lauf fehlgeschlagen (%d): %s\n", int(e), qPrintable(fb.lines.join(QLatin1Char('\n'))));
    return m;
}

void zeigen(const char* titel, const fibuimport::ImportZaehler& z)
{
    const double gesamt = sekunden(z.gesamtZeitNs);
    const double proSekunde = gesamt > 0 ? z.gebucht / gesamt : 0;
    const double anweisungen = z.gebucht > 0 ? double(z.wawiAnweisungen) / z.gebucht : 0;
    const double server = sekunden(z.wawiZeitNs);
    const double journal = sekunden(z.journalZeitNs);
    std::printf("%s: %d Vorgänge gelesen, %d gebucht, %d Ausgleiche und Zahlungen (%d Buchungen) in %.2f s\n", titel,
                z.vorgaenge, z.gebucht, z.abgerechnet, z.buchungen, gesamt);
    std::printf("  %.0f Vorgänge/s, %.2f Anweisungen an den Server je Vorgang (%lld insgesamt)\n", proSekunde,
                anweisungen, static_cast<long long>(z.wawiAnweisungen));
    std::printf("  Zeit: Server %.2f s (%.0f %%), lokales Journal %.2f s (%.0f %%, %lld Anweisungen), eigener Code %.2f s (%.0f %%)\n",
                server, 100 * server / gesamt, journal, 100 * journal / gesamt,
                static_cast<long long>(z.journalAnweisungen), gesamt - server - journal,
                100 * (gesamt - server - journal) / gesamt);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The generator writes 88 % sales documents (invoices and credit notes): about 10,000 of
    // them for the default.
    BenchOptions o;
    o.belege = argc > 1 ? QByteArray(argv[1]).toInt() : 11400;
    o.positionen = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    o.zahlungsMix = true;

    testsupport::OwnMariaDb eigenerServer(QStringLiteral("bench-zahlungen"));
    if (!testsupport::TestMariaDb::available()) {
        std::printf("bench_zahlungen: kein MariaDB-Testserver verfügbar\n");
        return 1;
    }
    importwelt::Welt welt(importwelt::Dialekt::MariaDB);
    if (!welt.bereit()) {
        std::printf("bench_zahlungen: %s\n", qPrintable(welt.fehler()));
        return 1;
    }
    QSqlDatabase db = welt.wawi();
    QString fehler;
    if (!BenchGenerator::generate(db, o, &fehler)) {
        std::printf("bench_zahlungen: Generator: %s\n", qPrintable(fehler));
        return 1;
    }

    // Alternately, so that a warm server cache favours neither side; the better run counts.
    Messung ohne;
    Messung mit;
    for (int runde = 0; runde < 2; ++runde) {
        const Messung a = messen(welt, false);
        const Messung b = messen(welt, true);
        if (!a.ok || !b.ok)
            return 1;
        if (!ohne.ok || a.zaehler.gesamtZeitNs < ohne.zaehler.gesamtZeitNs)
            ohne = a;
        if (!mit.ok || b.zaehler.gesamtZeitNs < mit.zaehler.gesamtZeitNs)
            mit = b;
    }
    zeigen("Erlösimport MariaDB ohne Bezahlungen", ohne.zaehler);
    zeigen("Erlösimport MariaDB mit Bezahlungen", mit.zaehler);

    const fibuimport::ImportZaehler& z = ohne.zaehler;
    const double proSekunde = z.gesamtZeitNs > 0 ? z.gebucht / sekunden(z.gesamtZeitNs) : 0;
    const double anweisungen = z.gebucht > 0 ? double(z.wawiAnweisungen) / z.gebucht : 0;
    const double faktor = double(mit.zaehler.gesamtZeitNs) / double(qMax<qint64>(1, z.gesamtZeitNs));
    std::printf("  ohne Bezahlungen: %.0f Vorgänge/s (Ziel >= 1000) -> %s; %.2f Anweisungen je Vorgang (Ziel <= 6) -> %s\n",
                proSekunde, proSekunde >= 1000 ? "ok" : "ZU LANGSAM", anweisungen, anweisungen <= 6 ? "ok" : "ZU VIELE");
    std::printf("  mit Bezahlungen: %.2f-fache Zeit (Ziel <= 1,5) -> %s; %.2f Anweisungen je Vorgang\n", faktor,
                faktor <= 1.5 ? "ok" : "ZU LANGSAM",
                mit.zaehler.gebucht > 0 ? double(mit.zaehler.wawiAnweisungen) / mit.zaehler.gebucht : 0.0);
    verhaeltnisMelden("zahlungen_gegen_ohne", sekunden(mit.zaehler.gesamtZeitNs), sekunden(z.gesamtZeitNs));
    return 0;
}
