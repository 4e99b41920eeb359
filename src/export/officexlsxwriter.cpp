/*
 * Writes an OfficeTable into an .xlsx file through libxlsxwriter, and for write() copies that file
 * into a device. writeFile() checks the row count, switches LC_NUMERIC to C for the whole run and
 * opens the workbook in constant-memory mode. It then sets the column widths and the frozen
 * caption row and writes captions and rows strictly top to bottom, converting each value() by its
 * type in writeValue(). The first library error stops further writing, but workbook_close still
 * runs, and its own error counts only when none came before.
 */
#include "export/officexlsxwriter.h"

#include "export/officetable.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include <xlsxwriter.h>

namespace {

// Excel's row limit per worksheet; the caption row takes one of these rows.
constexpr int maxRows = 1048576;
constexpr int rowsForWidth = 500;  // column widths from the captions and the first rows

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// libxlsxwriter prints numbers with the C library's printf: under a German LC_NUMERIC (which
// the Qt application sets from the environment) 1234.5 would be written as "1234,5", a number
// Excel cannot read. The workbook is written with the C number format.
class CZahlenformat {
public:
    // The pointer setlocale returns may be overwritten by the next call, so the previous name is
    // copied into a std::string before switching to C.
    CZahlenformat() : vorher_(std::setlocale(LC_NUMERIC, nullptr)) { std::setlocale(LC_NUMERIC, "C"); }
    // Restores the saved LC_NUMERIC when the object leaves scope, on every return path of the
    // writer.
    ~CZahlenformat() { std::setlocale(LC_NUMERIC, vorher_.c_str()); }
    CZahlenformat(const CZahlenformat&) = delete;
    CZahlenformat& operator=(const CZahlenformat&) = delete;

private:
    std::string vorher_;
};

// The three cell formats, created in and owned by the workbook; they are used until
// workbook_close.
struct Formats {
    lxw_format* header = nullptr;
    lxw_format* amount = nullptr;
    lxw_format* date = nullptr;
};

Formats formats(lxw_workbook* workbook)
{
    Formats f;
    f.header = workbook_add_format(workbook);
    format_set_bold(f.header);
    f.amount = workbook_add_format(workbook);
    // Format codes use the US symbols; Excel shows them with the reader's own separators, so
    // 1234.5 appears as 1.234,50 in a German Excel.
    format_set_num_format(f.amount, "#,##0.00");
    f.date = workbook_add_format(workbook);
    format_set_num_format(f.date, "dd.mm.yyyy");
    return f;
}

// Widths in characters, as Excel measures them.
std::vector<double> columnWidths(const OfficeTable& table, int rows)
{
    // Each column's start value of 8 is overwritten: the width is the longest of the caption and
    // the first line of the first 500 cells, plus 2, clamped to 6..60. Caption "Betrag" (6) and
    // longest cell "1.234,56" (8) give 10; a 100-character text gives 60.
    std::vector<double> widths(size_t(table.columnCount()), 8.0);
    for (int c = 0; c < table.columnCount(); ++c) {
        qsizetype longest = table.header(c).size();
        for (int r = 0; r < std::min(rows, rowsForWidth); ++r)
            longest = std::max(longest, table.cell(r, c).section(QLatin1Char('\n'), 0, 0).size());
        widths[size_t(c)] = std::clamp(double(longest) + 2.0, 6.0, 60.0);
    }
    return widths;
}

// Doubles and floats get the amount format, integers are written as plain numbers, and an invalid
// date or an empty text leaves the cell unwritten; every other type is written as its text.
lxw_error writeValue(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QVariant& value, const Formats& f)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return worksheet_write_number(sheet, row, col, value.toDouble(), f.amount);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid())
            return LXW_NO_ERROR;
        lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
        return worksheet_write_datetime(sheet, row, col, &dt, f.date);
    }
    default:
        break;
    }
    const QString text = value.toString();
    return text.isEmpty() ? LXW_NO_ERROR : worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
}

}  // namespace

bool OfficeXlsxWriter::writeFile(const OfficeTable& table, const QString& sheetName, const QString& path,
                                 QString* error)
{
    const int rows = table.rowCount();
    // 1,048,575 data rows plus the caption row just fit; one more row is refused before any file
    // is created.
    if (rows + 1 > maxRows)
        return fail(error, QStringLiteral("Zu viele Zeilen für ein Tabellenblatt: %1").arg(rows));
    // Declared before the workbook is opened, so the C number format also covers workbook_close,
    // which assembles the package.
    const CZahlenformat zahlenformat;
    const QByteArray file = QFile::encodeName(QDir::toNativeSeparators(path));
    // The library's scratch files beside the target: the user's own folder, not a shared one.
    const QByteArray tmp = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    // In constant-memory mode a row is flushed once a later row is started, so cells must be
    // written row by row in ascending order, as the loops below do; use_zip64 lets the package
    // grow past 4 GiB.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmp.constData());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return fail(error, QStringLiteral("Die Datei %1 kann nicht angelegt werden").arg(path));
    const Formats f = formats(workbook);
    const QByteArray name = sheetName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.constData());
    // A sheet that could not be added is reported with the sheet-name error, and the loops below
    // then write nothing.
    lxw_error result = sheet ? LXW_NO_ERROR : LXW_ERROR_SHEETNAME_ALREADY_USED;
    const int columns = table.columnCount();
    if (sheet) {
        const std::vector<double> widths = columnWidths(table, rows);
        for (int c = 0; c < columns && result == LXW_NO_ERROR; ++c)
            result = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[size_t(c)], nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
    }
    for (int c = 0; sheet && c < columns && result == LXW_NO_ERROR; ++c)
        result = worksheet_write_string(sheet, 0, lxw_col_t(c), table.header(c).toUtf8().constData(), f.header);
    // Data rows start at sheet row 1, because row 0 holds the captions.
    for (int r = 0; sheet && r < rows && result == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < columns && result == LXW_NO_ERROR; ++c)
            result = writeValue(sheet, lxw_row_t(r + 1), lxw_col_t(c), table.value(r, c), f);
    }
    // The workbook is closed even after an error so that it is freed; the close error replaces
    // result only when the writing itself succeeded.
    const lxw_error closed = workbook_close(workbook);
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result != LXW_NO_ERROR)
        return fail(error, QString::fromUtf8(lxw_strerror(result)));
    return true;
}

// Writes into a file in a fresh temporary directory, reads it back whole and passes the bytes to
// device; directory and file are removed when dir goes out of scope.
bool OfficeXlsxWriter::write(const OfficeTable& table, const QString& sheetName, QIODevice& device, QString* error)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(error, dir.errorString());
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    if (!writeFile(table, sheetName, path, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    const QByteArray bytes = file.readAll();
    if (device.write(bytes) != bytes.size())
        return fail(error, device.errorString());
    return true;
}
