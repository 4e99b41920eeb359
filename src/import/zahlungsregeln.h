#pragma once
// Rules of the settlement postings that stand on plain values: the open amount of a document,
// its payment account, the split of the open amount over the document's VAT rates, the discount
// or overpayment account of a remainder, the signs and account sides of payments, discounts,
// overpayments and claim corrections, and when a single payment row is due.
//
// Accounts are numbers (personal accounts above 9999); amounts are in the document currency,
// rounded to 2 decimals where the rules say so. The run (ImportLauf) reads the rows, the
// settlement (abschluss.h) turns a document into bookings with these rules.

#include "import/buchungsslots.h"
#include "import/importmodus.h"
#include "import/wawizeilen.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>

namespace fibuimport {

// Offen plus Skonto and Minderung (0 where the table lacks them), rounded to 2 decimals.
double offenerBetrag(double offen, double skonto, double minderung);
// The same from the document row (GetOffen).
double offenerBetragVon(const BelegZeile& beleg);

// The document's Konto when it is at least 100, else Konto1 of its payment method.
int zahlungskonto(int belegKonto, int zahlartKonto1);
// A payment row with an account of its own (above 0) is booked on that account.
int teilzahlungskonto(int zahlungskonto, int zeilenKonto);

// Splits the open amount over the first n (compacted) slots of the document: slots of equal VAT
// percentage are merged into the first account slot of that rate, the merged slots are scaled
// by round2(open) / round2(bezahlt + open), each rounded to 2 decimals, and the first slot takes
// the rounding difference so that the slots add up to the open amount. Returns the number of
// slots left; 0 for an open amount of 0. Throws std::domain_error when paid and open amount add
// up to 0 (nothing to relate the open amount to).
int offenAufteilen(BuchungsSlots& faecher, int n, double bezahlt, double offen);

// Incoming-invoice import: an invoice of which nothing was paid (Bezahlt, plus the open amount
// when that is negative, rounded to `komma1` decimals, is 0) books no remainder.
bool eingangUnbezahlt(double bezahlt, double offen, int komma1);

// The account a remainder slot is booked on, read from the MWSTEIN.DB row of its VAT code:
// the discount column of the tax kind (EU, non-EU, construction), for a negative remainder the
// overpayment column (and for tax kinds above 2 its FREI column) where set, else the plain
// discount column. E columns in the incoming-invoice import, V columns in the revenue import.
struct RestKonto {
    int konto = 0;              // 0: none configured, the remainder becomes a claim correction
    bool ueberzahlung = false;  // an overpayment column was chosen
};
RestKonto restKonto(const QSqlRecord& mwstEinZeile, ImportModus modus, int steuer, double brutto);

// Account arguments of the booking writer for a payment: for an invoice the payment account is
// the personal-account argument and the document's personal account the account argument; for a
// credit note the other way round.
struct ZahlungsSeiten {
    int personenkonto = 0;
    int konto = 0;
};
ZahlungsSeiten zahlungsSeiten(bool gutschrift, int personenkonto, int zahlungskonto);

// Sign of a remainder booking's gross and VAT against the slot: discounts and overpayments as
// they are for an invoice and negated for a credit note, claim corrections the other way round;
// all reversed for a cancelled document.
double restVorzeichen(bool gutschrift, bool storniert, bool forderung);

// A payment row is due when the document is cancelled and the row was booked (its reversal), or
// the document stands and the row is either new (not booked, not cancelled) or was booked and
// cancelled since. A row cancelled before it was ever booked is never due.
bool teilzahlungFaellig(bool belegStorniert, bool fibu, bool storno);
// The booking of a due row is a reversal (and clears Fibu) when the document or the row is
// cancelled, else a payment (and sets Fibu).
bool teilzahlungIstStorno(bool belegStorniert, bool storno);

// The where-condition of the payment rows of the period that may be due, as the data access
// layer's local dialect writes it (isnull, translated for the server by the query).
QString teilzahlungsBedingung(const QDate& von, const QDate& bis, int serverType);

}  // namespace fibuimport
