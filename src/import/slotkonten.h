#pragma once
// The accounts a booking slot is booked on, shared by the document posting and its settlement:
// a VAT slot on the VAT-code row it remembers (VAT account of MWSTEIN.DB, NEL_Konto or
// NKostenkonto of MWST.DB), an account slot on its own account with the VAT account found by
// rate matching. Either way MWSTEIN.DB is left on the row used, whose discount and overpayment
// columns the settlement reads next. The VAT code and rate written with the booking are those of
// that row on the tax date the amounts were computed with.
//
// Throws std::runtime_error for a VAT slot whose code has no revenue or expense account, and
// std::domain_error from rate matching for a slot whose net amount is 0.

#include "import/buchungsschreiber.h"
#include "import/buchungsslots.h"
#include "import/mwsteintabelle.h"
#include "import/stammdaten.h"

#include <QDate>

namespace fibuimport {

struct SlotKonten {
    int vatKonto = 0;
    int konto = 0;
    MwStAngabe steuer;
};

SlotKonten slotKonten(const BuchungsSlot& slot, const Stammdaten& stamm, MwStEinTabelle& mwstEin, ImportModus modus,
                      const QDate& steuerTag, const QDate& vorgang);

}  // namespace fibuimport
