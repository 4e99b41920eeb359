/*
 * Builds the booking slots of one document. GetAuftragVerkauf clears the slots and takes the tax
 * date and the active country once. It then books each bookable position through positionBuchen,
 * which finds the account (article, product group, country translation, VAT-row fallback) and adds
 * gross and VAT to an account slot or a VAT slot. After the positions, a document discount scales
 * the slots and the additional costs are booked on the shipping VAT code. The slots are then
 * compacted and rounded against the document amount, and a read error on a position, article or
 * product group aborts the document by exception.
 */
#include "import/slotaufbau.h"

#include "import/feldwerte.h"
#include "import/steuerregeln.h"
#include "store/hilfsfunktionen.h"

#include <stdexcept>

namespace fibuimport {

namespace {

bool istErloese(const ImportKontext& k)
{
    return k.modus == ImportModus::Erloese;
}

// The VAT-code row of a code, replaced by the SONDERUST row when that is at least 1.
const MwStZeile* steuerZeile(const Stammdaten& stamm, int umsatzsteuer, int sonderUst)
{
    // SONDERUST only replaces an existing row: when the article's code has no row, the result
    // stays null even if SONDERUST has one.
    const MwStZeile* zeile = stamm.mwst.zeileVonCode(umsatzsteuer);
    if (zeile && sonderUst >= 1) {
        if (const MwStZeile* sonder = stamm.mwst.zeileVonCode(sonderUst))
            zeile = sonder;
    }
    return zeile;
}

// Konto1 to Konto4 of the article's product group (gruppenKonto 1 to 4); 0 without a group.
int gruppenKonto(const Stammdaten& stamm, const ArtikelZeile& artikel, int nummer)
{
    const WarengruppenZeile* gruppe = stamm.warengruppeVon(artikel.warengruppe);
    if (gruppe && !gruppe->lesefehler.isEmpty())
        throw std::runtime_error(gruppe->lesefehler.toStdString());
    // nummer 1 to 4 selects konto index 0 to 3; the callers pass 1 with the purchase account, 2
    // with the sales account, 3 with the special sales account and 4 with the EU account.
    return gruppe ? gruppe->konto[nummer - 1] : 0;
}

int artikelOderGruppe(const Stammdaten& stamm, const ArtikelZeile& artikel, int artikelKonto, int gruppe)
{
    // The article's own account wins when it is 1 or more; 0 or below falls back to the group
    // column.
    return artikelKonto >= 1 ? artikelKonto : gruppenKonto(stamm, artikel, gruppe);
}

// Translation for an active country, else the drop of a SONDERUST position.
int uebersetzenOderVerwerfen(int konto, const QString& land, int sonderUst, const Stammdaten& stamm)
{
    // With an active country the translation replaces the account, and gives 0 when no row
    // translates it, so the callers fall back to the VAT-code row.
    if (konto >= 1 && !land.isEmpty())
        return stamm.uebersetzt(konto, land);
    // Reached without a country or with account 0: a SONDERUST position then loses any article or
    // group account and the callers take the VAT-row account.
    if (sonderUst >= 1)
        return 0;
    return konto;
}

int erloesKonto(const Stammdaten& stamm, const ArtikelZeile& artikel, const MwStZeile* zeile, int steuer,
                const QString& land, int sonderUst, const QDate& d)
{
    int konto = 0;
    // Tax kinds 0 to 2 use the sales account (group column 2), 3 the EU account (column 4) and 4
    // the special sales account (column 3); 5 is handled on its own and any other kind gets no
    // account.
    switch (steuer) {
    case 0:
    case 1:
    case 2:
        konto = artikelOderGruppe(stamm, artikel, artikel.verkaufskonto, 2);
        break;
    case 3:
        konto = artikelOderGruppe(stamm, artikel, artikel.egFibuKonto, 4);
        break;
    case 4:
        konto = artikelOderGruppe(stamm, artikel, artikel.verkaufsonderkonto, 3);
        break;
    case 5: {
        if (!zeile)
            return 0;
        // Kind 5 passes the translated N_Bau as both old and current value, so only NEU_BAUKONTO
        // from NEU_Datum on can replace it; without a VAT row it gives 0.
        const int bau = uebersetzenOderVerwerfen(zeile->konto(QStringLiteral("N_Bau")), land, sonderUst, stamm);
        return datiertesKonto(*zeile, bau, bau, QStringLiteral("NEU_BAUKONTO"), d);
    }
    default:
        return 0;
    }
    konto = uebersetzenOderVerwerfen(konto, land, sonderUst, stamm);
    // Still no account: the dated revenue column of the VAT row for this tax kind.
    if (konto < 1 && zeile)
        konto = datiertesKonto(*zeile, ImportModus::Erloese, steuer, d);
    return konto;
}

int aufwandsKonto(const Stammdaten& stamm, const ArtikelZeile& artikel, int steuer, const QString& land,
                  int sonderUst, const QDate& d)
{
    // Expenses take an article or group account only for tax kinds 0 to 2; other kinds start at 0
    // and go straight to the VAT-row fallback.
    int konto = steuer < 3 ? artikelOderGruppe(stamm, artikel, artikel.einkaufskonto, 1) : 0;
    konto = uebersetzenOderVerwerfen(konto, land, sonderUst, stamm);
    // The VAT-row fallback applies only when the VAT table has an EGEinkauf column at all;
    // otherwise the account stays 0 and the amount lands in a VAT slot.
    if (konto < 1 && stamm.mwst.hatFeld(QStringLiteral("EGEinkauf"))) {
        if (const MwStZeile* zeile = steuerZeile(stamm, artikel.umsatzsteuer, sonderUst))
            konto = datiertesKonto(*zeile, ImportModus::Eingang, steuer, d);
    }
    return konto;
}

QString steuersatzFehlt(const ArtikelZeile& artikel, const BelegZeile& beleg)
{
    // Carriage returns separate the parts of the message: code text, article number, description,
    // kind and the document number with its date.
    return QStringLiteral("Steuersatz nicht gefunden: (") + artikel.umsatzsteuerText + QStringLiteral(")")
           + QStringLiteral("\r") + QStringLiteral(" NR:") + artikel.artikelnummer + QStringLiteral("\r")
           + QStringLiteral(" Be:") + artikel.bezeichnung + QStringLiteral("\r") + QStringLiteral(" Art:")
           + artikel.artText + QStringLiteral("\r") + QStringLiteral(" Vorgangsnr:") + beleg.vorgangsnummer
           + QStringLiteral(" vom ") + alsAnzeigeText(beleg.vorgangsdatum);
}

// VAT codes index the VAT slots 0 to 9: a code outside cannot be booked and fails the document.
void codePruefen(int code, const QString& wovon)
{
    if (code < 0 || code >= BuchungsSlots::kVatSlots)
        throw std::out_of_range(QStringLiteral("Umsatzsteuerschlüssel %1 außerhalb von 0 bis 9 (%2)")
                                    .arg(code)
                                    .arg(wovon)
                                    .toStdString());
}

BuchungsSlot& slotFuer(BuchungsSlots& faecher, const Stammdaten& stamm, int konto, int vatCode)
{
    // An account of 1 or more gets its own slot, shared by every position on that account;
    // otherwise the amount goes to the VAT slot of the article's code, not the SONDERUST code.
    if (konto >= 1)
        return faecher.kontoSlot(konto);
    const int zeile = stamm.mwst.zeilenNummer(vatCode);
    // Only codes 0 to 9 are checked here, and a code in that range without a MWST.DB row fails the
    // document.
    if (vatCode >= 0 && vatCode < BuchungsSlots::kVatSlots && zeile < 1)
        throw std::runtime_error(
            QStringLiteral("Steuersatz nicht gefunden: (%1), kein Konto für den Betrag").arg(vatCode)
                .toStdString());
    return faecher.vatSlot(vatCode, zeile);
}

// Empty article used when the key finds none, so the account rules run on its default fields and
// end in the VAT-row fallback.
const ArtikelZeile kKeinArtikel{};

void positionBuchen(BuchungsSlots& faecher, const ImportKontext& kontext, const Stammdaten& stamm,
                    const BelegZeile& beleg, const PositionsZeile& position, const QString& land,
                    const QDate& d, QStringList& meldungen)
{
    const ArtikelZeile* gefunden = stamm.artikelVon(position.artikelSchluessel);
    if (gefunden && !gefunden->lesefehler.isEmpty())
        throw std::runtime_error(gefunden->lesefehler.toStdString());
    const ArtikelZeile& artikel = gefunden ? *gefunden : kKeinArtikel;
    const int steuer = beleg.steuer;
    const int sonderUst = position.sonderUst;
    const int ust = artikel.umsatzsteuer;
    // Only a found article's code is range-checked; a SONDERUST of 0 or less means the position
    // has none.
    if (gefunden)
        codePruefen(ust, QStringLiteral("Artikel ") + artikel.artikelnummer);
    if (sonderUst >= 1)
        codePruefen(sonderUst, QStringLiteral("Sondersteuer der Position"));
    const MwStZeile* zeile = steuerZeile(stamm, ust, sonderUst);

    int konto = 0;
    // In revenue mode a missing article or a code without a VAT row is only reported to meldungen,
    // and the position is still booked.
    if (istErloese(kontext)) {
        if (!gefunden)
            meldungen << QStringLiteral("Artikel nicht gefunden: ID:") + alsAnzeigeText(position.artikel);
        if (!stamm.mwst.zeileVonCode(ust))
            meldungen << steuersatzFehlt(artikel, beleg);
        konto = erloesKonto(stamm, artikel, zeile, steuer, land, sonderUst, d);
    } else {
        konto = aufwandsKonto(stamm, artikel, steuer, land, sonderUst, d);
    }

    BuchungsSlot& slot = slotFuer(faecher, stamm, konto, ust);
    // Rate as a fraction on the tax date, else on the document date; without a VAT row the
    // position is booked at 0 %.
    const double satz = zeile ? satzNachDatum(*zeile, d, beleg.vorgangsdatum.date()) : 0.0;
    const double betrag = zeilenBetrag(position, mengenFaktor(position, kontext), kontext.komma1);
    // Example at rate 0.19: kind 1 with betrag 119 gives brutto 119 and mwst 19; kind 2 with
    // betrag 100 gives brutto 119 and mwst 19.
    const SteuerAnteil anteil = steuerAnteil(steuer, betrag, 1.0 + satz);
    // A slot keeps the rate of the last position added to it.
    slot.mwstProzent = satz * 100.0;
    slot.brutto += anteil.brutto;
    slot.mwst += anteil.mwst;
}

double nebenkosten(const BelegZeile& beleg)
{
    // The small-quantity surcharge counts only when present.
    return beleg.porto + beleg.eilzuschlag + beleg.verpackung + beleg.versicherung
           + beleg.mindermengenzuschlag.value_or(0.0);
}

void nebenkostenBuchen(BuchungsSlots& faecher, const ImportKontext& kontext, const Stammdaten& stamm,
                       const BelegZeile& beleg, const QDate& d)
{
    int code = kontext.versandMwSt;
    // A document's own shipping code of 1 or more overrides the client's Versand_MWST.
    if (beleg.versandMwSt && *beleg.versandMwSt >= 1)
        code = *beleg.versandMwSt;
    codePruefen(kontext.versandMwSt, QStringLiteral("Versand_MWST"));
    codePruefen(code, QStringLiteral("Versandkosten"));
    const int zeilenNr = stamm.mwst.zeilenNummer(code);
    const double s = nebenkosten(beleg);
    // A code without a VAT row is accepted only when the additional costs are exactly 0; then
    // nothing is booked.
    if (zeilenNr < 1) {
        if (s == 0.0)
            return;
        throw std::runtime_error(
            QStringLiteral("Steuersatz für Versandkosten nicht gefunden: (%1)").arg(code).toStdString());
    }
    const MwStZeile& zeile = stamm.mwst.zeile(zeilenNr);
    const int steuer = beleg.steuer;
    const double satz = satzNachDatum(zeile, d, beleg.vorgangsdatum.date());
    const SteuerAnteil anteil = steuerAnteil(steuer, s, 1.0 + satz);

    const QString pflichtFeld = istErloese(kontext) ? QStringLiteral("EGVerkauf") : QStringLiteral("EGEinkauf");
    // The dated account of the VAT row is used only when the table has the mode's EG column;
    // otherwise, or with account 0, the costs go to a VAT slot.
    const int konto = stamm.mwst.hatFeld(pflichtFeld) ? datiertesKonto(zeile, kontext.modus, steuer, d) : 0;
    BuchungsSlot& slot = konto >= 1 ? faecher.kontoSlot(konto) : faecher.vatSlot(kontext.versandMwSt, zeilenNr);
    slot.mwstProzent = satz * 100.0;
    slot.brutto += anteil.brutto;
    slot.mwst += anteil.mwst;
}

}  // namespace

bool positionWirdGebucht(int art)
{
    // Kinds 6 and 11 are booked as well, but with negated quantity in zeilenBetrag.
    switch (art) {
    case 0:
    case 2:
    case 6:
    case 11:
    case 12:
    case 15:
        return true;
    default:
        return false;
    }
}

double mengenFaktor(const PositionsZeile& position, const ImportKontext& kontext)
{
    double m = 1.0;
    // Each free field switched on in man.ini multiplies m by its number times its conversion
    // factor; blank fields leave m unchanged. Example: text 2 with factor 0.5 gives m = 1.
    for (int i = 0; i < 3; ++i) {
        if (!kontext.freiMulti[i])
            continue;
        const QString text = position.frei[i].trimmed();
        if (!text.isEmpty())
            m *= TextZuZahl(text) * kontext.freiUmrech[i];
    }
    return m;
}

double zeilenBetrag(const PositionsZeile& position, double m, int stellen)
{
    const double p = position.preis;
    double a = position.anzahl;
    // Kinds 6 and 11 negate the quantity, so their amounts reduce the slots.
    if (position.art == 6 || position.art == 11)
        a = -a;
    double pe = position.preiseinheit;
    // A price unit whose whole part is 0, such as 0.5, counts as 1.
    if (static_cast<long long>(pe) == 0)
        pe = 1.0;
    const double auf = position.aufschlag.value_or(0.0) / 100.0;
    const double rabatt = position.rabatt / 100.0;
    const double rabatt2 = position.rabatt2 / 100.0;
    const double rabatt3 = position.rabatt3 / 100.0;
    const double rabattG = position.rabattG.value_or(0.0) / 100.0;

    // With rabattEK the four discounts compound; otherwise they add, and rabatt2, rabatt3 and the
    // group discount count only when rabattG is present. Example: p 10, a 3, discounts 10 % and 5
    // %: compounded 30 × 0.9 × 0.95 = 25.65, added 30 × 0.85 = 25.50.
    if (position.rabattEK)
        return Runden(stellen, (1 - rabattG) * (1 - rabatt3) * (1 - rabatt2) * (1 - rabatt) * p * a * m / pe * (1 + auf));
    double r = rabatt;
    if (position.rabattG)
        r += rabatt2 + rabatt3 + rabattG;
    return Runden(stellen, p * a * m / pe * (1 - r) * (1 + auf));
}

SteuerAnteil steuerAnteil(int steuer, double betrag, double f)
{
    switch (steuer) {
    case 0:
    case 1:
        // Kinds 0 and 1 treat betrag as gross and take the VAT out of it; f 0 gives no VAT instead
        // of dividing by zero. Kind 2 adds VAT to a net amount, and any other kind books gross
        // without VAT.
        return {betrag, f == 0.0 ? 0.0 : betrag - betrag / f};
    case 2: {
        const double mwst = betrag * f - betrag;
        return {betrag + mwst, mwst};
    }
    default:
        return {betrag, 0.0};
    }
}

QString aktivesLand(const BelegZeile& beleg, const AdressZeile& adresse, const Stammdaten& stamm)
{
    QString land = adresse.land;
    // The document's L_Land, when not blank, overrides the address country.
    if (!beleg.lLand.trimmed().isEmpty())
        land = beleg.lLand;
    if (land.trimmed().isEmpty())
        return {};
    // The translation is keyed by the country row's own name.
    const Stammdaten::Land* zeile = stamm.landVon(land);
    // An unknown or inactive country gives empty, which turns translation off for every position.
    return zeile && zeile->aktiv ? zeile->name : QString();
}

int GetAuftragVerkauf(BuchungsSlots& faecher, const ImportKontext& kontext, const Stammdaten& stamm,
                      const BelegZeile& beleg, const AdressZeile& adresse,
                      const QVector<PositionsZeile>& positionen, QStringList& meldungen)
{
    // Slots are cleared first, so each call holds a single document.
    faecher.leeren();
    const QDate d = steuerDatum(beleg);
    const QString land = aktivesLand(beleg, adresse, stamm);

    for (const PositionsZeile& position : positionen) {
        if (!position.lesefehler.isEmpty())
            throw std::runtime_error(position.lesefehler.toStdString());
        if (positionWirdGebucht(position.art))
            positionBuchen(faecher, kontext, stamm, beleg, position, land, d, meldungen);
    }
    // The document discount scales the position slots but not the additional costs booked after
    // it; gRabatt 3 gives factor 0.97, and Runden(2) ignores values below 0.005.
    if (Runden(2, beleg.gRabatt) != 0.0)
        faecher.mitFaktor(1.0 - beleg.gRabatt / 100.0);
    nebenkostenBuchen(faecher, kontext, stamm, beleg, d);

    // The returned count comes from compacting, before the slots are reconciled with the document
    // amount.
    const int n = faecher.verdichten();
    faecher.rundenUndAbgleichen(kontext.komma1, beleg.betrag);
    return n;
}

}  // namespace fibuimport
