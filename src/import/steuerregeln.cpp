/*
 * Date rules over one MWST.DB row: which rate and which fallback account hold on a date, and which
 * date a document is taxed on. satzNachDatum and datiertesKonto both compare the date with the
 * row's Datum and its optional NEU_Datum, while kontoSpalten names the account columns per mode
 * and tax kind.
 */
#include "import/steuerregeln.h"


namespace fibuimport {

namespace {
const QDate kTag1(1899, 12, 31);
const QDate kTag0(1899, 12, 30);
}

bool datumGesetzt(const QDate& d)
{
    return d.isValid() && d > kTag1;
}

double satzNachDatum(const MwStZeile& zeile, const QDate& t, const QDate& v)
{
    const QDate d = datumGesetzt(t) ? t : v;
    const QDate& ab = zeile.datum;
    double satz = 0.0;
    // Before the row's Datum the old rate mwst applies; otherwise nmwst, or neuMwst from a
    // NEU_Datum not after d unless NEU_Datum is marked empty. A rate below 0.001 falls back to
    // neuMwst. Example: Datum after d with mwst 16 gives 0.16.
    if (d.isValid() && d > kTag0 && ab.isValid() && ab > d) {
        satz = zeile.mwst;
    } else if (!zeile.neuDatum) {
        satz = zeile.nmwst;
    } else {
        const QDate& neuAb = *zeile.neuDatum;
        if (neuAb.isValid() && neuAb > d)
            satz = zeile.nmwst;
        else if (!zeile.neuDatumLeer)
            satz = zeile.neuMwst;
        else
            satz = zeile.nmwst;
    }
    if (satz < 0.001)
        satz = zeile.neuMwst;
    return satz / 100.0;
}

KontoSpalten kontoSpalten(ImportModus modus, int steuer)
{
    const bool erloese = modus == ImportModus::Erloese;
    switch (steuer) {
    case 0:
    case 1:
    case 2:
        return erloese ? KontoSpalten{"EL_Konto", "NEL_Konto", "NEU_EL_Konto"}
                       : KontoSpalten{"Kostenkonto", "NKostenkonto", "NEU_Kostenkonto"};
    case 3:
        return erloese ? KontoSpalten{"EGVerkauf", "NEGVerkauf", "NEU_EG_Verkauf"}
                       : KontoSpalten{"EGEinkauf", "NEGEinkauf", "NEU_EGEinkauf"};
    case 4:
        return erloese ? KontoSpalten{"Not_EGVerkauf", "NNot_EGVerkauf", "NEU_NOTEGVerkauf"}
                       : KontoSpalten{"Not_EGEinkauf", "NNot_EGEinkauf", "NEU_NOTEGEinkauf"};
    case 5:
        return KontoSpalten{"N_Bau", "N_Bau", "NEU_BAUKONTO"};
    default:
        return {};
    }
}

int datiertesKonto(const MwStZeile& zeile, int altWert, int aktuellWert, const QString& neuSpalte, const QDate& d)
{
    const QDate& ab = zeile.datum;
    // Before Datum the old value is returned even when it is 0; the newest column wins only with
    // an account of 1 or more, else the current value.
    if (ab.isValid() && d.isValid() && ab > d)
        return altWert;
    if (zeile.neuDatum) {
        const QDate& neuAb = *zeile.neuDatum;
        const bool nichtDanach = !neuAb.isValid() || !(neuAb > d);
        const int neu = zeile.konto(neuSpalte);
        if (nichtDanach && neu >= 1)
            return neu;
    }
    return aktuellWert;
}

int datiertesKonto(const MwStZeile& zeile, ImportModus modus, int steuer, const QDate& d)
{
    const KontoSpalten s = kontoSpalten(modus, steuer);
    // Tax kinds outside 0 to 5 find no columns and give 0.
    if (!s.gueltig())
        return 0;
    return datiertesKonto(zeile, zeile.konto(s.alt), zeile.konto(s.aktuell), s.neu, d);
}

QDate steuerDatum(const BelegZeile& beleg)
{
    // USTDatum counts only when present and after 31.12.1899.
    if (beleg.ustDatum && datumGesetzt(*beleg.ustDatum))
        return *beleg.ustDatum;
    return beleg.vorgangsdatum.date();
}

}  // namespace fibuimport
