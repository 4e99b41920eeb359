#pragma once
// Writes an OfficeTable as an Excel workbook (.xlsx, libxlsxwriter): one worksheet named
// sheetName, the captions in row 1 (bold, frozen), the values from row 2 on as a bookkeeper
// wants them in a spreadsheet: amounts as numbers with two decimals and thousands separators,
// whole numbers as numbers, dates as dates (dd.mm.yyyy), everything else as text; columns as
// wide as their caption and first rows need. Rows are streamed (constant memory), so a journal
// of a million bookings fits; more rows than a worksheet holds (1,048,576 with the header) are
// refused.

#include <QString>

class OfficeTable;
class QIODevice;

class OfficeXlsxWriter {
public:
    static bool writeFile(const OfficeTable& table, const QString& sheetName, const QString& path,
                          QString* error = nullptr);
    // Through a temporary file into device (tests, in memory).
    static bool write(const OfficeTable& table, const QString& sheetName, QIODevice& device,
                      QString* error = nullptr);
};
