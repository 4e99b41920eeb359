/*
 * Generates benchmark data on top of the demo data. BenchGenerator::generate first builds the
 * schema and the demo set. A Generator then writes addresses and articles, the documents with
 * their positions and partial payments, and the cash-book entries, all in one transaction that is
 * committed only after every table succeeded. Generator::run chains the three phases with &&, so
 * the first failure stops it and the failing inserter's error is kept in error_. Every random
 * choice comes from one mt19937 seeded with 4711, so the same options give the same rows as long
 * as the order and number of draws stay unchanged.
 */
#include "demodata/benchgenerator.h"

#include "demodata/demodaten.h"
#include "demodata/wawiinserter.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <random>

namespace {

// Ids above those of the demo data.
constexpr int ersteAdresse = 1001;
constexpr int ersterArtikel = 1001;
constexpr int ersterAuftrag = 100001;

// Rounds to cents with std::round, so halves go away from zero.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Name pools, picked cyclically by index modulo their size; the UTF-8 literals go through fromUtf8
// because of the umlauts.
const char* const orte[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt am Main",
                            "Stuttgart", "Düsseldorf", "Leipzig", "Dortmund", "Essen",
                            "Bremen", "Dresden", "Hannover", "Nürnberg", "Duisburg"};
const char* const namen[] = {"Meyer", "Schulz", "Wagner", "Becker", "Hoffmann", "Schäfer",
                             "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder",
                             "Neumann", "Schwarz", "Zimmermann", "Braun", "Krüger", "Hartmann"};
const char* const formen[] = {"GmbH", "KG", "e. K.", "GmbH & Co. KG", "OHG", "AG"};
const char* const waren[] = {"Ordner A4 breit", "Hängeregister", "Druckerpapier A3",
                             "Tischleuchte LED", "Schreibtisch 160 cm", "Rollcontainer",
                             "Whiteboard 120x90", "Flipchart-Block", "Etiketten 70x36",
                             "Briefumschläge C4", "Laminierfolie A4", "Aktenvernichter"};

// Holds the options and the address and article counts that the document phase draws from; one
// instance serves one generate call.
class Generator {
public:
    Generator(QSqlDatabase& db, const BenchOptions& options) : db_(db), o_(options) {}

    bool run(BenchErgebnis& e, const std::function<void(qint64, qint64)>& progress)
    {
        // One address per twenty documents, but at least ten, so there is always one full block of
        // ten that ends in a supplier; e.g. 1000 documents give 50 addresses and 100 documents
        // give 10.
        adressen_ = qMax(10, o_.belege / 20);
        return stammdaten(e) && belege(e, progress) && kassenbuch(e);
    }
    QString error() const { return error_; }

private:
    bool fail(const WawiInserter& ins)
    {
        error_ = ins.error();
        return false;
    }

    bool stammdaten(BenchErgebnis& e)
    {
        WawiInserter adr(db_, QStringLiteral("Adressen"), o_.schema);
        for (int i = 0; i < adressen_; ++i) {
            // Indices 9, 19, 29, ... are suppliers (Art 1, number 71000 + i); the document phase
            // relies on that offset 9 when it picks the supplier of a block.
            const bool lieferant = i % 10 == 9;
            const QString name = QString::fromUtf8(namen[i % std::size(namen)]);
            // PLZ is 10000 + (i * 37) mod 89999, zero-padded to five digits; e.g. i = 2 gives
            // 10074.
            if (!adr.add({{"Adresse", ersteAdresse + i}, {"Mandant", 1}, {"Art", lieferant ? 1 : 0},
                          {"Nummer", QString::number((lieferant ? 71000 : 11000) + i)},
                          {"SUCHBEGRIFF", name.toUpper()},
                          {"Firma", name + QLatin1Char(' ') + QString::fromUtf8(formen[i % std::size(formen)])},
                          {"Strasse", QStringLiteral("Hauptstraße %1").arg(1 + i % 120)},
                          {"PLZ", QStringLiteral("%1").arg(10000 + (i * 37) % 89999, 5, 10, QLatin1Char('0'))},
                          {"Ort", QString::fromUtf8(orte[i % std::size(orte)])},
                          {"Land", QStringLiteral("Deutschland")}}))
                return fail(adr);
        }
        if (!adr.flush())
            return fail(adr);
        WawiInserter art(db_, QStringLiteral("Artikel"), o_.schema);
        for (int i = 0; i < artikel_; ++i) {
            // Every seventh article (i = 0, 7, 14, ...) is a book with group 2 and VAT code 2; the
            // others alternate between groups 1 and 4 with code 1, and every third has sales
            // account 8400.
            const bool buch = i % 7 == 0;
            if (!art.add({{"Artikel", ersterArtikel + i}, {"Artikelnummer", QStringLiteral("BN-%1").arg(i, 5, 10, QLatin1Char('0'))},
                          {"Bezeichnung", QString::fromUtf8(waren[i % std::size(waren)]) + QStringLiteral(" Typ %1").arg(i)},
                          {"Warengruppe", buch ? 2 : 1 + (i % 2) * 3}, {"Umsatzsteuer", buch ? 2 : 1},
                          {"Verkaufskonto", i % 3 == 0 ? 8400 : 0}, {"VK", 1.0 + (i % 250) * 1.7},
                          {"EK", 0.6 + (i % 250) * 1.0}}))
                return fail(art);
        }
        if (!art.flush())
            return fail(art);
        // The counts come from the inserters' rowsWritten, not from the loop bounds.
        e.adressen = adr.rowsWritten();
        e.artikel = art.rowsWritten();
        return true;
    }

    bool belege(BenchErgebnis& e, const std::function<void(qint64, qint64)>& progress)
    {
        // Fixed seed. The draw order below (kind, block, customer, date, then article and quantity
        // per position, then payment kind) defines the data, so adding or moving a rnd() call
        // changes every later document.
        std::mt19937 rnd(4711);
        WawiInserter auf(db_, QStringLiteral("Auftrag"), o_.schema, 250);
        WawiInserter pos(db_, QStringLiteral("Positionen"), o_.schema, 500);
        WawiInserter zah(db_, QStringLiteral("Zahlung"), o_.schema, 500);
        const QDate heute = QDate::currentDate();
        // Positions are filled positionally: one empty row template, with the column indices
        // looked up once outside the loop.
        const QVariantList posLeer = pos.leereZeile();
        const int pAuftrag = pos.spalte(QStringLiteral("Auftrag"));
        const int pNr = pos.spalte(QStringLiteral("PosNr"));
        const int pArtikel = pos.spalte(QStringLiteral("Artikel"));
        const int pPreis = pos.spalte(QStringLiteral("Preis"));
        const int pAnzahl = pos.spalte(QStringLiteral("Anzahl"));
        const int pEinheit = pos.spalte(QStringLiteral("Preiseinheit"));
        for (int i = 0; i < o_.belege; ++i) {
            const int id = ersterAuftrag + i;
            const unsigned r = rnd();
            // One draw, r % 100: 0–79 gives kind 4, 80–87 kind 7, 88–97 kind 16, 98–99 kind 20.
            const int art = r % 100 < 80 ? 4 : r % 100 < 88 ? 7 : r % 100 < 98 ? 16 : 20;
            const bool einkauf = art == 16 || art == 20;
            // Every tenth address is a supplier.
            const int block = int(rnd() % unsigned(adressen_ / 10)) * 10;
            // block is a multiple of ten below adressen_, and adressen_ >= 10 keeps the divisor at
            // least 1. Purchases take the supplier at offset 9, sales one customer at offsets 0–8.
            // With 50 addresses and block 30, a purchase goes to 1039 and a sale to 1030–1038. The
            // customer draw only happens for sales.
            const int adresse = ersteAdresse + block + (einkauf ? 9 : int(rnd() % 9));
            const QString datum = heute.addDays(-int(rnd() % 365)).toString(Qt::ISODate);
            double betrag = 0;
            for (int p = 0; p < o_.positionen; ++p) {
                const int artikel = int(rnd() % unsigned(artikel_));
                // Same formula as the article's VK, so the position price equals the article
                // master price.
                const double preis = 1.0 + (artikel % 250) * 1.7;
                const double anzahl = 1 + rnd() % 12;
                // Each line is rounded before it is summed, and the total is rounded once more
                // after the loop.
                betrag += round2(preis * anzahl);
                QVariantList row = posLeer;
                row[pAuftrag] = id;
                row[pNr] = p + 1;
                row[pArtikel] = ersterArtikel + artikel;
                row[pPreis] = preis;
                row[pAnzahl] = anzahl;
                row[pEinheit] = 1.0;
                if (!pos.addZeile(row))
                    return fail(pos);
            }
            betrag = round2(betrag);
            // zahlart 0–14 decides the payment. Without zahlungsMix: 0–4 are paid directly, 5–7
            // get partial payments and 8–14 stay unpaid. With it: zahlart % 4 of 0 or 1 is direct
            // (8 of 15), 2 gets partial payments (4 of 15) and 3 stays unpaid.
            const unsigned zahlart = rnd() % 15;
            const bool direkt = o_.zahlungsMix ? zahlart % 4 < 2 : zahlart < 5;
            const bool mitTeilzahlungen = o_.zahlungsMix ? zahlart % 4 == 2 : !direkt && zahlart < 8;
            double teil = 0;
            if (mitTeilzahlungen) {
                // The mix always gives two payments; otherwise 1 + zahlart % 2, so 5 and 7 give
                // two and 6 gives one. Each payment is a third of the total: 100.00 gives 33.33
                // each, 66.66 paid and 33.34 open.
                const int n = o_.zahlungsMix ? 2 : 1 + int(zahlart % 2);
                for (int z = 0; z < n; ++z) {
                    const double b = round2(betrag / 3);
                    teil += b;
                    if (!zah.add({{"Auftrag", id}, {"Datum", datum}, {"Betrag", b}, {"Konto", 0},
                                  {"Bemerkung", QStringLiteral("Teilzahlung")}}))
                        return fail(zah);
                }
            }
            // The settlement mix pays 2 % less than the total and leaves that open as discount.
            const double direktBetrag = !direkt ? 0.0 : o_.zahlungsMix ? round2(betrag * 0.98) : betrag;
            // Bezahlt is the direct amount when paid directly (with the mix, 98.00 of 100.00,
            // leaving 2.00 open), else the sum of the partial payments, or 0 when there are none.
            const double bezahlt = direkt ? direktBetrag : round2(teil);
            if (!auf.add({{"Auftrag", id}, {"Mandant", 1}, {"Art", art}, {"Adresse1", adresse},
                          {"Vorgangsnummer", QString::number(900000 + i)}, {"Vorgangsdatum", datum},
                          {"Buchdatum", datum}, {"Steuer", 1}, {"Betrag", betrag},
                          {"Bezahlt", bezahlt}, {"BezahlungDirekt", direktBetrag},
                          {"Offen", round2(betrag - bezahlt)}, {"Zahlungsart", direkt ? 1 : 2},
                          {"Faktor", 1.0}, {"Gedruckt", 1}, {"Abgeschlossen", direkt ? 1 : 0},
                          {"L_Land", QStringLiteral("Deutschland")}}))
                return fail(auf);
            // Progress is reported every 1000 documents and once more after the final flush.
            if (progress && (i + 1) % 1000 == 0)
                progress(i + 1, o_.belege);
        }
        // The && stops at the first failing flush; the reported error is taken from the first
        // inserter whose error is set.
        if (!auf.flush() || !pos.flush() || !zah.flush())
            return fail(!auf.error().isEmpty() ? auf : !pos.error().isEmpty() ? pos : zah);
        e.auftraege = auf.rowsWritten();
        e.positionen = pos.rowsWritten();
        e.zahlungen = zah.rowsWritten();
        if (progress)
            progress(o_.belege, o_.belege);
        return true;
    }

    bool kassenbuch(BenchErgebnis& e)
    {
        struct Satz {
            int mwst;
            double prozent;
            int gegenkonto;
        };
        // Entry i uses set i % 3: code 1 at 19 % against 8400, code 2 at 7 % against 8300, code 0
        // at 0 % against 1360. Expenses always use 4930.
        const Satz saetze[] = {{1, 19, 8400}, {2, 7, 8300}, {0, 0, 1360}};
        WawiInserter kb(db_, QStringLiteral("Kassenbuch"), o_.schema, 500);
        const QDate heute = QDate::currentDate();
        for (int i = 0; i < o_.kassenbuch; ++i) {
            const Satz& s = saetze[i % 3];
            const bool einnahme = i % 2 == 0;
            // Gross is 1.00 + (i * 37 mod 50000) / 100, so i = 3 gives 2.11. The tax is taken out
            // of the gross: 1.00 at 19 % gives 1 - 1/1.19 = 0.16.
            const double brutto = round2(1.0 + (i * 37 % 50000) / 100.0);
            const double steuer = round2(brutto - brutto / (1.0 + s.prozent / 100.0));
            // Even i are receipts and odd i expenses. Dates cycle over the last 30 days, and every
            // fourth voucher number (i % 4 == 3) is empty.
            if (!kb.add({{"Kasse", QString()}, {"Mandant", 1}, {"Datum", heute.addDays(-(i % 30)).toString(Qt::ISODate)},
                         {"Belegnummer", i % 4 == 3 ? QString() : QString::number(50000 + i)},
                         {"Einnahme", einnahme ? brutto : 0.0}, {"Ausgabe", einnahme ? 0.0 : brutto},
                         {"Steuer", steuer}, {"MwSt", s.mwst}, {"Gegenkonto", einnahme ? s.gegenkonto : 4930},
                         {"Beschreibung", QStringLiteral("Kassenbeleg %1").arg(i)},
                         {"Faktor", i % 10 == 9 ? 2.0 : 0.0}, {"Fibu", 0}}))
                return fail(kb);
        }
        if (!kb.flush())
            return fail(kb);
        e.kassenbuch = kb.rowsWritten();
        return true;
    }

    QSqlDatabase& db_;
    BenchOptions o_;
    // adressen_ is replaced in run; artikel_ stays 500 whatever the options.
    int adressen_ = 10;
    int artikel_ = 500;
    QString error_;
};

}  // namespace

bool BenchGenerator::generate(QSqlDatabase& db, const BenchOptions& options, QString* error,
                              BenchErgebnis* ergebnis,
                              const std::function<void(qint64, qint64)>& progress)
{
    QString e;
    // The schema and the demo data are written first; an error from either ends up in *error.
    if (!WawiSchema::create(db, options.schema, &e) || !DemoDaten::fill(db, options.schema, &e)) {
        if (error)
            *error = e;
        return false;
    }
    if (WawiSchema::dialectOf(db) == WawiDialect::SQLite) {
        // A throw-away benchmark file: no journal sync needed while it is filled.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    }
    // Everything the Generator writes stays inside this transaction; a failure returns before
    // commit, and *ergebnis is set only after a successful commit.
    WawiInserter::Transaktion tx(db);
    Generator g(db, options);
    BenchErgebnis local;
    if (!g.run(local, progress)) {
        if (error)
            *error = g.error();
        return false;
    }
    if (!tx.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (ergebnis)
        *ergebnis = local;
    return true;
}
