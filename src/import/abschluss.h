#pragma once
// The settlement postings of one document as bookings, before anything is written: the
// settlement at closing (Auftrag_RechnungAbschliessen: the direct payment or its reversal, then
// the open remainder per VAT rate as discount, overpayment or claim correction) and one single
// payment of the payment table (Auftrag_Teilzahlungen).
//
// Call sequence of the run per settlement: abschlussGesperrt() for the CB_nurKonto restriction,
// offenAufteilen() (zahlungsregeln.h) on the document's slots, then abschlussBuchungen(); the
// run writes the bookings in order through the booking writer and stores FibuBuchung2 and
// Fibu_Verbindlichkeit with them, all or nothing. MWSTEIN.DB is positioned as the rules read it.

#include "import/buchungsschreiber.h"
#include "import/buchungsslots.h"
#include "import/mwsteintabelle.h"
#include "import/stammdaten.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace fibuimport {

// CB_nurKonto ticked and the account of ED_ImpKonto is neither the payment account nor the
// personal account: the document is not settled. Throws std::runtime_error when the text of
// ED_ImpKonto is not a number.
bool abschlussGesperrt(bool nurKonto, const QString& bezKonto, int zahlungskonto, int personenkonto);

struct AbschlussDaten {
    int flag = 0;                // 0 invoice kinds, 1 credit-note kinds
    bool storniert = false;
    int steuer = 0;              // the document's tax kind
    double bezahlungDirekt = 0;  // BezahlungDirekt
    int personenkonto = 0;
    int zahlungskonto = 0;
    int splittnummer = 0;        // the current split number
    QDate steuerTag;             // tax date and document date: VAT rate of the remainder bookings
    QDate vorgang;
};

struct AbschlussPlan {
    QVector<Buchung> buchungen;   // in booking order
    bool direktzahlung = false;   // the first booking is the direct payment (kind 1) or its reversal
    bool verbindlichkeit = false; // Fibu_Verbindlichkeit after the settlement
};

// The bookings of a settlement over the first n slots of the split open amount.
AbschlussPlan abschlussBuchungen(const AbschlussDaten& d, const BuchungsSlots& anteile, int n,
                                 const Stammdaten& stamm, MwStEinTabelle& mwstEin, ImportModus modus);

// FibuBuchung2 after the settlement: the direct payment's BuchNr, 0 when no payment booking was
// written or the settlement was reversed.
qint64 fibuBuchung2(const AbschlussPlan& plan, bool storniert, qint64 ersteBuchNr);

// One payment row: a payment (kind 1) of its amount, or a reversal (kind 3) of the negated amount
// when the document or the row is cancelled; account sides as the document's direct payment
// (credit-note kinds of either mode, by the effective kind).
Buchung teilzahlungsBuchung(bool gutschrift, bool belegStorniert, bool zeileStorno, double betrag, int personenkonto,
                            int zahlungskonto, int splittnummer);

}  // namespace fibuimport
