#pragma once
// The column model of a list window: which field each column shows, its title, width,
// alignments and edit kind, and whether it is shown.
//
// The classic grid's columns (GridColumns::journal() for the journal's design-time columns) are
// the model from which the table view is built; the grid designer loads and saves them in the
// column file (ColumnFile) and the view's columns in the view file (ViewFile). The view, the
// office exports and the print read the same list.

#include <QString>
#include <Qt>
#include <QVector>

// Alignment numbers as the layout files store them.
enum class GridAlignment { Left = 0, Right = 1, Centre = 2 };

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field, QString caption, int pixels = 90)
        : fieldName(std::move(field)), title(std::move(caption)), width(pixels) {}

    QString fieldName;
    QString title;
    int width = 90;  // pixels
    bool visible = true;
    int alignment = -1;  // GridAlignment of the cells; -1: the field's own (numbers right)
    int titleAlignment = int(GridAlignment::Left);
    QString editKind;   // class name of the edit kind, empty for the default editor
    QString valueKind;  // "ftInteger", "ftBoolean" or empty (checked values of check boxes)
};

class GridColumns {
public:
    // Header role of an item model giving a column's field name.
    static constexpr int FieldNameRole = Qt::UserRole + 17;

    GridColumns() = default;
    explicit GridColumns(QVector<GridColumn> columns) : columns_(std::move(columns)) {}

    // Buchungsnummer titled "Nr", Datum, Soll, Haben, Buchungstext, Brutto, Netto,
    // USTSollKonto, USTHabenKonto, USTBetrag, MWSTPro.
    static GridColumns journal();

    int count() const { return int(columns_.size()); }
    const GridColumn& at(int index) const { return columns_.at(index); }
    GridColumn& operator[](int index) { return columns_[index]; }
    const QVector<GridColumn>& all() const { return columns_; }
    void append(const GridColumn& column) { columns_.append(column); }
    void removeAt(int index) { columns_.removeAt(index); }
    void move(int from, int to) { columns_.move(from, to); }
    void clear() { columns_.clear(); }
    // Index of the column showing fieldName (case-insensitive), -1 when none.
    int indexOf(const QString& fieldName) const;
    // The shown columns only.
    GridColumns visibleOnly() const;

    friend bool operator==(const GridColumns& a, const GridColumns& b);

private:
    QVector<GridColumn> columns_;
};

bool operator==(const GridColumn& a, const GridColumn& b);
