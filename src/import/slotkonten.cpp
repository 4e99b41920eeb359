/*
 * Finds the accounts of a booking slot. A VAT slot reads its MWST.DB row, takes the VAT account
 * from MWSTEIN.DB only when that table has the row's code, and fails when the row's revenue or
 * expense account is below 1. An account slot keeps its own account and lets MWSTEIN.DB match a
 * VAT account from its VAT and gross amounts.
 */
#include "import/slotkonten.h"

#include "import/steuerregeln.h"

#include <stdexcept>

namespace fibuimport {

SlotKonten slotKonten(const BuchungsSlot& slot, const Stammdaten& stamm, MwStEinTabelle& mwstEin, ImportModus modus,
                      const QDate& steuerTag, const QDate& vorgang)
{
    const bool erloese = modus == ImportModus::Erloese;
    SlotKonten k;
    if (slot.istVatSlot()) {
        const MwStZeile& zeile = stamm.mwst.zeile(slot.mwstZeile());
        const int code = zeile.code;
        const QSqlRecord* ein = mwstEin.zeileVonCode(code);
        k.vatKonto = ein ? mwstEin.aktuellesKonto(modus) : 0;
        k.konto = zeile.konto(erloese ? QStringLiteral("NEL_Konto") : QStringLiteral("NKostenkonto"));
        if (k.konto < 1)
            throw std::runtime_error(QStringLiteral("Kein %1 für Steuersatz %2 in MWST.DB")
                                         .arg(erloese ? QStringLiteral("Erlöskonto") : QStringLiteral("Kostenkonto"))
                                         .arg(code)
                                         .toStdString());
        k.steuer = MwStAngabe{code, satzNachDatum(zeile, steuerTag, vorgang)};
        return k;
    }
    k.vatKonto = mwstEin.kontoErmitteln(slot.mwst, slot.brutto, modus);
    const int code = mwstEin.aktuellerCode();
    const MwStZeile* zeile = stamm.mwst.zeileVonCode(code);
    // The MWST.DB rate of the matched code is preferred; without that row the MWSTEIN.DB rate, a
    // percentage, becomes a fraction.
    k.steuer = MwStAngabe{code, zeile ? satzNachDatum(*zeile, steuerTag, vorgang) : mwstEin.aktuellerSatz() / 100.0};
    k.konto = slot.konto;
    return k;
}

}  // namespace fibuimport
