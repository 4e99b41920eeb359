/*
 * Paints a grid onto printer pages at 8 points in the grid's font. It takes the shown columns in
 * header (visual) order and scales their pixel widths so together they span the page width. Rows
 * are drawn one line each below bold titles that repeat on every page. Before each page break, a
 * foot with the page number is drawn; the last foot also notes when the rows were cut at
 * maxRows().
 */
#include "grid/gridprint.h"

#include "grid/tdbbgrid.h"
#include "grid/tdbbgriddelegate.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

void GridPrint::print(const TDBBGrid& grid, QPrinter* printer)
{
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    QPainter painter(printer);
    QFont font = grid.font();
    font.setPointSize(8);
    painter.setFont(font);
    const QRect page = painter.viewport();
    const QFontMetrics metrics(font, printer);
    // The line height is the font height plus a third, for example 30 gives 40.
    const int lineHeight = metrics.height() + metrics.height() / 3;

    QList<int> columns;
    int total = 0;
    // Walking visual positions prints moved columns where the user sees them; hidden columns are
    // skipped and add no width.
    for (int visual = 0; visual < grid.horizontalHeader()->count(); ++visual) {
        const int c = grid.horizontalHeader()->logicalIndex(visual);
        if (!grid.isColumnHidden(c)) {
            columns.append(c);
            total += grid.columnWidth(c);
        }
    }
    if (columns.isEmpty() || total <= 0)
        return;
    // For example shown widths totalling 1000 px on a page 2000 units wide give a scale of 2, so a
    // 90 px column prints 180 units wide.
    const double scale = double(page.width()) / total;
    auto cellRect = [&](int index, int top) {
        // Each left edge is the sum of the truncated widths of the columns before it, so cells
        // never overlap; the last cell may end a few units short of the page edge.
        int left = 0;
        for (int i = 0; i < index; ++i)
            left += int(grid.columnWidth(columns[i]) * scale);
        return QRect(left, top, int(grid.columnWidth(columns[index]) * scale), lineHeight);
    };
    const int rows = std::min(model->rowCount(), maxRows());
    // Two lines are kept free at the bottom of each page; the foot uses the lowest one.
    const int footer = lineHeight * 2;
    int pageNumber = 1;
    auto titles = [&](int top) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        for (int i = 0; i < columns.size(); ++i) {
            const QRect r = cellRect(i, top);
            painter.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             model->headerData(columns[i], Qt::Horizontal, Qt::DisplayRole).toString());
        }
        painter.drawLine(0, top + lineHeight, page.width(), top + lineHeight);
        painter.setFont(font);
        // The next row starts 2 units below the rule under the titles.
        return top + lineHeight + 2;
    };
    auto foot = [&](const QString& extra) {
        const QRect r(0, page.height() - lineHeight, page.width(), lineHeight);
        painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Seite %1").arg(pageNumber));
        if (!extra.isEmpty())
            painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, extra);
    };
    int y = titles(0);
    for (int row = 0; row < rows; ++row) {
        // A page break happens before a row that would reach into the footer area. The foot on
        // each earlier page has no extra text.
        if (y + lineHeight > page.height() - footer) {
            foot(QString());
            printer->newPage();
            ++pageNumber;
            y = titles(0);
        }
        for (int i = 0; i < columns.size(); ++i) {
            const QModelIndex index = model->index(row, columns[i]);
            QString text = index.data(Qt::DisplayRole).toString();
            const QRect r = cellRect(i, y);
            // A memo is shrunk by the delegate to one line that fits the cell width.
            if (TDBBGridDelegate::isMemoText(text))
                text = TDBBGridDelegate::memoLine(text, metrics, r.width() - 8);
            const QVariant a = index.data(Qt::TextAlignmentRole);
            // Only the horizontal part of the model's alignment is kept; every cell is centred
            // vertically.
            const int align = a.isValid() ? (a.toInt() & Qt::AlignHorizontal_Mask) : int(Qt::AlignLeft);
            painter.drawText(r.adjusted(4, 0, -4, 0), align | Qt::AlignVCenter,
                             metrics.elidedText(text, Qt::ElideRight, r.width() - 8));
        }
        y += lineHeight;
    }
    const QLocale german(QLocale::German, QLocale::Germany);
    // The row counts use German number grouping, for example "die ersten 10.000 von 12.345
    // Zeilen".
    foot(model->rowCount() > rows ? QStringLiteral("gedruckt: die ersten %1 von %2 Zeilen")
                                        .arg(german.toString(rows), german.toString(model->rowCount()))
                                  : QString());
}
