#pragma once
// The rows of a SqlPageModel grouped by one or more fields, with a group footer per group: the
// table view's grouping. Groups, their row counts and the sums of the footer fields are computed
// by the server in one GROUP BY over the source's statement and condition; a group's rows are
// read only when the group is opened, by a page model of their own (same order, the group's
// values added to the condition). Rows shown: per group its header ("Soll: 10001 (2.000)"),
// and while the group is open its bookings and its footer ("Anzahl: n" on the first column, the
// sum of each footer field on its column, the field name as its hint).
//
// Call sequence: GroupPageModel groups(&source); groups.setGrouping({"Soll"}, {"Brutto"});
// the view shows groups; toggle(row) opens or closes a group; refresh() after the source's order
// or condition changed. The source is not owned and must outlive this model.

#include "grid/sqlpagemodel.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class GroupPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowKind { Header, Data, Footer };

    explicit GroupPageModel(SqlPageModel* source, QObject* parent = nullptr);
    ~GroupPageModel() override;

    // False (and no groups) when the statement cannot be run.
    bool setGrouping(const QStringList& groupFields, const QStringList& sumFields);
    QStringList groupFields() const { return groupFields_; }
    QStringList sumFields() const { return sumFields_; }
    bool refresh();

    int groupCount() const { return int(groups_.size()); }
    qint64 groupRows(int group) const;
    // The footer sum of a field in a group (0 when the field is not summed).
    double groupSum(int group, const QString& fieldName) const;
    QVariantList groupValues(int group) const;

    RowKind kindOf(int row) const;
    int groupOf(int row) const;
    bool isExpanded(int group) const;
    void setExpanded(int group, bool expanded);
    // Opens or closes the group of a header row; false for other rows.
    bool toggle(int row);
    // The rows of an open group (nullptr while it is closed) and the flat row of a group's header.
    SqlPageModel* groupModel(int group) const;
    int headerRow(int group) const;
    // The footer row of an open group, -1 while it is closed.
    int footerRow(int group) const;
    // The booking shown in a row (data rows only): page-model row in its group model.
    SqlPageModel* modelOf(int row, int* innerRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void groupsChanged();

private:
    struct Group {
        QVariantList values;
        qint64 rows = 0;
        QVector<double> sums;
        std::unique_ptr<SqlPageModel> model;  // while open
    };

    void relayout();
    int rowsOf(const Group& group) const;
    QString headerText(const Group& group) const;
    QVariant footerData(const Group& group, int column, int role) const;

    QPointer<SqlPageModel> source_;
    QStringList groupFields_;
    QStringList sumFields_;
    std::vector<Group> groups_;
    QVector<int> offsets_;  // flat row of each group's header
    int rowCount_ = 0;
};
