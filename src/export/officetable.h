#pragma once
// The table an office export writes: the grid's columns (header row: their captions) and the
// cells of every row of the dataset behind the grid, row by row: as the grid shows them (cell)
// and as values a spreadsheet can calculate with (value: a number, a date, or the text).

#include <QString>
#include <QVariant>

class OfficeTable {
public:
    virtual ~OfficeTable() = default;
    virtual int columnCount() const = 0;
    virtual QString header(int column) const = 0;
    virtual int rowCount() const = 0;
    virtual QString cell(int row, int column) const = 0;
    // double for amounts, qint64 for whole numbers (accounts, voucher numbers), QDate for dates,
    // otherwise the cell's text.
    virtual QVariant value(int row, int column) const { return cell(row, column); }
};
