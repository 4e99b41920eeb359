// Cash-book import of 100,000 entries of client 1 from MariaDB over loopback into a fresh local
// journal, against its floor measured in the same run: the same work in plain statements (read
// the entries, insert one booking each, write the marks in lists of keys), without rules,
// write-back protocol or progress. Target: the import within 3 times the floor. Each is run
// twice, alternately, on the same data (reset in between); the faster run of each counts.
// Without FIBU_TEST_MARIADB the benchmark starts its own MariaDB server on 127.0.0.1.
//   bench_kassenbuch [entries]
#include "../../tests/import/importwelt.h"
#include "../benchverhaeltnis.h"

#include "demodata/benchgenerator.h"
#include "import/journalschreibmodus.h"
#include "import/journaltransaktion.h"
#include "import/kassenbuchlauf.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

struct Boden {
    double sekunden = -1;
    int eintraege = 0;
};

// The floor: one SELECT, one prepared INSERT per entry in one journal transaction, one UPDATE
// per 500 keys.
Boden boden(Welt& welt, const QDate& von, const QDate& bis)
{
    QElapsedTimer uhr;
    uhr.start();
    struct Zeile {
        qint64 eintrag;
        QVariant datum, beleg, einnahme, ausgabe, steuer, mwst, gegenkonto, text;
    };
    QVector<Zeile> zeilen;
    {
        QSqlQuery q(welt.wawi());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT Eintrag, Datum, Belegnummer, Einnahme, Ausgabe, Steuer, MwSt, Gegenkonto, "
                                 "Beschreibung FROM Kassenbuch WHERE Mandant = ? AND Datum >= ? AND Datum < ? "
                                 "AND (Fibu IS NULL OR Fibu = 0) ORDER BY Datum, Eintrag"));
        q.addBindValue(1);
        q.addBindValue(von);
        q.addBindValue(bis.addDays(1));
        if (!q.exec())
            return {};
        while (q.next())
            zeilen.append({q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                           q.value(6), q.value(7), q.value(8)});
    }
    {
        fibuimport::JournalSchreibmodus modus(welt.journal());
        {
            fibuimport::JournalTransaktion t(welt.journal());
            QSqlQuery ins(welt.journal());
            ins.prepare(QStringLiteral("INSERT INTO Buchungen (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, "
                                       "Netto, USTBetrag, USTSollKonto, USTHabenKonto, MwSt, MwStPro, PrgNr, Mandant, "
                                       "Auftrag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
            for (const Zeile& z : std::as_const(zeilen)) {
                const double brutto = z.einnahme.toDouble() != 0 ? z.einnahme.toDouble() : z.ausgabe.toDouble();
                ins.bindValue(0, z.beleg.toInt());
                ins.bindValue(1, z.datum);
                ins.bindValue(2, 1000);
                ins.bindValue(3, z.gegenkonto);
                ins.bindValue(4, z.text);
                ins.bindValue(5, brutto);
                ins.bindValue(6, brutto - z.steuer.toDouble());
                ins.bindValue(7, z.steuer);
                ins.bindValue(8, 1576);
                ins.bindValue(9, 1776);
                ins.bindValue(10, z.mwst);
                ins.bindValue(11, 0.19);
                ins.bindValue(12, 3);
                ins.bindValue(13, 1);
                ins.bindValue(14, -z.eintrag);
                if (!ins.exec())
                    return {};
            }
            t.commit();
        }
    }
    for (int ab = 0; ab < zeilen.size(); ab += 500) {
        const int n = std::min<int>(500, zeilen.size() - ab);
        QVariantList schluessel;
        QStringList platz;
        for (int i = ab; i < ab + n; ++i) {
            schluessel << zeilen[i].eintrag;
            platz << QStringLiteral("?");
        }
        if (!ausfuehren(welt.wawi(), QStringLiteral("UPDATE Kassenbuch SET Fibu = 1 WHERE Eintrag IN (%1)").arg(platz.join(QLatin1Char(','))),
                        schluessel))
            return {};
    }
    return {double(uhr.nsecsElapsed()) / 1e9, int(zeilen.size())};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchOptions o;
    o.belege = 0;
    o.kassenbuch = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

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
    const QDate heute = QDate::currentDate();
    const QDate von = heute.addDays(-30);
    double bodenBest = -1;
    double importBest = -1;
    KassenbuchZaehler zaehler;
    int bodenEintraege = 0;
    for (int runde = 0; runde < 2; ++runde) {
        if (!zuruecksetzen(welt))
            return 1;
        const Boden b = boden(welt, von, heute);
        if (b.sekunden < 0) {
            std::printf("bench_kassenbuch: Boden fehlgeschlagen\n");
            return 1;
        }
        bodenEintraege = b.eintraege;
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

    std::printf("Kassenbuchimport MariaDB: %d Einträge gebucht in %.2f s (%.0f Einträge/s), %lld Anweisungen an den Server\n",
                zaehler.gebucht, importBest, zaehler.gebucht / importBest, static_cast<long long>(zaehler.wawiAnweisungen));
    std::printf("  Boden (lesen, je Eintrag eine Buchung, Marken in Schlüssellisten): %d Einträge in %.2f s\n",
                bodenEintraege, bodenBest);
    const double verhaeltnis = importBest / bodenBest;
    std::printf("  Verhältnis Import / Boden: %.2f (Ziel <= 3) -> %s\n", verhaeltnis, verhaeltnis <= 3 ? "ok" : "ZU LANGSAM");
    verhaeltnisMelden(qPrintable(QStringLiteral("kassenbuch_%1").arg(o.kassenbuch)), importBest, bodenBest);
    return 0;
}
