#pragma once
// TDBGridDesigner: keeps the layout of a grid in the layout file family of one configuration
// file F and rebuilds the grid from it. The family: the column file F (the classic grid's
// columns), the colour file (ColourList::fileName), the view file (ViewFile::fileName, only with
// a table view) and the filter file (FilterRow::fileName). The table editor TFM_TabellenDesigner
// changes the layout; its OK writes the family when Autosave is set.
//
// It serves a classic grid (DBGrid, whose columns are the column model) and, where present, a
// table view (GridDBTableView) built from those columns or from the view file. Every file
// operation ignores errors: a missing, truncated or garbage file leaves that part of the layout
// as it was.
//
// Call sequence: set DBGrid/GridDBTableView, Autoload/Autosave, then SetCfg(F) (loads with
// Autoload) or Load(); TabellenEditor(parent) opens the table editor.

#include "grid/colourlist.h"
#include "grid/gridcolumns.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

class GridTableView;
class TDBBGrid;

// One layout as the table editor edits it.
struct GridLayout {
    GridColumns columns;  // the classic grid's columns
    QStringList summen;
    QStringList gruppen;
    bool twoColor = true;
    GridColor colour1;
    GridColor colour2;
    GridColor fontColour;
    GridFontSpec font;
    QMap<QString, QString> filter;
};

class TDBGridDesigner : public QObject {
    Q_OBJECT
public:
    explicit TDBGridDesigner(QObject* owner = nullptr);

    // Row colours for grids that are not TDBBGrid.
    GridColor ColorL;
    GridColor ColorH;
    bool TwoColor = true;
    bool Autoload = false;
    bool Autosave = false;
    QPointer<TDBBGrid> DBGrid;
    QPointer<GridTableView> GridDBTableView;
    // ";"-separated field names added to the table view as hidden columns.
    QString cxHideColums;
    ColourList& colourList() { return colours_; }

    QString Config() const { return config_; }
    void SetCfg(const QString& value);
    void Load() { LoadFromFile(config_); }
    void LoadFromFile(const QString& config);
    // Writes the family of config: column file, colour file (for a TDBBGrid), filter file when
    // withFilter, view file (with a table view; an old one is removed first).
    void SaveToFile(const QString& config, bool withFilter);

    // The layout as it stands, and applying an edited one (classic grid, view, colours).
    GridLayout layout() const;
    void apply(const GridLayout& layout);
    // Fields the columns can show: the view's statement fields, else the classic grid's model.
    QStringList availableFields() const;

    // Opens the table editor modally; true when it was confirmed.
    bool TabellenEditor(QWidget* parent);

    static QString backupFile();

private:
    void applyColours();
    void buildViewFromColumns();
    QStringList hiddenFields() const;

    QString config_;
    ColourList colours_;
};
