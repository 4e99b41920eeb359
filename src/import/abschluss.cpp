/*
 * Builds the bookings of a settlement and of one payment row as plain values, without writing
 * anything. abschlussBuchungen puts the direct payment (or its negated reversal) first, then walks
 * the first n slots. For each slot it takes the accounts from slotKonten and the remainder kind
 * from restKonto, and gives every booking the document's split number. fibuBuchung2 reads the
 * finished plan to derive the value stored after the settlement. abschlussGesperrt is the separate
 * guard for the one-account restriction, and teilzahlungsBuchung builds a payment row with the
 * same account sides as the direct payment.
 */
#include "import/abschluss.h"

#include "import/buchungstext.h"
#include "import/slotkonten.h"
#include "import/zahlungsregeln.h"

#include <stdexcept>

namespace fibuimport {

bool abschlussGesperrt(bool nurKonto, const QString& bezKonto, int zahlungskonto, int personenkonto)
{
    // Without the restriction nothing is blocked, and the account text is not even parsed, so a
    // non-numeric text does no harm here.
    if (!nurKonto)
        return false;
    bool ok = false;
    // Blanks around the number are allowed: " 1200 " parses as 1200. An empty or lettered text
    // fails the whole settlement by throwing.
    const qlonglong konto = bezKonto.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("„%1“ ist keine gültige Kontonummer für die Beschränkung auf ein Konto")
                                     .arg(bezKonto)
                                     .toStdString());
    // Example: restriction to 1200, with payment account 1200 and personal account 10023. The
    // settlement is not blocked because the account matches one of the two sides.
    return konto != zahlungskonto && konto != personenkonto;
}

AbschlussPlan abschlussBuchungen(const AbschlussDaten& d, const BuchungsSlots& anteile, int n,
                                 const Stammdaten& stamm, MwStEinTabelle& mwstEin, ImportModus modus)
{
    const bool gutschrift = d.flag == 1;
    AbschlussPlan plan;
    // A reversed settlement leaves the liability flag unset; any other settlement sets it.
    plan.verbindlichkeit = !d.storniert;
    // A zero direct payment writes no payment booking and leaves direktzahlung false. Because of
    // that, fibuBuchung2 later yields 0.
    if (d.bezahlungDirekt != 0.0) {
        const ZahlungsSeiten seiten = zahlungsSeiten(gutschrift, d.personenkonto, d.zahlungskonto);
        Buchung b;
        b.art = d.storniert ? Storno : Bezahlung;
        b.personenkonto = seiten.personenkonto;
        b.konto = seiten.konto;
        b.brutto = d.storniert ? -d.bezahlungDirekt : d.bezahlungDirekt;
        b.splittnummer = d.splittnummer;
        plan.buchungen.append(b);
        plan.direktzahlung = true;
    }
    for (int i = 0; i < n; ++i) {
        const BuchungsSlot& slot = anteile[i];
        // Slots without an amount or without an account give no booking, the same rule slotsBuchen
        // applies when the invoice is posted.
        if (slot.brutto == 0.0 || slot.konto == 0)
            continue;
        const SlotKonten k = slotKonten(slot, stamm, mwstEin, modus, d.steuerTag, d.vorgang);
        // restKonto is handed the table's current entry as it stands after slotKonten has read it
        // for this slot, so these two calls keep this order.
        const RestKonto rest = restKonto(mwstEin.aktuell(), modus, d.steuer, slot.brutto);
        Buchung b;
        b.vatKonto = k.vatKonto;
        b.steuer = k.steuer;
        b.splittnummer = d.splittnummer;
        // A remainder account of 0 or below means no discount or overpayment account applies. The
        // slot is then booked as a claim correction from the personal account to the slot's
        // account. Otherwise it runs from the remainder account to the personal account.
        const bool forderung = rest.konto <= 0;
        if (forderung) {
            b.art = Forderung;
            b.personenkonto = d.personenkonto;
            b.konto = k.konto;
        } else {
            b.art = rest.ueberzahlung ? Ueberzahlung : Skonto;
            b.personenkonto = rest.konto;
            b.konto = d.personenkonto;
        }
        // Gross and VAT are scaled by the same sign, so their net difference keeps the sign of the
        // booking.
        const double v = restVorzeichen(gutschrift, d.storniert, forderung);
        b.brutto = v * slot.brutto;
        b.mwst = v * slot.mwst;
        plan.buchungen.append(b);
    }
    return plan;
}

qint64 fibuBuchung2(const AbschlussPlan& plan, bool storniert, qint64 ersteBuchNr)
{
    // Example: a direct payment was booked first as BuchNr 812 and the settlement is not reversed,
    // giving 812. The same plan reversed gives 0, as does a plan without a direct payment.
    return plan.direktzahlung && !storniert ? ersteBuchNr : 0;
}

Buchung teilzahlungsBuchung(bool gutschrift, bool belegStorniert, bool zeileStorno, double betrag, int personenkonto,
                            int zahlungskonto, int splittnummer)
{
    const ZahlungsSeiten seiten = zahlungsSeiten(gutschrift, personenkonto, zahlungskonto);
    // The row counts as a reversal when the document or the row is cancelled. It then books kind
    // Storno with the negated amount.
    const bool storno = teilzahlungIstStorno(belegStorniert, zeileStorno);
    Buchung b;
    b.art = storno ? Storno : Bezahlung;
    b.personenkonto = seiten.personenkonto;
    b.konto = seiten.konto;
    b.brutto = storno ? -betrag : betrag;
    b.splittnummer = splittnummer;
    return b;
}

}  // namespace fibuimport
