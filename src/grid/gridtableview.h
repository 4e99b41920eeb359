#pragma once
// The table view of a list window over a SqlPageModel: a TDBBGrid with the filter row under the
// column titles, sorting by a click on a column title, grouping by fields with group footers,
// hidden columns, "Drucken" (print preview), "mehrzeilige Darstellung", "Daten vom Server
// nachladen" and "Suchen und Finden" in its pop-up. Sorting and filtering set the order and the
// condition of the page model and are done by the server; group counts and sums too
// (GroupPageModel), so a journal of a million bookings stays fluid.
//
// Columns fill the window: the stretch field (Buchungstext in the journal) takes the free width
// until a layout with its own widths is applied (setFillWidth(false)).
//
// Call sequence: setSource(model) (not owned), setColumns(), optionally setGrouping() and
// setFilterTexts(); currentKey()/currentRecord() give the booking the user stands on in either
// mode; refresh() re-reads and keeps it.

#include "grid/filterrow.h"
#include "grid/gridcolumns.h"
#include "grid/sqlpagemodel.h"

#include <QMap>
#include <QPointer>
#include <QSqlRecord>
#include <QWidget>

class FilterHeader;
class QAbstractItemModel;
class GroupPageModel;
class QAction;
class QLabel;
class QMenu;
class QPrinter;
class TDBBGrid;

class GridTableView : public QWidget {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);
    ~GridTableView() override;

    TDBBGrid* grid() const { return grid_; }
    FilterHeader* filterHeader() const { return header_; }
    QMenu* popupMenu() const;

    void setSource(SqlPageModel* model);
    SqlPageModel* source() const { return source_; }
    // The model the grid shows: the source, or the groups while grouped.
    QAbstractItemModel* shownModel() const;
    GroupPageModel* groups() const { return groups_; }

    void setColumns(const GridColumns& columns);
    // Columns as shown now (order and widths as the user left them), hidden ones last.
    GridColumns columns() const;
    // Fields added as hidden columns (";"-separated in the layout's cxHideColums).
    void setHiddenFields(const QStringList& fields);
    QStringList hiddenFields() const { return hiddenFields_; }
    void setStretchField(const QString& field) { stretchField_ = field; }
    void setFillWidth(bool on);

    bool setGrouping(const QStringList& groupFields, const QStringList& sumFields);
    QStringList groupFields() const { return groupFields_; }
    QStringList sumFields() const { return sumFields_; }
    bool grouped() const { return !groupFields_.isEmpty(); }

    // Filter row texts by field; applying sets the condition and re-reads.
    void setFilterTexts(const QMap<QString, QString>& texts);
    QMap<QString, QString> filterTexts() const;
    // The filter as the dataset filter text ("Soll = 10001 AND ...").
    QString filterText() const { return filterText_; }
    void clearFilter();
    void applyFilter();

    void sortByColumn(int column, Qt::SortOrder order);
    void setMultiLine(bool on);
    bool multiLine() const;

    // The booking the user stands on (invalid key / empty record on a group row).
    QVariant currentKey() const;
    QSqlRecord currentRecord() const;
    // Moves to a booking of the source (flat mode) by source row.
    void setCurrentRow(int row);
    int currentRow() const;
    void refresh();

    // Print preview of the shown rows; print() renders onto a printer (also used by the preview).
    void Drucken();
    void print(QPrinter* printer) const;

signals:
    void currentChanged();
    void filterRefused(const QString& message);
    void reloadRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addPopupCommands();
    void show(QAbstractItemModel* model);
    void fillWidth();
    // The filter row's texts as one condition; marks refused texts.
    FilterCondition condition(QString* firstRefusal);
    void connectGroups();
    void spanGroupRows();
    void restoreCurrent(const QVariant& key, int row);
    SqlPageModel* currentModel(int* inner) const;

    TDBBGrid* grid_ = nullptr;
    FilterHeader* header_ = nullptr;
    QLabel* groupBar_ = nullptr;
    QPointer<SqlPageModel> source_;
    GroupPageModel* groups_ = nullptr;
    GridColumns columns_;
    QStringList hiddenFields_;
    QStringList groupFields_;
    QStringList sumFields_;
    QString filterText_;
    QString stretchField_;
    bool fillWidth_ = true;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QAction* multiLineAction_ = nullptr;
};
