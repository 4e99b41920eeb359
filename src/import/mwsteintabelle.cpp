/*
 * Keeps the rows of MWSTEIN.DB in memory together with the code, rate and both VAT accounts of
 * each row, read once at construction. The index aktuell_ is the one shared state: kontoErmitteln
 * and zeileVonCode set it, and the current-row getters read it, so a match must come before them;
 * until then they give 0 or an empty record.
 */
#include "import/mwsteintabelle.h"

#include "import/feldwerte.h"
#include "store/hilfsfunktionen.h"

#include <stdexcept>

namespace fibuimport {

MwStEinTabelle::MwStEinTabelle(QVector<QSqlRecord> zeilen)
    : zeilen_(std::move(zeilen))
{
    werte_.reserve(zeilen_.size());
    for (const QSqlRecord& z : std::as_const(zeilen_)) {
        Werte w;
        w.code = feldGanz(z, QStringLiteral("MWSTSATZ"));
        w.satz = feldZahl(z, QStringLiteral("MWST"));
        // Exact matching compares against this rounded rate, since satzAusBetraegen also rounds to
        // 2 places.
        w.gerundet = Runden(2, w.satz);
        w.kontoV = vatKonto(z, ImportModus::Erloese);
        w.kontoE = vatKonto(z, ImportModus::Eingang);
        werte_.append(w);
    }
}

double MwStEinTabelle::satzAusBetraegen(double mwst, double brutto)
{
    const double netto = brutto - mwst;
    if (netto == 0.0)
        throw std::domain_error("Division durch Null: Bruttobetrag gleich Steuerbetrag");
    // Gross 119 and VAT 19 give net 100 and (1.19 - 1) * 100 = 19.00.
    return Runden(2, (brutto / netto - 1.0) * 100.0);
}

int MwStEinTabelle::suche(double satz) const
{
    // The current row is tried first, so bookings at the same rate keep the row already chosen
    // even when another row has the same rounded rate.
    if (aktuell_ >= 0 && aktuell_ < werte_.size() && werte_[aktuell_].gerundet == satz)
        return aktuell_;
    for (int i = 0; i < werte_.size(); ++i)
        if (werte_[i].gerundet == satz)
            return i;
    // Without an exact hit, open bands of 1 to 4 points around the rate are tried, the first row
    // in table order winning within each band: 18.7 finds a 19 row at distance 1.
    for (int abstand = 1; abstand <= 4; ++abstand) {
        for (int i = 0; i < werte_.size(); ++i) {
            const double m = werte_[i].satz;
            if (m > satz - abstand && m < satz + abstand)
                return i;
        }
    }
    // When no row lies within 4 points, the last row is used; an empty table gives -1, which
    // kontoVon turns into account 0.
    return werte_.size() - 1;
}

int MwStEinTabelle::kontoErmitteln(double mwst, double brutto, ImportModus modus)
{
    // If satzAusBetraegen throws, aktuell_ is not changed and the previous row stays current.
    aktuell_ = suche(satzAusBetraegen(mwst, brutto));
    return kontoVon(aktuell_, modus);
}

int MwStEinTabelle::kontoVon(int zeile, ImportModus modus) const
{
    if (zeile < 0 || zeile >= werte_.size())
        return 0;
    return modus == ImportModus::Eingang ? werte_[zeile].kontoE : werte_[zeile].kontoV;
}

const QSqlRecord* MwStEinTabelle::zeileVonCode(int code)
{
    for (int i = 0; i < werte_.size(); ++i) {
        if (werte_[i].code == code) {
            aktuell_ = i;
            // The first row with the code wins; the pointer refers into zeilen_ and is valid as
            // long as this table object exists.
            return &zeilen_[i];
        }
    }
    return nullptr;
}

int MwStEinTabelle::aktuellerCode() const
{
    return aktuell_ >= 0 && aktuell_ < werte_.size() ? werte_[aktuell_].code : 0;
}

double MwStEinTabelle::aktuellerSatz() const
{
    return aktuell_ >= 0 && aktuell_ < werte_.size() ? werte_[aktuell_].satz : 0.0;
}

const QSqlRecord& MwStEinTabelle::aktuell() const
{
    return aktuell_ >= 0 && aktuell_ < zeilen_.size() ? zeilen_[aktuell_] : leer_;
}

int MwStEinTabelle::vatKonto(const QSqlRecord& zeile, ImportModus modus)
{
    return feldGanz(zeile, modus == ImportModus::Eingang ? QStringLiteral("MWSTKONTOE")
                                                          : QStringLiteral("MWSTKONTOV"));
}

}  // namespace fibuimport
