#include "import/zahlungszeilen.h"

namespace fibuimport {

// Builds the plan of seven required payment-row fields, all tagged FuerZahlung, so a missing field
// fails only the settlement check.
Spaltenplan<ZahlungsZeile> zahlungsPlan()
{
    using Z = ZahlungsZeile;
    Spaltenplan<Z> p;
    p.pflicht(QStringLiteral("Zahlung"), &Z::zahlung, FuerZahlung)
        .pflicht(QStringLiteral("Auftrag"), &Z::auftrag, FuerZahlung)
        .pflicht(QStringLiteral("Datum"), &Z::datum, FuerZahlung)
        .pflicht(QStringLiteral("Betrag"), &Z::betrag, FuerZahlung)
        .pflicht(QStringLiteral("Konto"), &Z::konto, FuerZahlung)
        .pflicht(QStringLiteral("Fibu"), &Z::fibu, FuerZahlung)
        .pflicht(QStringLiteral("Storno"), &Z::storno, FuerZahlung);
    return p;
}

}  // namespace fibuimport
