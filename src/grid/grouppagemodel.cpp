/*
 * Lays out the source's groups as one flat table: each group takes one header row while closed, or
 * header, its bookings and a footer while open, and offsets_ holds the first flat row of each
 * group. refresh() rebuilds the group list from one server query, setExpanded() creates or drops a
 * group's own page model, and both call relayout() between beginResetModel() and endResetModel(),
 * so the offsets always match the open groups when a view reads again. Every row lookup goes
 * through groupOf() and kindOf(), which work only on those offsets.
 */
#include "grid/grouppagemodel.h"

#include "grid/displayformat.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

GroupPageModel::GroupPageModel(SqlPageModel* source, QObject* parent) : QAbstractTableModel(parent), source_(source) {}

GroupPageModel::~GroupPageModel() = default;

bool GroupPageModel::setGrouping(const QStringList& groupFields, const QStringList& sumFields)
{
    groupFields_ = groupFields;
    sumFields_.clear();
    // Only fields of the statement can be summed; a stale name from a layout file is left out.
    for (const QString& f : sumFields) {
        if (source_ && source_->fields().indexOf(f) >= 0)
            sumFields_.append(f);
    }
    return refresh();
}

bool GroupPageModel::refresh()
{
    // The reset starts before the groups are cleared, so no view reads a group that is gone;
    // clearing also destroys every open group's model, so after refresh() all groups are closed.
    beginResetModel();
    groups_.clear();
    // Without a source, a statement or group fields there are no groups, yet the reset and
    // groupsChanged still happen.
    bool ok = source_ && !source_->statement().isEmpty() && !groupFields_.isEmpty();
    if (ok) {
        QStringList select = groupFields_;
        select.append(QStringLiteral("COUNT(*)"));
        for (const QString& f : sumFields_)
            select.append(QStringLiteral("SUM(%1)").arg(f));
        // Groups run descending only when the source is sorted descending on one of the group
        // fields, e.g. order "soll" DESC with grouping {"Soll"} gives "Soll DESC"; any other order
        // keeps the groups ascending.
        const bool descending = source_->sortOrder() == Qt::DescendingOrder
            && groupFields_.contains(source_->orderField(), Qt::CaseInsensitive);
        QStringList order;
        for (const QString& f : groupFields_)
            order.append(f + (descending ? QStringLiteral(" DESC") : QString()));
        // The condition is applied outside the derived table q, so it names the statement's result
        // columns, as the source's condition does.
        const QString where =
            source_->condition().isEmpty() ? QString() : QStringLiteral(" WHERE ") + source_->condition();
        QSqlQuery query(source_->database());
        query.setForwardOnly(true);
        // E.g. SELECT Soll, COUNT(*), SUM(Brutto) FROM (statement) AS q WHERE condition GROUP BY
        // Soll ORDER BY Soll; only the WHERE part has placeholders, so the source's values bind in
        // order.
        ok = query.prepare(QStringLiteral("SELECT %1 FROM (%2) AS q%3 GROUP BY %4 ORDER BY %5")
                               .arg(select.join(QStringLiteral(", ")), source_->statement(), where,
                                    groupFields_.join(QStringLiteral(", ")), order.join(QStringLiteral(", "))));
        for (const QVariant& v : source_->conditionValues())
            query.addBindValue(v);
        // A failed prepare skips exec, leaving the group list empty.
        ok = ok && query.exec();
        const int n = int(groupFields_.size());
        // Result columns: 0..n-1 are the group values, n the count, n+1 onward the sums in
        // sumFields_ order.
        while (ok && query.next()) {
            Group g;
            for (int i = 0; i < n; ++i)
                g.values.append(query.value(i));
            g.rows = query.value(n).toLongLong();
            for (int i = 0; i < sumFields_.size(); ++i)
                g.sums.append(query.value(n + 1 + i).toDouble());
            groups_.push_back(std::move(g));
        }
    }
    relayout();
    endResetModel();
    emit groupsChanged();
    return ok;
}

void GroupPageModel::relayout()
{
    // Running total of group heights: three groups with only the first open on 3 bookings give
    // offsets [0, 5, 6] and rowCount_ 7.
    offsets_.resize(int(groups_.size()));
    int row = 0;
    for (size_t i = 0; i < groups_.size(); ++i) {
        offsets_[int(i)] = row;
        row += rowsOf(groups_[i]);
    }
    rowCount_ = row;
}

int GroupPageModel::rowsOf(const Group& group) const
{
    // Open: header, the group model's rows, footer; closed: the header alone, so every group takes
    // at least one row.
    return 1 + (group.model ? group.model->rowCount() + 1 : 0);
}

qint64 GroupPageModel::groupRows(int group) const
{
    return group >= 0 && group < groupCount() ? groups_[size_t(group)].rows : 0;
}

double GroupPageModel::groupSum(int group, const QString& fieldName) const
{
    const int at = int(sumFields_.indexOf(fieldName));
    if (group < 0 || group >= groupCount() || at < 0)
        return 0;
    return groups_[size_t(group)].sums.value(at);
}

QVariantList GroupPageModel::groupValues(int group) const
{
    return group >= 0 && group < groupCount() ? groups_[size_t(group)].values : QVariantList();
}

int GroupPageModel::groupOf(int row) const
{
    if (row < 0 || row >= rowCount_)
        return -1;
    // Offsets rise strictly, so upper_bound finds the first group starting after row; the one
    // before it holds row. With [0, 5, 6], row 3 stops at 5 and gives group 0.
    const auto it = std::upper_bound(offsets_.cbegin(), offsets_.cend(), row);
    return int(it - offsets_.cbegin()) - 1;
}

int GroupPageModel::footerRow(int group) const
{
    // The footer is the last row of the group's span.
    return isExpanded(group) ? offsets_[group] + rowsOf(groups_[size_t(group)]) - 1 : -1;
}

int GroupPageModel::headerRow(int group) const
{
    return offsets_.value(group, -1);
}

GroupPageModel::RowKind GroupPageModel::kindOf(int row) const
{
    const int g = groupOf(row);
    // A closed group spans one row, so it is always caught here as a header.
    if (g < 0 || row == offsets_[g])
        return RowKind::Header;
    const Group& group = groups_[size_t(g)];
    return row == offsets_[g] + rowsOf(group) - 1 ? RowKind::Footer : RowKind::Data;
}

bool GroupPageModel::isExpanded(int group) const
{
    return group >= 0 && group < groupCount() && groups_[size_t(group)].model;
}

SqlPageModel* GroupPageModel::groupModel(int group) const
{
    return isExpanded(group) ? groups_[size_t(group)].model.get() : nullptr;
}

void GroupPageModel::setExpanded(int group, bool expanded)
{
    // Nothing happens for an unknown group, an unchanged state or a source that is gone.
    if (group < 0 || group >= groupCount() || isExpanded(group) == expanded || !source_)
        return;
    Group& g = groups_[size_t(group)];
    // A reset rather than inserted rows, since every later group's offset moves.
    beginResetModel();
    if (expanded) {
        QStringList conditions;
        QVariantList values;
        // The source's condition is bracketed so an OR in it cannot bind with the group terms; its
        // values come first, matching the placeholder order.
        if (!source_->condition().isEmpty()) {
            conditions.append(QLatin1Char('(') + source_->condition() + QLatin1Char(')'));
            values = source_->conditionValues();
        }
        for (int i = 0; i < groupFields_.size(); ++i) {
            // A NULL group value needs IS NULL, since "= ?" never matches NULL.
            if (g.values[i].isNull()) {
                conditions.append(groupFields_[i] + QStringLiteral(" IS NULL"));
            } else {
                conditions.append(groupFields_[i] + QStringLiteral(" = ?"));
                values.append(g.values[i]);
            }
        }
        // The group's model takes the source's columns, edit table, editability and order,
        // narrowed by the group condition.
        auto model = std::make_unique<SqlPageModel>();
        model->setColumns(source_->columns());
        model->setEditTable(source_->editTable());
        model->setEditable(source_->isEditable());
        model->setOrder(source_->orderField(), source_->sortOrder());
        model->setCondition(conditions.join(QStringLiteral(" AND ")), values);
        model->setSource(source_->database(), source_->statement(), source_->keyField(),
                         SqlPageModel::Reading::KeysFirst);
        g.model = std::move(model);
    } else {
        g.model.reset();
    }
    relayout();
    endResetModel();
    emit groupsChanged();
}

bool GroupPageModel::toggle(int row)
{
    if (kindOf(row) != RowKind::Header)
        return false;
    const int g = groupOf(row);
    setExpanded(g, !isExpanded(g));
    return true;
}

SqlPageModel* GroupPageModel::modelOf(int row, int* innerRow) const
{
    if (kindOf(row) != RowKind::Data)
        return nullptr;
    const int g = groupOf(row);
    // The header takes the first row of the span, hence the minus one.
    if (innerRow)
        *innerRow = row - offsets_[g] - 1;
    return groups_[size_t(g)].model.get();
}

int GroupPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowCount_;
}

int GroupPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !source_ ? 0 : source_->columnCount();
}

QString GroupPageModel::headerText(const Group& group) const
{
    QStringList parts;
    for (int i = 0; i < groupFields_.size(); ++i) {
        // The header uses the column title for the field, or the field name when no column shows
        // it.
        const int column = source_->columns().indexOf(groupFields_[i]);
        const QString title = column >= 0 ? source_->columns().at(column).title : groupFields_[i];
        const QVariant v = group.values.value(i);
        parts.append(title + QStringLiteral(": ") + (v.isNull() ? QStringLiteral("(leer)") : v.toString()));
    }
    // The German locale groups thousands with dots: 2000 rows show as "(2.000)".
    const QLocale german(QLocale::German, QLocale::Germany);
    return (group.model ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + parts.join(QStringLiteral(", "))
        + QStringLiteral(" (%1)").arg(german.toString(group.rows));
}

QVariant GroupPageModel::footerData(const Group& group, int column, int role) const
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString field = source_->columns().at(column).fieldName;
    const int sum = int(sumFields_.indexOf(field));
    switch (role) {
    case Qt::DisplayRole:
        // The first column shows the count, even when its field is summed.
        if (column == 0)
            return QStringLiteral("Anzahl: %1").arg(german.toString(group.rows));
        if (sum >= 0)
            return DisplayFormat::apply(group.sums.value(sum), DisplayFormat::journalNumber());
        return {};
    case Qt::ToolTipRole:
        if (column == 0)
            return QStringLiteral("Anzahl");
        return sum >= 0 ? QVariant(field) : QVariant();
    case Qt::TextAlignmentRole:
        // Sums are right-aligned; the count on column 0 stays left.
        return QVariant((sum >= 0 && column > 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::BackgroundRole:
        return QBrush(QColor(0xF2, 0xF2, 0xDC));
    default:
        return {};
    }
}

QVariant GroupPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !source_)
        return {};
    const int g = groupOf(index.row());
    if (g < 0)
        return {};
    const Group& group = groups_[size_t(g)];
    switch (kindOf(index.row())) {
    case RowKind::Header:
        if (role == Qt::DisplayRole)
            return index.column() == 0 ? QVariant(headerText(group)) : QVariant();
        if (role == Qt::BackgroundRole)
            return QBrush(QColor(0xDD, 0xE4, 0xEE));
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case RowKind::Footer:
        return footerData(group, index.column(), role);
    case RowKind::Data:
        break;
    }
    // Data rows are read from the group's own model at its inner row.
    const int inner = index.row() - offsets_[g] - 1;
    return group.model->data(group.model->index(inner, index.column()), role);
}

QVariant GroupPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && source_)
        return source_->headerData(section, orientation, role);
    // An empty vertical header text keeps flat row numbers off the grid.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GroupPageModel::flags(const QModelIndex& index) const
{
    int inner = 0;
    if (SqlPageModel* m = modelOf(index.row(), &inner))
        return m->flags(m->index(inner, index.column()));
    // Header and footer rows can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool GroupPageModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    int inner = 0;
    SqlPageModel* m = modelOf(index.row(), &inner);
    if (!m || !m->setData(m->index(inner, index.column()), value, role))
        return false;
    // The edit landed in the group's model, so this model announces the whole flat row itself.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    return true;
}

void GroupPageModel::sort(int column, Qt::SortOrder order)
{
    // A column past the source's columns is ignored; a negative one clears the order.
    if (!source_ || column >= source_->columns().count())
        return;
    source_->setOrder(column < 0 ? QString() : source_->columns().at(column).fieldName, order);
    // refresh() drops every group model, so open groups are noted by their values and reopened if
    // a group with the same values returns.
    QList<QVariantList> open;
    for (int g = 0; g < groupCount(); ++g) {
        if (isExpanded(g))
            open.append(groups_[size_t(g)].values);
    }
    refresh();
    for (int g = 0; g < groupCount(); ++g) {
        if (open.contains(groups_[size_t(g)].values))
            setExpanded(g, true);
    }
}
