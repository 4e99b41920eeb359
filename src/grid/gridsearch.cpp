/*
 * Implements the search dialog's needs in two ways. ModelSearch reads the rows of an item model
 * through a field-to-column function. SqlPageSearch asks a SqlPageModel for its field list, row
 * values and a prefix search run on the server. Neither overrides canSort(), so neither offers
 * sorting.
 */
#include "grid/gridsearch.h"

#include "grid/sqlpagemodel.h"

#include <QAbstractItemModel>
#include <QSqlField>

bool ModelSearch::isMemoLike(const QString& fieldName) const
{
    const int column = columnOf_(fieldName);
    // A text over several lines or in RTF is a memo.
    for (int row = 0; column >= 0 && row < std::min(model_.rowCount(), 50); ++row) {
        const QString t = model_.data(model_.index(row, column), Qt::EditRole).toString();
        if (t.contains(QLatin1Char('\n')) || t.startsWith(QLatin1String("{\\rtf"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int ModelSearch::locatePrefix(const QString& fieldName, const QString& text) const
{
    const int column = columnOf_(fieldName);
    // This is a linear scan over the displayed text, so it matches the formatting the grid shows.
    // It returns -1 for no match or an unknown field.
    for (int row = 0; column >= 0 && row < model_.rowCount(); ++row) {
        if (model_.data(model_.index(row, column), Qt::DisplayRole).toString().startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

QString ModelSearch::text(int row, const QString& fieldName) const
{
    const int column = columnOf_(fieldName);
    return column < 0 ? QString() : model_.data(model_.index(row, column), Qt::DisplayRole).toString();
}

int ModelSearch::rowCount() const
{
    return model_.rowCount();
}

bool SqlPageSearch::hasField(const QString& fieldName) const
{
    return model_.fields().indexOf(fieldName) >= 0;
}

bool SqlPageSearch::isMemoLike(const QString& fieldName) const
{
    const int index = model_.fields().indexOf(fieldName);
    // A field counts as a memo when its record type is a byte array.
    return index >= 0 && model_.fields().field(index).metaType().id() == QMetaType::QByteArray;
}

int SqlPageSearch::locatePrefix(const QString& fieldName, const QString& text) const
{
    return model_.locatePrefix(fieldName, text);
}

QString SqlPageSearch::text(int row, const QString& fieldName) const
{
    return model_.value(row, fieldName).toString();
}

int SqlPageSearch::rowCount() const
{
    return model_.rowCount();
}
