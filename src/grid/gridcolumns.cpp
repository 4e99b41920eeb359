/*
 * Builds the journal's design-time column list and answers lookups over a column list; equality
 * compares every setting, so any change a user makes to a column is noticed.
 */
#include "grid/gridcolumns.h"

GridColumns GridColumns::journal()
{
    // Columns given no alignment keep -1, the field's own alignment. Datum, Buchungstext and the
    // amount columns use this; the account and number columns are forced to the right.
    const int right = int(GridAlignment::Right);
    auto column = [](const QString& field, const QString& title, int width, int alignment = -1) {
        GridColumn c(field, title, width);
        c.alignment = alignment;
        return c;
    };
    return GridColumns({
        column(QStringLiteral("Buchungsnummer"), QStringLiteral("Nr"), 70, right),
        column(QStringLiteral("Datum"), QStringLiteral("Datum"), 80),
        column(QStringLiteral("Soll"), QStringLiteral("Soll"), 60, right),
        column(QStringLiteral("Haben"), QStringLiteral("Haben"), 60, right),
        column(QStringLiteral("Buchungstext"), QStringLiteral("Buchungstext"), 240),
        column(QStringLiteral("Brutto"), QStringLiteral("Brutto"), 85),
        column(QStringLiteral("Netto"), QStringLiteral("Netto"), 85),
        column(QStringLiteral("USTSollKonto"), QStringLiteral("USTSollKonto"), 90, right),
        column(QStringLiteral("USTHabenKonto"), QStringLiteral("USTHabenKonto"), 95, right),
        column(QStringLiteral("USTBetrag"), QStringLiteral("USTBetrag"), 80),
        column(QStringLiteral("MWSTPro"), QStringLiteral("MWSTPro"), 70),
    });
}

int GridColumns::indexOf(const QString& fieldName) const
{
    for (int i = 0; i < columns_.size(); ++i) {
        // Field names are matched without regard to case. With duplicate names, the first column
        // wins.
        if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

GridColumns GridColumns::visibleOnly() const
{
    // The order and all settings of the shown columns are kept; only hidden ones are dropped.
    GridColumns shown;
    for (const GridColumn& c : columns_) {
        if (c.visible)
            shown.append(c);
    }
    return shown;
}

bool operator==(const GridColumn& a, const GridColumn& b)
{
    // Every setting counts, the hidden flag and the edit kinds included, so a changed width alone
    // makes two columns unequal. fieldName is compared with case here, unlike in indexOf().
    return a.fieldName == b.fieldName && a.title == b.title && a.width == b.width && a.visible == b.visible
        && a.alignment == b.alignment && a.titleAlignment == b.titleAlignment && a.editKind == b.editKind
        && a.valueKind == b.valueKind;
}

bool operator==(const GridColumns& a, const GridColumns& b)
{
    return a.columns_ == b.columns_;
}
