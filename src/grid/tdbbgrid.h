#pragma once
// TDBBGrid: the data grid of every list window. A table view with rows in two alternating
// colours (ColorL for odd record numbers, ColorH for even ones), memo and RTF memo cells drawn as
// their first plain line followed by "..." when more lines follow, picture cells, the columns'
// alignments, and a pop-up menu to which it adds "Daten vom Server nachladen" and "Suchen und
// Finden" once, behind a separator tagged -335.
//
// Columns: setColumns() lays the grid out by field name (order, titles, widths, alignments,
// hidden columns) over any model whose header gives the field names (FieldNameRole, else the
// display text); a SqlPageModel takes the columns itself. The grid remembers the last search
// (Last_Sort, Last_Search, Last_Input).
//
// Call sequence: set the model, optionally setPopupMenu() with the form's own commands,
// setReload() for "Daten vom Server nachladen" and setSearch() for the data behind the rows;
// the first paint applies the default colours (unless a layout set them) and adds the commands.

#include "grid/gridcolor.h"
#include "grid/gridcolumns.h"

#include <QTableView>

#include <functional>
#include <memory>

class GridSearch;
class QMenu;

class TDBBGrid : public QTableView {
    Q_OBJECT
public:
    // Header role of a model giving a column's field name.
    static constexpr int FieldNameRole = GridColumns::FieldNameRole;
    // Tag (action data) of the separator behind which the grid's own commands stand.
    static constexpr int SeparatorTag = -335;

    explicit TDBBGrid(QWidget* parent = nullptr);
    ~TDBBGrid() override;

    // --- published properties
    bool AutoDisp_Image = true;
    bool AutoDisp_Memo = true;
    GridColor ColorL() const { return colorL_; }
    GridColor ColorH() const { return colorH_; }
    GridColor ColorHFont() const { return colorHFont_; }
    GridColor ColorI() const { return colorI_; }
    bool TwoColor() const { return twoColor_; }
    void SetColorL(GridColor c);
    void SetColorH(GridColor c);
    void SetColorHFont(GridColor c) { colorHFont_ = c; }
    void SetColorI(GridColor c) { colorI_ = c; }
    void SetTwoColor(bool on);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int pixels);
    // The font colour of the cells (Color3 of a layout).
    GridColor FontColor() const { return fontColor_; }
    void SetFontColor(GridColor c);

    // ColorL window, ColorH E6E6E6, ColorHFont window text, ColorI window, font colour window
    // text, TwoColor on; clears the default-colours flag.
    void SetDefaultColors();
    // Set at creation; a layout that brings its own colours clears it so the first paint keeps them.
    bool defaultColoursPending() const { return defaultColours_; }
    void markDefaultColoursDone() { defaultColours_ = false; }

    // Last search of the search dialog.
    int Last_Sort = 0;
    int Last_Search = 0;
    QString Last_Input;

    // --- columns
    void setColumns(const GridColumns& columns);
    GridColumns columns() const;
    // Model column of a field (case-insensitive), -1 when none.
    int columnOfField(const QString& fieldName) const;
    QString fieldOfColumn(int modelColumn) const;
    // The shown columns in shown order: field name and title.
    QList<QPair<QString, QString>> shownColumns() const;

    // Several lines per row (automatic cell height) instead of the first line of a memo.
    void setMultiLine(bool on);
    bool multiLine() const { return multiLine_; }

    // --- pop-up and commands
    QMenu* popupMenu() const { return popup_; }
    void setPopupMenu(QMenu* menu);  // not owned when given; the grid adds its commands once
    void setReload(std::function<void()> reload) { reload_ = std::move(reload); }
    void setSearch(std::shared_ptr<GridSearch> search) { search_ = std::move(search); }
    GridSearch* search() const;
    void Nachladen_Click();
    void Suchen_Click();
    // Adds the grid's commands to the pop-up unless a separator tagged -335 is already there.
    void addPopupCommands();

    void setCurrentRow(int row);
    int currentRow() const;

    void setModel(QAbstractItemModel* model) override;

signals:
    void searchRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyColumns();
    void resizeVisibleRows();

    GridColor colorL_;
    GridColor colorH_;
    GridColor colorHFont_;
    GridColor colorI_;
    GridColor fontColor_;
    bool twoColor_ = true;
    bool defaultColours_ = true;
    bool firstPaint_ = true;
    bool multiLine_ = false;
    GridColumns columns_;
    bool hasColumns_ = false;
    QMenu* popup_ = nullptr;
    std::function<void()> reload_;
    std::shared_ptr<GridSearch> search_;
    std::unique_ptr<GridSearch> ownSearch_;
};
