/*
 * Implements the settlement rules as free functions on plain values; only restKonto reads a
 * record, and teilzahlungsBedingung builds SQL text. offenAufteilen is the one step with a fixed
 * order: it merges slots of equal VAT rate, then compacts them with verdichten, then scales and
 * rounds them.
 */
#include "import/zahlungsregeln.h"

#include "import/belegauswahl.h"
#include "import/feldwerte.h"
#include "store/zahlen.h"

#include <stdexcept>

namespace fibuimport {

double offenerBetrag(double offen, double skonto, double minderung)
{
    // Example: 10.004 open plus 0.50 discount gives 10.50.
    return Runden(2, offen + skonto + minderung);
}

double offenerBetragVon(const BelegZeile& beleg)
{
    return offenerBetrag(beleg.offen, beleg.skonto.value_or(0.0), beleg.minderung.value_or(0.0));
}

int zahlungskonto(int belegKonto, int zahlartKonto1)
{
    // Example: a document Konto of 50 falls back to the payment method's Konto1, while 1200 is
    // kept.
    return belegKonto >= 100 ? belegKonto : zahlartKonto1;
}

int teilzahlungskonto(int zahlungskonto, int zeilenKonto)
{
    return zeilenKonto > 0 ? zeilenKonto : zahlungskonto;
}

namespace {

void zusammenlegen(BuchungsSlots& faecher, int n)
{
    for (int i = 0; i < n; ++i) {
        BuchungsSlot& ziel = faecher[i];
        // Only slots with an account absorb others. Any other non-empty slot of the same
        // percentage is added in and emptied, so it is skipped as a source afterwards.
        if (ziel.konto <= 0)
            continue;
        for (int j = 0; j < n; ++j) {
            BuchungsSlot& quelle = faecher[j];
            if (j == i || quelle.leer() || quelle.mwstProzent != ziel.mwstProzent)
                continue;
            ziel.brutto += quelle.brutto;
            ziel.mwst += quelle.mwst;
            quelle = BuchungsSlot{};
        }
    }
}

}  // namespace

int offenAufteilen(BuchungsSlots& faecher, int n, double bezahlt, double offen)
{
    if (offen == 0.0)
        return 0;
    zusammenlegen(faecher, n);
    const int anzahl = faecher.verdichten();
    // Example: paid 20 and open 10 give a ratio of 1/3. Slots of 5, 5 and 20 at three rates become
    // 1.67, 1.67 and 6.67, summing to 10.01, so the first slot takes -0.01 and ends at 1.66.
    const double gesamt = Runden(2, bezahlt + offen);
    if (gesamt == 0.0)
        throw std::domain_error("Der offene Betrag lässt sich nicht aufteilen: bezahlter und offener Betrag ergeben 0");
    const double offenGerundet = Runden(2, offen);
    const double anteil = offenGerundet / gesamt;
    double summe = 0;
    for (int i = 0; i < anzahl; ++i) {
        faecher[i].brutto = Runden(2, faecher[i].brutto * anteil);
        faecher[i].mwst = Runden(2, faecher[i].mwst * anteil);
        summe += faecher[i].brutto;
    }
    if (anzahl > 0)
        faecher[0].brutto = Runden(2, faecher[0].brutto + Runden(2, offenGerundet - summe));
    return anzahl;
}

bool eingangUnbezahlt(double bezahlt, double offen, int komma1)
{
    // Only a negative open amount counts: paid 5 with open -5 rounds to 0 and is unpaid, and paid
    // 0 with open 3 is unpaid too.
    return Runden(komma1, bezahlt + (offen < 0 ? offen : 0.0)) == 0.0;
}

RestKonto restKonto(const QSqlRecord& zeile, ImportModus modus, int steuer, double brutto)
{
    // Column names join a prefix, the mode letter and a suffix, such as SKONTOEEU for tax kind 3
    // in the incoming import. Other tax kinds start with no account and reach the plain discount
    // column below.
    const QString s = modus == ImportModus::Eingang ? QStringLiteral("E") : QStringLiteral("V");
    auto spalte = [&](const QString& vor, const QString& nach = QString()) { return feldGanz(zeile, vor + s + nach); };
    RestKonto r;
    if (steuer == 3)
        r.konto = spalte(QStringLiteral("SKONTO"), QStringLiteral("EU"));
    else if (steuer == 4)
        r.konto = spalte(QStringLiteral("SKONTO"), QStringLiteral("NEU"));
    else if (steuer == 5)
        r.konto = spalte(QStringLiteral("SKONTO"), QStringLiteral("BAU"));
    // The overpayment columns are optional: without them a negative remainder is a discount.
    if (brutto < 0 && hatFeld(zeile, QStringLiteral("UEBERZAHL") + s)) {
        const int ueber = spalte(QStringLiteral("UEBERZAHL"));
        if (ueber > 0)
            r = RestKonto{ueber, true};
        const int frei = spalte(QStringLiteral("UEBERZAHL"), QStringLiteral("FREI"));
        // This is checked after UEBERZAHL, so for tax kinds above 2 a set FREI column wins.
        if (steuer > 2 && frei > 0)
            r = RestKonto{frei, true};
    }
    // This is the fallback when nothing was chosen or the chosen column held 0; the result may
    // still be 0.
    if (r.konto <= 0)
        r = RestKonto{spalte(QStringLiteral("SKONTO")), false};
    return r;
}

ZahlungsSeiten zahlungsSeiten(bool gutschrift, int personenkonto, int zahlungskonto)
{
    return gutschrift ? ZahlungsSeiten{personenkonto, zahlungskonto} : ZahlungsSeiten{zahlungskonto, personenkonto};
}

double restVorzeichen(bool gutschrift, bool storniert, bool forderung)
{
    // Example: a discount on an invoice gives +1, the same on a credit note gives -1, and a claim
    // correction on an invoice gives -1; storniert flips each of these.
    const bool negiert = gutschrift != forderung;
    return negiert != storniert ? -1.0 : 1.0;
}

bool teilzahlungFaellig(bool belegStorniert, bool fibu, bool storno)
{
    if (belegStorniert)
        return fibu;
    // For a standing document, a row with neither flag or with both flags is due; a row only
    // booked or only cancelled is not.
    return !fibu != storno;
}

bool teilzahlungIstStorno(bool belegStorniert, bool storno)
{
    return belegStorniert || storno;
}

QString teilzahlungsBedingung(const QDate& von, const QDate& bis, int serverType)
{
    // The flag part selects the same pairs that teilzahlungFaellig accepts for a standing
    // document, reading null flags as 0. The dates are quoted literals in the server's form, from
    // datumsLiteral.
    return QStringLiteral("(Datum BETWEEN '") + datumsLiteral(von, serverType) + QStringLiteral("'")
           + QStringLiteral(" AND ") + QStringLiteral("'") + datumsLiteral(bis, serverType) + QStringLiteral("'")
           + QStringLiteral(")")
           + QStringLiteral(" AND ( ( isnull(fibu,0)<>1 and isnull(storno,0)<>1) or ( isnull(fibu,0)=1 and "
                            "isnull(storno,0)=1) )");
}

}  // namespace fibuimport
