/*
 * Reads the rows of MWST.DB into MwStZeile values and indexes them by VAT code and by column name.
 * Each row converts its rate and date fields once and keeps every column as a whole number under
 * its upper-case name, for konto lookups; the table maps each code to the 1-based number of its
 * first row.
 */
#include "import/mwsttabelle.h"

#include "import/feldwerte.h"

namespace fibuimport {

MwStZeile::MwStZeile(const QSqlRecord& r)
    : satz(r)
{
    if (r.isEmpty())
        return;
    // The code is the first column, whatever its name; the cast truncates, so 7.9 gives 7.
    code = static_cast<int>(alsZahl(r.value(0)));
    datum = feldDatum(r, QStringLiteral("Datum"));
    mwst = feldZahl(r, QStringLiteral("MwST"));
    nmwst = feldZahl(r, QStringLiteral("NMwST"));
    neuMwst = feldZahl(r, QStringLiteral("NEU_MWST"));
    // neuDatum stays nullopt when the column is missing; neuDatumLeer separates a present but
    // blank field from one that holds a date.
    if (hatFeld(r, QStringLiteral("NEU_Datum"))) {
        neuDatum = feldDatum(r, QStringLiteral("NEU_Datum"));
        neuDatumLeer = feldText(r, QStringLiteral("NEU_Datum")).trimmed().isEmpty();
    }
    // Every column is stored through alsZahl, so konto answers for any column name the row has.
    for (int i = 0; i < r.count(); ++i)
        konten_.insert(r.fieldName(i).toUpper(), static_cast<int>(alsZahl(r.value(i))));
}

int MwStZeile::konto(const QString& spalte) const
{
    return konten_.value(spalte.toUpper(), 0);
}

MwStTabelle::MwStTabelle(const QVector<QSqlRecord>& zeilen)
{
    zeilen_.reserve(zeilen.size());
    for (const QSqlRecord& r : zeilen)
        zeilen_.append(MwStZeile(r));
    for (int i = 0; i < zeilen_.size(); ++i) {
        const int c = zeilen_[i].code;
        // With duplicate codes the first row wins; numbering from 1 leaves 0 free to mean a
        // missing code.
        if (!nachCode_.contains(c))
            nachCode_.insert(c, i + 1);
    }
    // Column names come from the first row only, so an empty table has no columns.
    if (!zeilen.isEmpty())
        for (int i = 0; i < zeilen.first().count(); ++i)
            felder_.insert(zeilen.first().fieldName(i).toUpper());
}

int MwStTabelle::zeilenNummer(int c) const
{
    return nachCode_.value(c, 0);
}

const MwStZeile& MwStTabelle::zeile(int nummer) const
{
    if (nummer < 1 || nummer > zeilen_.size())
        return leer_;
    return zeilen_[nummer - 1];
}

const MwStZeile* MwStTabelle::zeileVonCode(int c) const
{
    const int n = zeilenNummer(c);
    return n > 0 ? &zeilen_[n - 1] : nullptr;
}

bool MwStTabelle::hatFeld(const QString& name) const
{
    return felder_.contains(name.toUpper());
}

}  // namespace fibuimport
