/*
 * Extends QTableView into a data grid with two row colours, a layout of named columns, a context
 * menu with reload and search commands, and a multi-line mode that sizes only the rows in view.
 * Columns are matched to model columns by field name, taken from a QSqlQueryModel's record, from a
 * FieldNameRole header or else from the header title. applyColumns() uses that match to order,
 * hide, size and title the columns, and columns() reads the user's current layout back. search()
 * builds a search suited to the model on demand, and the popup commands are added to a menu once,
 * whichever of setModel(), setPopupMenu(), the first paint or a context menu comes first.
 */
#include "grid/tdbbgrid.h"

#include "grid/gridsearch.h"
#include "grid/sqlpagemodel.h"
#include "grid/tdbbgriddelegate.h"
#include "grid/tfm_suche.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>

TDBBGrid::TDBBGrid(QWidget* parent) : QTableView(parent)
{
    SetDefaultColors();
    // SetDefaultColors() ends by clearing defaultColours_, so the flag is set again after the
    // call.
    defaultColours_ = true;  // applied again at the first paint unless a layout brings its own
    setItemDelegate(new TDBBGridDelegate(this));
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font height plus 6 pixels and fixed in size; only multi-line mode sizes them by
    // content.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    setSortingEnabled(false);
    // In multi-line mode every scroll re-measures the rows that came into view, since only visible
    // rows are ever sized.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (multiLine_)
            resizeVisibleRows();
    });
}

TDBBGrid::~TDBBGrid() = default;

void TDBBGrid::SetColorL(GridColor c)
{
    // Each colour setter repaints only on a real change.
    if (c != colorL_) {
        colorL_ = c;
        viewport()->update();
    }
}

void TDBBGrid::SetColorH(GridColor c)
{
    if (c != colorH_) {
        colorH_ = c;
        viewport()->update();
    }
}

void TDBBGrid::SetTwoColor(bool on)
{
    if (on != twoColor_) {
        twoColor_ = on;
        viewport()->update();
    }
}

void TDBBGrid::SetFontColor(GridColor c)
{
    if (c != fontColor_) {
        fontColor_ = c;
        viewport()->update();
    }
}

int TDBBGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TDBBGrid::SetDefaultRowHeight(int pixels)
{
    // Zero or negative heights are ignored.
    if (pixels > 0)
        verticalHeader()->setDefaultSectionSize(pixels);
}

void TDBBGrid::SetDefaultColors()
{
    SetColorL(GridColor::system(GridColor::Window));
    SetColorH(GridColor(0xE6E6E6));
    colorHFont_ = GridColor::system(GridColor::WindowText);
    colorI_ = GridColor::system(GridColor::Window);
    SetFontColor(GridColor::system(GridColor::WindowText));
    SetTwoColor(true);
    defaultColours_ = false;
}

void TDBBGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    // A search built for the previous model is dropped; search() builds a new one on demand.
    ownSearch_.reset();
    if (hasColumns_)
        applyColumns();
    if (model)
        addPopupCommands();
}

GridSearch* TDBBGrid::search() const
{
    if (search_)
        return search_.get();
    if (!model())
        return nullptr;
    // search() is const but creates its search lazily, hence the const_cast.
    auto* self = const_cast<TDBBGrid*>(this);
    if (!ownSearch_) {
        // A SqlPageModel gets a SqlPageSearch; any other model gets a ModelSearch that finds
        // columns by field name through columnOfField().
        if (auto* pages = qobject_cast<SqlPageModel*>(model()))
            self->ownSearch_ = std::make_unique<SqlPageSearch>(*pages);
        else
            self->ownSearch_ = std::make_unique<ModelSearch>(*model(),
                                                             [self](const QString& f) { return self->columnOfField(f); });
    }
    return ownSearch_.get();
}

QString TDBBGrid::fieldOfColumn(int modelColumn) const
{
    if (!model())
        return {};
    // A table's columns are its fields, whatever their titles say.
    if (const auto* table = qobject_cast<const QSqlQueryModel*>(model()))
        return table->record().fieldName(modelColumn);
    // Other models name a column by FieldNameRole when they answer it, else by the shown title.
    const QVariant name = model()->headerData(modelColumn, Qt::Horizontal, FieldNameRole);
    return name.isValid() ? name.toString() : model()->headerData(modelColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

int TDBBGrid::columnOfField(const QString& fieldName) const
{
    // Case-insensitive, and the first match wins; -1 when no column matches or there is no model.
    for (int c = 0; model() && c < model()->columnCount(); ++c) {
        if (fieldOfColumn(c).compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QList<QPair<QString, QString>> TDBBGrid::shownColumns() const
{
    QList<QPair<QString, QString>> shown;
    // Walks the visual order, so the list follows columns the user dragged, and skips hidden ones.
    for (int visual = 0; model() && visual < horizontalHeader()->count(); ++visual) {
        const int c = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(c))
            shown.append({fieldOfColumn(c), model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()});
    }
    return shown;
}

void TDBBGrid::setColumns(const GridColumns& columns)
{
    columns_ = columns;
    hasColumns_ = true;
    applyColumns();
}

GridColumns TDBBGrid::columns() const
{
    if (hasColumns_ && !model())
        return columns_;  // a column model without data (the journal's hidden classic grid)
    if (hasColumns_) {
        // Widths and order as the user left them.
        GridColumns current;
        // Shown columns come first, in their current visual order and width, keeping their other
        // layout settings when the field is in the layout; layout columns not shown follow, marked
        // invisible.
        for (const auto& [field, title] : shownColumns()) {
            const int at = columns_.indexOf(field);
            GridColumn c = at >= 0 ? columns_.at(at) : GridColumn{field, title};
            c.width = columnWidth(columnOfField(field));
            current.append(c);
        }
        for (const GridColumn& c : columns_.all()) {
            if (current.indexOf(c.fieldName) < 0) {
                GridColumn hidden = c;
                hidden.visible = false;
                current.append(hidden);
            }
        }
        return current;
    }
    // Without a layout, each shown column is described by its field, title and current width.
    GridColumns current;
    for (const auto& [field, title] : shownColumns())
        current.append(GridColumn{field, title, columnWidth(columnOfField(field))});
    return current;
}

void TDBBGrid::applyColumns()
{
    if (!model())
        return;
    if (auto* pages = qobject_cast<SqlPageModel*>(model())) {
        // Only a changed layout is passed on, because setColumns() resets the model.
        if (!(pages->columns() == columns_))
            pages->setColumns(columns_);
    }
    QHeaderView* header = horizontalHeader();
    // Columns of the layout first, in its order; every other field is hidden.
    int visual = 0;
    QSet<int> placed;
    for (const GridColumn& c : columns_.all()) {
        const int logical = columnOfField(c.fieldName);
        if (logical < 0 || placed.contains(logical))
            continue;  // a layout may name a field the table does not have
        placed.insert(logical);
        // Moving by visual index puts the n-th placed field at visual position n; e.g. the third
        // placed field ends up third from the left.
        header->moveSection(header->visualIndex(logical), visual++);
        setColumnHidden(logical, !c.visible);
        if (c.width > 0)
            setColumnWidth(logical, c.width);
        // A SqlPageModel takes its titles from the layout itself; other models get the layout
        // title written into their header.
        if (!qobject_cast<SqlPageModel*>(model()) && !c.title.isEmpty())
            model()->setHeaderData(logical, Qt::Horizontal, c.title, Qt::DisplayRole);
    }
    // placed records the model columns already handled, so duplicates in the layout are skipped
    // and every column the layout does not name is hidden.
    for (int logical = 0; logical < model()->columnCount(); ++logical) {
        if (!placed.contains(logical))
            setColumnHidden(logical, true);
    }
    if (auto* d = qobject_cast<TDBBGridDelegate*>(itemDelegate()))
        d->setColumns(columns_);
}

void TDBBGrid::setMultiLine(bool on)
{
    multiLine_ = on;
    setWordWrap(on);
    if (on) {
        resizeVisibleRows();
    } else {
        // Back to one line per row.
        verticalHeader()->reset();
    }
    viewport()->update();
}

void TDBBGrid::resizeVisibleRows()
{
    if (!model())
        return;
    // The top and bottom pixels of the viewport give the visible rows; when the rows end above the
    // bottom, sizing runs to the last row, and two rows past the last visible one are sized as
    // well.
    const int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        return;
    if (last < 0)
        last = model()->rowCount() - 1;
    for (int row = first; row <= last + 2 && row < model()->rowCount(); ++row)
        resizeRowToContents(row);
}

void TDBBGrid::setPopupMenu(QMenu* menu)
{
    popup_ = menu;
    if (model())
        addPopupCommands();
}

void TDBBGrid::addPopupCommands()
{
    if (!popup_)
        popup_ = new QMenu(this);
    // The tagged separator marks a menu that already has the commands, so repeated calls add
    // nothing.
    for (QAction* a : popup_->actions()) {
        if (a->isSeparator() && a->data().toInt() == SeparatorTag)
            return;
    }
    // A leading separator is only added when the menu already has entries of its own.
    if (!popup_->actions().isEmpty()) {
        QAction* sep = popup_->addSeparator();
        sep->setData(SeparatorTag);
    }
    QAction* reload = popup_->addAction(style()->standardIcon(QStyle::SP_BrowserReload),
                                        QStringLiteral("Daten vom Server nachladen"));
    reload->setToolTip(QStringLiteral("alle Daten vom Server nachladen"));
    reload->setStatusTip(reload->toolTip());
    connect(reload, &QAction::triggered, this, &TDBBGrid::Nachladen_Click);
    popup_->addSeparator()->setData(SeparatorTag);
    QAction* find = popup_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QStringLiteral("Suchen und Finden"));
    find->setToolTip(QStringLiteral("Sucht Daten in dieser Tabelle"));
    find->setStatusTip(find->toolTip());
    connect(find, &QAction::triggered, this, &TDBBGrid::Suchen_Click);
    popup_->setToolTipsVisible(true);
}

void TDBBGrid::Nachladen_Click()
{
    // Does nothing without a reload callback; events are processed after the wait cursor is set so
    // the cursor shows before the callback runs.
    if (!reload_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    reload_();
    QApplication::restoreOverrideCursor();
}

void TDBBGrid::Suchen_Click()
{
    // The search dialog only opens when there are rows.
    if (model() && model()->rowCount() > 0)
        TFM_Suche::Suchen(this, this);
}

void TDBBGrid::setCurrentRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // Keeps the current column, or else the leftmost visual one, moves right past hidden columns
    // and clamps into range; e.g. with column 2 current and hidden and column 3 shown, column 3 is
    // selected.
    int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    while (column >= 0 && column < model()->columnCount() && isColumnHidden(column))
        ++column;
    const QModelIndex index = model()->index(row, std::max(0, std::min(column, model()->columnCount() - 1)));
    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
    // In row selection mode the whole row is selected.
    if (selectionBehavior() == SelectRows)
        how |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, how);
    scrollTo(index);
}

int TDBBGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDBBGrid::paintEvent(QPaintEvent* event)
{
    // Setup deferred to the first paint with a model: the default colours are applied if still
    // pending, and the popup commands are ensured.
    if (firstPaint_ && model()) {
        firstPaint_ = false;
        if (defaultColours_)
            SetDefaultColors();
        addPopupCommands();
    }
    QTableView::paintEvent(event);
}

void TDBBGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // Makes sure the menu exists and has the commands before showing it at the cursor.
    addPopupCommands();
    popup_->popup(event->globalPos());
}
