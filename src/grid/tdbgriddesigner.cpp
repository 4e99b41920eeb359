/*
 * Loads, applies and saves the layout of a list window's grid: the classic TDBBGrid (DBGrid), the
 * GridTableView (GridDBTableView), or both. All layout files are named from one config name:
 * column file, colour list, view file and filter row. LoadFromFile puts columns and colours on
 * DBGrid, then gives the view either the view file's columns (merged with the classic ones by
 * position) or DBGrid's visible columns. layout() gathers the current state, apply() pushes a
 * layout back, and SaveToFile writes the files. TabellenEditor chains them into snapshot, backup,
 * dialog, apply and autosave. colours_ is the shared state that applyColours, layout and the save
 * read.
 */
#include "grid/tdbgriddesigner.h"

#include "grid/columnfile.h"
#include "grid/filterrow.h"
#include "grid/gridtableview.h"
#include "grid/sqlpagemodel.h"
#include "grid/tdbbgrid.h"
#include "grid/tfm_tabellendesigner.h"
#include "grid/viewfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlField>

// Fallback colours that layout() uses only when neither a grid nor the colour list gives one.
TDBGridDesigner::TDBGridDesigner(QObject* owner)
    : QObject(owner), ColorL(GridColor::system(GridColor::Window)), ColorH(GridColor::system(GridColor::InactiveCaption))
{
}

QString TDBGridDesigner::backupFile()
{
    // A fixed name in the temp directory, overwritten by each TabellenEditor call.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("TBLOLD.TMP"));
}

void TDBGridDesigner::SetCfg(const QString& value)
{
    // Setting the same name again does nothing. With Autoload on, a new non-empty name calls Load
    // at once.
    if (value == config_)
        return;
    config_ = value;
    if (Autoload && !config_.isEmpty())
        Load();
}

QStringList TDBGridDesigner::hiddenFields() const
{
    QStringList fields;
    // A semicolon list in which blanks are dropped: "A; ;B;" gives A and B.
    for (const QString& f : cxHideColums.split(QLatin1Char(';'))) {
        if (!f.trimmed().isEmpty())
            fields.append(f.trimmed());
    }
    return fields;
}

void TDBGridDesigner::LoadFromFile(const QString& config)
{
    // Records whether a column file was read. Without one, the view later fills the width instead
    // of using stored widths.
    bool ownWidths = false;
    if (!config.isEmpty() && DBGrid) {
        if (const auto columns = ColumnFile::read(config)) {
            DBGrid->setColumns(*columns);
            ownWidths = true;
        }
        // Without a colour list, one is rebuilt from the grid's default colours with ColorON "1",
        // so a later save writes them out.
        if (colours_.load(ColourList::fileName(config))) {
            DBGrid->markDefaultColoursDone();
        } else {
            colours_.clear();
            colours_.set(QStringLiteral("ColorON"), QStringLiteral("1"));
            DBGrid->SetDefaultColors();
            colours_.set(QStringLiteral("Color1"), DBGrid->ColorL().toText());
            colours_.set(QStringLiteral("Color2"), DBGrid->ColorH().toText());
            colours_.set(QStringLiteral("Color3"), DBGrid->FontColor().toText());
        }
        applyColours();
    } else if (!config.isEmpty()) {
        // With no DBGrid the list is still loaded, so the view gets its colours from applyColours
        // at the end.
        colours_.load(ColourList::fileName(config));
    }
    GridTableView* view = GridDBTableView;
    if (!view)
        return;
    const auto viewLayout = config.isEmpty() ? std::nullopt : ViewFile::read(ViewFile::fileName(config));
    if (viewLayout) {
        const GridColumns classic = DBGrid ? DBGrid->columns() : GridColumns();
        // An empty field list (no source and no model) disables the filtering below.
        const QStringList known = availableFields();
        GridColumns columns;
        for (int i = 0; i < viewLayout->columns.size(); ++i) {
            const ViewColumn& entry = viewLayout->columns[i];
            // A column of a field the table does not have (a hand-written or old file) is left out.
            if (!known.isEmpty() && !known.contains(entry.fieldName, Qt::CaseInsensitive))
                continue;
            GridColumn c{entry.fieldName, entry.fieldName};
            // Classic columns are matched by position in the view file, counting skipped entries,
            // not by field name. The file's positive width and non-empty caption win over them.
            if (i < classic.count()) {
                c.width = classic.at(i).width;
                c.title = classic.at(i).title;
                c.titleAlignment = classic.at(i).titleAlignment;
            }
            if (entry.width && *entry.width > 0)
                c.width = *entry.width;
            if (entry.caption && !entry.caption->isEmpty())
                c.title = *entry.caption;
            c.editKind = entry.editKind;
            c.valueKind = entry.valueKind;
            columns.append(c);
        }
        view->setHiddenFields(hiddenFields());
        view->setColumns(columns);
        view->setFillWidth(false);
        view->setGrouping(viewLayout->gruppen, viewLayout->summen);
        if (const auto filter = FilterRow::read(FilterRow::fileName(config)))
            view->setFilterTexts(*filter);
    } else if (DBGrid) {
        // Without a view file, the view shows DBGrid's visible columns, and the filter row is
        // still read.
        buildViewFromColumns();
        view->setFillWidth(!ownWidths);
        if (const auto filter = config.isEmpty() ? std::nullopt : FilterRow::read(FilterRow::fileName(config)))
            view->setFilterTexts(*filter);
    } else {
        view->setHiddenFields(hiddenFields());
    }
    applyColours();
}

void TDBGridDesigner::buildViewFromColumns()
{
    GridTableView* view = GridDBTableView;
    if (!view || !DBGrid)
        return;
    view->setHiddenFields(hiddenFields());
    view->setColumns(DBGrid->columns().visibleOnly());
}

void TDBGridDesigner::applyColours()
{
    // Two-colour rows default to on. Each colour is set only when the list holds it, so missing
    // ones keep the grid's current colour. markDefaultColoursDone stops the first paint from
    // overwriting them.
    const bool two = colours_.twoColor().value_or(true);
    auto apply = [&](TDBBGrid* grid) {
        if (!grid)
            return;
        grid->SetTwoColor(two);
        if (const auto c = colours_.colour(QStringLiteral("Color1")))
            grid->SetColorL(*c);
        if (const auto c = colours_.colour(QStringLiteral("Color2")))
            grid->SetColorH(*c);
        if (const auto c = colours_.colour(QStringLiteral("Color3")))
            grid->SetFontColor(*c);
        if (const auto schrift = colours_.font()) {
            QFont font = grid->font();
            schrift->applyTo(font);
            grid->setFont(font);
        }
        grid->markDefaultColoursDone();
    };
    apply(DBGrid);
    if (GridDBTableView) {
        TDBBGrid* shown = GridDBTableView->grid();
        apply(shown);
        // The view's odd rows take the first colour as well when two-colour rows are off.
        if (!two)
            shown->SetColorH(shown->ColorL());
    }
}

GridLayout TDBGridDesigner::layout() const
{
    GridLayout l;
    if (GridDBTableView) {
        l.columns = GridDBTableView->columns();
        l.summen = GridDBTableView->sumFields();
        l.gruppen = GridDBTableView->groupFields();
        l.filter = GridDBTableView->filterTexts();
    } else if (DBGrid) {
        l.columns = DBGrid->columns();
    }
    // Hidden columns of cxHideColums are not the user's columns.
    const QStringList hidden = hiddenFields();
    GridColumns own;
    for (const GridColumn& c : l.columns.all()) {
        if (!(hidden.contains(c.fieldName, Qt::CaseInsensitive) && !c.visible))
            own.append(c);
    }
    l.columns = own;
    const TDBBGrid* grid = GridDBTableView ? GridDBTableView->grid() : DBGrid.data();
    l.twoColor = colours_.twoColor().value_or(true);
    // Colours come from the colour list first, then from the view's grid or DBGrid, then from the
    // designer's defaults. The font colour falls back to the system window text.
    l.colour1 = colours_.colour(QStringLiteral("Color1")).value_or(grid ? grid->ColorL() : ColorL);
    l.colour2 = colours_.colour(QStringLiteral("Color2")).value_or(grid ? grid->ColorH() : ColorH);
    l.fontColour = colours_.colour(QStringLiteral("Color3")).value_or(GridColor::system(GridColor::WindowText));
    l.font = colours_.font().value_or(GridFontSpec::of(grid ? grid->font() : QApplication::font(), l.fontColour));
    return l;
}

void TDBGridDesigner::apply(const GridLayout& l)
{
    // Colours go into colours_ first, so applyColours, later layout() calls and saves all see
    // them. The view gets only visible columns and fixed widths.
    colours_.setAll(l.twoColor, l.colour1, l.colour2, l.fontColour, l.font);
    if (DBGrid)
        DBGrid->setColumns(l.columns);
    if (GridTableView* view = GridDBTableView) {
        view->setHiddenFields(hiddenFields());
        view->setColumns(l.columns.visibleOnly());
        view->setFillWidth(false);
        view->setGrouping(l.gruppen, l.summen);
    }
    applyColours();
}

QStringList TDBGridDesigner::availableFields() const
{
    QStringList fields;
    // The view's SQL source wins over DBGrid's model. The list is empty when neither exists.
    if (GridDBTableView && GridDBTableView->source()) {
        const QSqlRecord r = GridDBTableView->source()->fields();
        for (int i = 0; i < r.count(); ++i)
            fields.append(r.fieldName(i));
    } else if (DBGrid && DBGrid->model()) {
        for (int c = 0; c < DBGrid->model()->columnCount(); ++c)
            fields.append(DBGrid->fieldOfColumn(c));
    }
    return fields;
}

void TDBGridDesigner::SaveToFile(const QString& config, bool withFilter)
{
    if (config.isEmpty())
        return;
    const GridLayout l = layout();
    // Without a view, the column file gets DBGrid's full columns, including those hidden via
    // cxHideColums. Otherwise it gets the filtered layout columns.
    ColumnFile::write(config, DBGrid && !GridDBTableView ? DBGrid->columns() : l.columns);
    if (DBGrid || GridDBTableView)
        colours_.save(ColourList::fileName(config));
    if (withFilter && GridDBTableView)
        FilterRow::write(FilterRow::fileName(config), GridDBTableView->filterTexts());
    GridTableView* view = GridDBTableView;
    if (!view)
        return;
    ViewLayout v;
    const QSqlRecord fields = view->source() ? view->source()->fields() : QSqlRecord();
    for (const GridColumn& c : l.columns.all()) {
        // An entry is "name#~alignment", with a negative alignment written as 0. When no column
        // matches the source, all field names are written plainly.
        if (fields.indexOf(c.fieldName) >= 0)
            v.spalten.append(c.fieldName + QStringLiteral("#~") + QString::number(std::max(0, c.alignment)));
    }
    if (v.spalten.isEmpty()) {
        for (const GridColumn& c : l.columns.all())
            v.spalten.append(c.fieldName);
    }
    // Only visible columns become view entries. Bool fields get ftBoolean and Int, LongLong or
    // Double get ftInteger, which decides how a check-box cell stores its value.
    for (const GridColumn& c : l.columns.all()) {
        if (!c.visible)
            continue;
        ViewColumn entry;
        entry.fieldName = c.fieldName;
        entry.width = c.width;
        entry.headerAlignment = c.titleAlignment;
        entry.caption = c.title;
        entry.alignment = std::max(0, c.alignment);
        entry.editKind = c.editKind;
        const int at = fields.indexOf(c.fieldName);
        const int type = at >= 0 ? fields.field(at).metaType().id() : QMetaType::UnknownType;
        entry.valueKind = type == QMetaType::Bool ? QStringLiteral("ftBoolean")
                        : (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double)
                            ? QStringLiteral("ftInteger")
                            : QString();
        v.columns.append(entry);
    }
    v.summen = l.summen;
    v.gruppen = l.gruppen;
    ViewFile::write(ViewFile::fileName(config), v);
}

bool TDBGridDesigner::TabellenEditor(QWidget* parent)
{
    // The layout before the editor, to go back to on "Abbruch".
    const GridLayout before = layout();
    // The backup includes the filter and is written before the dialog opens. Cancelling restores
    // only the in-memory layout; files are not rewritten.
    SaveToFile(backupFile(), true);
    TFM_TabellenDesigner editor(parent, *this);
    const bool confirmed = editor.exec() == QDialog::Accepted;
    if (!confirmed) {
        apply(before);
        return false;
    }
    apply(editor.result());
    // On OK the result is saved under the config name only when Autosave is on, with the filter as
    // the dialog chose.
    if (!config_.isEmpty() && Autosave) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SaveToFile(config_, editor.saveFilter());
        QApplication::restoreOverrideCursor();
    }
    return true;
}
