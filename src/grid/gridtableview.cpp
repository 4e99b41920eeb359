/*
 * Puts a caption bar for grouping above a grid whose horizontal header is a FilterHeader, and
 * routes sorting, filtering, grouping and reloading to the source SqlPageModel, which holds the
 * order and the filter condition. When grouped, a GroupPageModel over the source is shown instead.
 * show() re-points the grid and reapplies the columns, hidden fields, group spans, sort indicator,
 * stretch width and current row. Most changes follow one order: remember the current key, change
 * the source, refresh, show, then restore the current row by key. setSource() carries the view's
 * columns, order and filter over to a new source.
 */
#include "grid/gridtableview.h"

#include "grid/filterheader.h"
#include "grid/filterrow.h"
#include "grid/grouppagemodel.h"
#include "grid/gridprint.h"
#include "grid/sqlpagemodel.h"
#include "grid/tdbbgrid.h"
#include "grid/tdbbgriddelegate.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

GridTableView::GridTableView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    groupBar_ = new QLabel(this);
    groupBar_->setContentsMargins(4, 2, 4, 2);
    groupBar_->hide();
    layout->addWidget(groupBar_);
    grid_ = new TDBBGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    header_ = new FilterHeader(grid_);
    grid_->setHorizontalHeader(header_);
    layout->addWidget(grid_, 1);
    // Double clicks arrive at the viewport and key presses at the grid; both go to eventFilter()
    // for opening and closing groups.
    grid_->viewport()->installEventFilter(this);
    grid_->installEventFilter(this);
    addPopupCommands();

    // A second click on a column sorted ascending sorts it descending; any other click sorts
    // ascending. Three clicks on one column thus give ascending, descending, ascending.
    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        const Qt::SortOrder order =
            column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortByColumn(column, order);
    });
    connect(header_, &FilterHeader::filterChanged, this, &GridTableView::applyFilter);
    // Only a resize made while a mouse button is held, on a column other than the stretch column,
    // switches filling off. Resizes made by code without a button pressed leave it on.
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        // A column the user widened keeps its width: the free width then stays free.
        if (fillWidth_ && grid_->fieldOfColumn(logical).compare(stretchField_, Qt::CaseInsensitive) != 0
            && QApplication::mouseButtons() != Qt::NoButton)
            fillWidth_ = false;
    });
    // The grid's reload only raises reloadRequested(); whoever owns the data does the reading.
    grid_->setReload([this] { emit reloadRequested(); });
}

GridTableView::~GridTableView() = default;

QMenu* GridTableView::popupMenu() const
{
    return grid_->popupMenu();
}

void GridTableView::addPopupCommands()
{
    auto* menu = new QMenu(this);
    QAction* print = menu->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Drucken"));
    print->setToolTip(QStringLiteral("Liste ausdrucken"));
    connect(print, &QAction::triggered, this, &GridTableView::Drucken);
    menu->addSeparator();
    multiLineAction_ = menu->addAction(QStringLiteral("mehrzeilige Darstellung"));
    multiLineAction_->setToolTip(QStringLiteral("mehrzeilige Darstellung (an/aus)"));
    multiLineAction_->setCheckable(true);
    connect(multiLineAction_, &QAction::toggled, this, &GridTableView::setMultiLine);
    QAction* reload = menu->addAction(style()->standardIcon(QStyle::SP_BrowserReload),
                                      QStringLiteral("Daten vom Server nachladen"));
    reload->setToolTip(QStringLiteral("alle Daten vom Server nachladen"));
    connect(reload, &QAction::triggered, grid_, &TDBBGrid::Nachladen_Click);
    menu->addSeparator()->setData(TDBBGrid::SeparatorTag);
    QAction* find = menu->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QStringLiteral("Suchen und Finden"));
    find->setToolTip(QStringLiteral("Sucht Daten in dieser Tabelle"));
    connect(find, &QAction::triggered, grid_, &TDBBGrid::Suchen_Click);
    menu->setToolTipsVisible(true);
    grid_->setPopupMenu(menu);
}

void GridTableView::setSource(SqlPageModel* model)
{
    // This is compared before source_ is overwritten, so a repeated call with the same model does
    // not push the columns again.
    const bool same = model == source_;
    // Widths and order the user gave the columns go over to the other rows (search result).
    if (grid_->model() && !columns_.all().isEmpty())
        columns_ = grid_->columns();
    source_ = model;
    if (!model)
        return;
    if (!same && !columns_.all().isEmpty() && !(model->columns() == columns_))
        model->setColumns(columns_);
    // The view's order and filter hold for other rows shown in it too (a search result).
    bool reread = false;
    // sortColumn_ indexes the model's columns. When it lies out of range, the order is left as the
    // model has it.
    if (sortColumn_ >= 0 && sortColumn_ < model->columns().count()) {
        const QString field = model->columns().at(sortColumn_).fieldName;
        if (model->orderField() != field || model->sortOrder() != sortOrder_) {
            model->setOrder(field, sortOrder_);
            reread = true;
        }
    }
    // Passing nullptr still marks refused texts in the header. sql and values are both compared,
    // so an unchanged filter causes no reread.
    const FilterCondition all = condition(nullptr);
    if (all.sql != model->condition() || all.values != model->conditionValues()) {
        filterText_ = all.filterText;
        model->setCondition(all.sql, all.values);
        reread = true;
    }
    // A model without a statement is not read here, even when its order or filter changed.
    if (reread && !model->statement().isEmpty())
        model->refresh();
    // When grouped, the group model is rebuilt over the new source with the kept group and sum
    // fields.
    if (grouped()) {
        delete groups_;
        groups_ = new GroupPageModel(model, this);
        connectGroups();
        groups_->setGrouping(groupFields_, sumFields_);
        show(groups_);
    } else {
        show(model);
    }
}

QAbstractItemModel* GridTableView::shownModel() const
{
    return grouped() && groups_ ? static_cast<QAbstractItemModel*>(groups_) : source_.data();
}

void GridTableView::show(QAbstractItemModel* model)
{
    // The current key is taken only while the grid still shows this model or the source. Otherwise
    // it is invalid, and restoreCurrent() starts at row 0.
    const QVariant standing = grid_->model() == model || grid_->model() == source_ ? currentKey() : QVariant();
    grid_->setModel(model);
    // The column list and the hidden flags are applied after every setModel().
    if (!columns_.all().isEmpty())
        grid_->setColumns(columns_);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (hiddenFields_.contains(grid_->fieldOfColumn(c), Qt::CaseInsensitive))
            grid_->setColumnHidden(c, true);
    }
    spanGroupRows();
    // show() runs many times. UniqueConnection stops currentChanged from being connected again to
    // a selection model it is already connected to.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &GridTableView::currentChanged,
            Qt::UniqueConnection);
    // Column -1 clears the indicator when the rows are unsorted.
    if (sortColumn_ >= 0)
        header_->setSortIndicator(sortColumn_, sortOrder_);
    else
        header_->setSortIndicator(-1, Qt::AscendingOrder);
    fillWidth();
    restoreCurrent(standing, 0);
    emit currentChanged();
}

void GridTableView::connectGroups()
{
    connect(groups_, &QAbstractItemModel::modelReset, this, &GridTableView::spanGroupRows);
}

void GridTableView::spanGroupRows()
{
    // Group header rows span the whole width.
    grid_->clearSpans();
    // Old spans are always cleared first, so spans from an earlier grouping do not remain on flat
    // rows.
    if (!groups_ || grid_->model() != groups_)
        return;
    // The count of a footer takes the width up to the first summed column.
    int firstSum = groups_->columnCount();
    // The smallest column of a summed field is used, but at least 1; an unknown field (-1) also
    // counts as 1. For example sums in columns 5 and 7 make footers span columns 0 to 4; a sum in
    // column 0 leaves footers unspanned.
    for (const QString& f : groups_->sumFields())
        firstSum = std::min(firstSum, std::max(1, grid_->columnOfField(f)));
    for (int g = 0; g < groups_->groupCount(); ++g) {
        grid_->setSpan(groups_->headerRow(g), 0, 1, groups_->columnCount());
        if (groups_->footerRow(g) >= 0 && firstSum > 1)
            grid_->setSpan(groups_->footerRow(g), 0, 1, firstSum);
    }
}

void GridTableView::setColumns(const GridColumns& columns)
{
    columns_ = columns;
    // Hidden fields missing from the list are appended as invisible columns titled with the field
    // name, so they stay among the model's columns without being shown.
    for (const QString& field : hiddenFields_) {
        if (columns_.indexOf(field) < 0) {
            GridColumn hidden{field, field};
            hidden.visible = false;
            columns_.append(hidden);
        }
    }
    if (source_) {
        source_->setColumns(columns_);
        // The groups are read again before show(), so they match the new columns.
        if (groups_)
            groups_->refresh();
        show(shownModel());
    }
}

GridColumns GridTableView::columns() const
{
    return grid_->columns();
}

void GridTableView::setHiddenFields(const QStringList& fields)
{
    hiddenFields_ = fields;
    // The current list is run through setColumns() again, so the new hidden fields are added and
    // applied.
    setColumns(columns_);
}

void GridTableView::setFillWidth(bool on)
{
    fillWidth_ = on;
    fillWidth();
}

void GridTableView::fillWidth()
{
    if (!fillWidth_ || stretchField_.isEmpty() || !grid_->model())
        return;
    // The stretch column gets the larger of its design width (at least 80) and the viewport width
    // left by the other shown columns. For example a viewport of 1000 with 700 used and a design
    // width of 240 gives 300; with 900 used it gives 240.
    const int stretch = grid_->columnOfField(stretchField_);
    if (stretch < 0 || grid_->isColumnHidden(stretch))
        return;
    int used = 0;
    for (int c = 0; c < grid_->model()->columnCount(); ++c) {
        if (c != stretch && !grid_->isColumnHidden(c))
            used += grid_->columnWidth(c);
    }
    const int design = std::max(80, columns_.indexOf(stretchField_) >= 0 ? columns_.at(columns_.indexOf(stretchField_)).width : 80);
    const int free = grid_->viewport()->width() - used;
    grid_->setColumnWidth(stretch, std::max(design, free));
}

void GridTableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fillWidth();
}

bool GridTableView::setGrouping(const QStringList& groupFields, const QStringList& sumFields)
{
    // The key is read before any model changes, while it still names the current row.
    const QVariant key = currentKey();
    const bool wasGrouped = grouped();
    // A field the statement does not have (a stale layout) is no group; before the journal is
    // open every named field is kept.
    groupFields_.clear();
    // Fields are checked against the statement only once the source knows its fields; before that,
    // every non-blank name is kept.
    const bool known = source_ && source_->fields().count() > 0;
    for (const QString& f : groupFields) {
        if (!f.trimmed().isEmpty() && (!known || source_->fields().indexOf(f) >= 0))
            groupFields_.append(f);
    }
    sumFields_ = sumFields;
    groupBar_->setVisible(grouped());
    if (grouped()) {
        QStringList titles;
        for (const QString& f : groupFields_) {
            const int at = columns_.indexOf(f);
            titles.append(at >= 0 ? columns_.at(at).title : f);
        }
        groupBar_->setText(QStringLiteral("Gruppiert nach: %1   (Doppelklick auf eine Gruppe öffnet oder schließt sie)")
                               .arg(titles.join(QStringLiteral(", "))));
    }
    if (!source_)
        return true;
    // The old group model is replaced on every call, even when the grouping stays the same.
    delete groups_;
    groups_ = nullptr;
    bool ok = true;
    if (grouped()) {
        groups_ = new GroupPageModel(source_, this);
        connectGroups();
        ok = groups_->setGrouping(groupFields_, sumFields_);
        show(groups_);
    } else {
        // Order and filter may have changed while grouped.
        if (wasGrouped)
            source_->refresh();
        show(source_);
        // The row remembered before the grouping changed is restored here, because show() looks up
        // its own key only after the models changed.
        restoreCurrent(key, 0);
    }
    return ok;
}

void GridTableView::setFilterTexts(const QMap<QString, QString>& texts)
{
    // Clearing first empties columns missing from the map. Fields without a column are ignored,
    // and the filter is applied once at the end.
    header_->clearTexts();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const int column = grid_->columnOfField(it.key());
        if (column >= 0)
            header_->setText(column, it.value());
    }
    applyFilter();
}

QMap<QString, QString> GridTableView::filterTexts() const
{
    QMap<QString, QString> texts;
    // Only non-blank texts are returned, keyed by the field name of their column.
    for (int c = 0; grid_->model() && c < grid_->model()->columnCount(); ++c) {
        if (!header_->text(c).trimmed().isEmpty())
            texts.insert(grid_->fieldOfColumn(c), header_->text(c));
    }
    return texts;
}

void GridTableView::clearFilter()
{
    header_->clearTexts();
    applyFilter();
}

FilterCondition GridTableView::condition(QString* firstRefusal)
{
    QList<FilterCondition> conditions;
    // Header section c is read as source column c. Every column's refusal mark is set or cleared,
    // and firstRefusal receives the first error in column order.
    for (int c = 0; source_ && c < source_->columnCount(); ++c) {
        const QString field = source_->columns().at(c).fieldName;
        const QString title = source_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const FilterCondition one = FilterRow::condition(field, title, source_->fieldKind(field), header_->text(c));
        header_->setRefusal(c, one.error);
        if (firstRefusal && firstRefusal->isEmpty())
            *firstRefusal = one.error;
        conditions.append(one);
    }
    return FilterRow::combine(conditions);
}

void GridTableView::applyFilter()
{
    if (!source_)
        return;
    QString firstRefusal;
    const FilterCondition all = condition(&firstRefusal);
    if (!firstRefusal.isEmpty())
        emit filterRefused(firstRefusal);
    // An unchanged condition causes no reread, but a refusal has already been reported.
    if (all.sql == source_->condition() && all.values == source_->conditionValues())
        return;
    const QVariant key = currentKey();
    filterText_ = all.filterText;
    source_->setCondition(all.sql, all.values);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When grouped, only the groups are read again.
    if (grouped() && groups_)
        groups_->refresh();
    else
        source_->refresh();
    show(shownModel());
    restoreCurrent(key, 0);
    QApplication::restoreOverrideCursor();
}

void GridTableView::sortByColumn(int column, Qt::SortOrder order)
{
    // -1 is accepted and means unsorted: the order field becomes empty. Anything below -1 is
    // clamped to -1.
    if (!source_ || column >= source_->columnCount())
        return;
    const QVariant key = currentKey();
    sortColumn_ = std::max(-1, column);
    sortOrder_ = order;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Grouped, only the groups are read again; the flat rows follow when the grouping ends.
    source_->setOrder(sortColumn_ < 0 ? QString() : source_->columns().at(sortColumn_).fieldName, order);
    if (grouped() && groups_)
        groups_->sort(sortColumn_, order);
    else
        source_->refresh();
    show(shownModel());
    restoreCurrent(key, 0);
    QApplication::restoreOverrideCursor();
}

void GridTableView::restoreCurrent(const QVariant& key, int row)
{
    // A grouped view keeps whatever row the grid has. When the key is not found, the fallback row
    // is used.
    if (grouped() || !source_)
        return;
    const int at = key.isValid() ? source_->rowOfKey(key) : -1;
    setCurrentRow(at >= 0 ? at : row);
}

void GridTableView::setMultiLine(bool on)
{
    // The menu check follows calls from outside. The comparison stops a call that came from the
    // action's own toggle from setting the action again.
    if (multiLineAction_ && multiLineAction_->isChecked() != on)
        multiLineAction_->setChecked(on);
    grid_->setMultiLine(on);
}

bool GridTableView::multiLine() const
{
    return grid_->multiLine();
}

// The page model holding the current row and the row's place in it (grouped views spread the
// rows over one model per opened group); nullptr without a current row.
SqlPageModel* GridTableView::currentModel(int* inner) const
{
    // *inner is set before the checks, so callers always get a defined value. When grouped,
    // modelOf() turns the grid row into a row of the inner model.
    const int row = grid_->currentRow();
    *inner = row;
    if (row < 0 || !source_)
        return nullptr;
    if (grouped() && groups_)
        return groups_->modelOf(row, inner);
    return source_;
}

QVariant GridTableView::currentKey() const
{
    int inner = 0;
    SqlPageModel* m = currentModel(&inner);
    return m ? m->key(inner) : QVariant();
}

QSqlRecord GridTableView::currentRecord() const
{
    int inner = 0;
    SqlPageModel* m = currentModel(&inner);
    return m ? m->record(inner) : QSqlRecord();
}

void GridTableView::setCurrentRow(int row)
{
    grid_->setCurrentRow(row);
}

int GridTableView::currentRow() const
{
    return grid_->currentRow();
}

void GridTableView::refresh()
{
    if (!source_)
        return;
    const QVariant key = currentKey();
    const int row = currentRow();
    source_->refresh();
    if (groups_)
        groups_->refresh();
    show(shownModel());
    // The fallback row is clamped to the new last row; an empty result gives -1.
    restoreCurrent(key, std::min(row, source_->rowCount() - 1));
}

bool GridTableView::eventFilter(QObject* watched, QEvent* event)
{
    // A double click or Enter on a group row opens or closes the group.
    const bool toggleKey = event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter
            || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Plus || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Minus);
    if (groups_ && grouped() && (event->type() == QEvent::MouseButtonDblClick || toggleKey)
        && (watched == grid_->viewport() || watched == grid_)) {
        const int row = grid_->currentRow();
        // Only group header rows are handled; other rows go on to the default handling. After the
        // toggle, the current row returns to that group's header, whose row number may have
        // changed, and the event is consumed.
        if (row >= 0 && groups_->kindOf(row) == GroupPageModel::RowKind::Header) {
            const int group = groups_->groupOf(row);
            groups_->toggle(row);
            grid_->setCurrentRow(groups_->headerRow(group));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GridTableView::Drucken()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The preview calls print() whenever it repaints its pages, so the layout follows the grid as
    // it is when the preview renders.
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Druckvorschau"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { print(p); });
    preview.exec();
}

void GridTableView::print(QPrinter* printer) const
{
    GridPrint::print(*grid_, printer);
}
