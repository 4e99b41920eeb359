/*
 * Backs a table view with rows read lazily from one SELECT, a page of pageSize() rows at a time.
 * setSource() gets the field structure with a LIMIT 0 query. It then either counts the rows or, in
 * keys-first reading, collects every key in the shown order. readPage() fetches a page by a key
 * range, by LIMIT/OFFSET or by the page's own key list, and page() caches the result in pages_,
 * with recent_ as its least-recently-used list. data(), record(), value() and cellText() all go
 * through rowAt(), so reading a cell may run a query, and setData() writes one field by key and
 * then drops that row's cached page.
 */
#include "grid/sqlpagemodel.h"

#include "grid/displayformat.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Lets LIMIT, WHERE and ORDER BY be appended without parsing the caller's statement; e.g. "SELECT
// a FROM t" becomes "SELECT * FROM (SELECT a FROM t) AS q".
QString wrapped(const QString& statement)
{
    return QStringLiteral("SELECT * FROM (%1) AS q").arg(statement);
}

// Dates arrive as QDate from some drivers and as ISO text from SQLite.
QDate asDate(const QVariant& value)
{
    const int type = value.typeId();
    if (type == QMetaType::QDate)
        return value.toDate();
    if (type == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (type == QMetaType::QString) {
        // Text of the form yyyy-MM-dd, optionally followed by a space or T and anything after it,
        // yields its date part; any other text falls through to an invalid date.
        static const QRegularExpression iso(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})([ T].*)?$"));
        const auto match = iso.match(value.toString());
        if (match.hasMatch())
            return QDate::fromString(match.captured(1), Qt::ISODate);
    }
    // An invalid QDate tells displayText() and setData() that the value is not a date.
    return {};
}

}  // namespace

SqlPageModel::SqlPageModel(QObject* parent) : QAbstractTableModel(parent)
{
    numberReader_ = [](const QString& text) {
        QLocale german(QLocale::German, QLocale::Germany);
        bool ok = false;
        double v = german.toDouble(text.trimmed(), &ok);
        return ok ? v : QLocale::c().toDouble(text.trimmed());
    };
}

void SqlPageModel::setColumns(const GridColumns& columns)
{
    // The reset brackets the remapping, because columnCount() and the column-to-field map change
    // together.
    beginResetModel();
    columns_ = columns;
    mapColumns();
    endResetModel();
}

bool SqlPageModel::setSource(const QSqlDatabase& database, const QString& selectStatement,
                             const QString& keyField, Reading reading)
{
    // Everything from the old source is cleared inside one model reset, so a view never sees
    // cached pages or keys of the previous statement.
    beginResetModel();
    database_ = database;
    statement_ = selectStatement;
    keyField_ = keyField;
    reading_ = reading;
    pages_.clear();
    recent_.clear();
    keys_.clear();
    rowCount_ = 0;
    fields_ = QSqlRecord();
    lastError_.clear();

    QSqlQuery structure(database_);
    structure.setForwardOnly(true);
    // LIMIT 0 returns no rows but still yields the field record, from which keyIndex_,
    // exportIndex_ and the column map are computed.
    bool ok = structure.exec(wrapped(statement_) + QStringLiteral(" LIMIT 0"));
    if (ok) {
        fields_ = structure.record();
        QSqlQuery rows(database_);
        rows.setForwardOnly(true);
        // Keys-first reading fills keys_ and rowCount_ in one pass; counted reading only runs
        // COUNT(*). An error of either is taken from this second query.
        ok = keysFirst() ? readKeys(rows) : countRows(rows);
        if (!ok)
            lastError_ = rows.lastError().text();
    } else {
        lastError_ = structure.lastError().text();
    }
    // The key field must be one of the statement's fields, since pages are ordered and located by
    // it; its absence turns an otherwise successful read into a failure with its own message.
    keyIndex_ = fields_.indexOf(keyField_);
    if (ok && keyIndex_ < 0) {
        lastError_ = QStringLiteral("Feld %1 fehlt").arg(keyField_);
        ok = false;
    }
    // On any failure the model is left empty, with no fields, rows or keys, so every column maps
    // to -1.
    if (!ok) {
        fields_ = QSqlRecord();
        rowCount_ = 0;
        keys_.clear();
    }
    // -1 when the statement has no field Export; isExported() then reports no row as exported.
    exportIndex_ = fields_.indexOf(QStringLiteral("Export"));
    mapColumns();
    endResetModel();
    return ok;
}

bool SqlPageModel::countRows(QSqlQuery& query)
{
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM (%1) AS q").arg(statement_)) || !query.next())
        return false;
    rowCount_ = query.value(0).toInt();
    return true;
}

bool SqlPageModel::keysFirst() const
{
    // Any order field or condition forces keys-first reading, even when Counted was asked for,
    // because counted paging only knows the ascending key order and no WHERE.
    return reading_ == Reading::KeysFirst || !orderField_.isEmpty() || !condition_.isEmpty();
}

QString SqlPageModel::whereClause() const
{
    // The condition is inserted verbatim; its ? placeholders are bound from conditionValues_, in
    // order, by each query that uses it.
    return condition_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition_;
}

QString SqlPageModel::orderClause() const
{
    // The key always ends the ORDER BY so rows with equal values keep one fixed order; e.g. field
    // Name descending gives "Name DESC, Id DESC" for key Id, while ordering by the key itself
    // gives the key term once.
    const QString direction = sortOrder_ == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString();
    if (orderField_.isEmpty() || orderField_.compare(keyField_, Qt::CaseInsensitive) == 0)
        return keyField_ + direction;
    return orderField_ + direction + QStringLiteral(", ") + keyField_ + direction;
}

bool SqlPageModel::readKeys(QSqlQuery& query)
{
    if (!query.prepare(QStringLiteral("SELECT %2 FROM (%1) AS q%3 ORDER BY %4")
                           .arg(statement_, keyField_, whereClause(), orderClause())))
        return false;
    for (const QVariant& v : conditionValues_)
        query.addBindValue(v);
    if (!query.exec())
        return false;
    // Reserving avoids many small growths on large results; squeeze() afterwards gives back the
    // unused capacity.
    keys_.reserve(1024);
    while (query.next())
        keys_.append(query.value(0).toLongLong());
    keys_.squeeze();
    rowCount_ = int(keys_.size());
    return true;
}

void SqlPageModel::setOrder(const QString& fieldName, Qt::SortOrder order)
{
    orderField_ = fieldName;
    sortOrder_ = order;
}

void SqlPageModel::setCondition(const QString& sql, const QVariantList& values)
{
    condition_ = sql;
    conditionValues_ = values;
}

void SqlPageModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the layout is ignored; otherwise refresh() re-runs the whole source, which
    // resets the model.
    if (column < 0 || column >= columns_.count())
        return;
    setOrder(columns_.at(column).fieldName, order);
    refresh();
}

int SqlPageModel::locatePrefix(const QString& fieldName, const QString& text) const
{
    // Returns -1 when there is no source or the field is not in the statement.
    if (statement_.isEmpty() || fields_.indexOf(fieldName) < 0)
        return -1;
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    const QString match = QStringLiteral("UPPER(%1) LIKE ?").arg(fieldName);
    // The prefix match is joined to the current condition with AND, so only rows the filter lets
    // through are found, in the shown order.
    const QString where = condition_.isEmpty() ? QStringLiteral(" WHERE ") + match
                                               : whereClause() + QStringLiteral(" AND ") + match;
    if (!query.prepare(QStringLiteral("SELECT %2 FROM (%1) AS q%3 ORDER BY %4 LIMIT 1")
                           .arg(statement_, keyField_, where, orderClause())))
        return -1;
    // Condition values are bound first because their ? marks stand before the LIKE mark in the
    // SQL.
    for (const QVariant& v : conditionValues_)
        query.addBindValue(v);
    QString pattern = text;
    // Percent signs are removed so the text cannot add wildcards; e.g. "ab%c" is searched as
    // "ABC%".
    pattern.replace(QLatin1Char('%'), QString());
    query.addBindValue(pattern.toUpper() + QLatin1Char('%'));
    if (!query.exec() || !query.next())
        return -1;
    // The first matching key is turned into its row number by rowOfKey().
    return rowOfKey(query.value(0));
}

FieldKind SqlPageModel::fieldKind(const QString& fieldName) const
{
    const int index = fields_.indexOf(fieldName);
    if (index < 0)
        return FieldKind::Text;
    const int id = fields_.field(index).metaType().id();
    // Checks run in order: boolean type or a field named Export, then double, then the integer
    // types, then dates by type or name; anything else is text.
    if (id == QMetaType::Bool || fieldName.compare(QStringLiteral("Export"), Qt::CaseInsensitive) == 0)
        return FieldKind::Boolean;
    if (id == QMetaType::Double)
        return FieldKind::Number;
    if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong)
        return FieldKind::Integer;
    // SQLite reports a DATE column as text; the journal's date fields carry "Datum" in their name.
    if (id == QMetaType::QDate || id == QMetaType::QDateTime
        || fieldName.contains(QStringLiteral("Datum"), Qt::CaseInsensitive))
        return FieldKind::Date;
    return FieldKind::Text;
}

void SqlPageModel::refresh()
{
    // Without a source there is nothing to re-run; otherwise setSource() runs again with the
    // stored arguments, which re-counts or re-reads keys with the current order and condition and
    // empties the cache.
    if (statement_.isEmpty())
        return;
    setSource(database_, statement_, keyField_, reading_);
}

void SqlPageModel::mapColumns()
{
    columnField_.clear();
    // Each layout column is matched to a field by name, ignoring case, and the first match wins; a
    // column without a field gets -1, which cellText() and data() show as empty.
    for (const GridColumn& column : columns_.all()) {
        int found = -1;
        for (int i = 0; i < fields_.count(); ++i) {
            if (fields_.fieldName(i).compare(column.fieldName, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        columnField_.append(found);
    }
}

const SqlPageModel::Page* SqlPageModel::page(int number) const
{
    auto it = pages_.find(number);
    // A cache hit moves the page number to the end of recent_, the most recently used position.
    if (it != pages_.end()) {
        recent_.removeOne(number);
        recent_.append(number);
        return &it.value();
    }
    Page fresh;
    // The page is read before the cache is touched, so a failed read evicts nothing and readPage()
    // can still use a neighbour page that eviction would remove.
    if (!readPage(number, fresh))
        return nullptr;
    // Least recently used pages are dropped until there is room; with 48 pages cached, one goes
    // before the new page is inserted.
    while (pages_.size() >= maxPages() && !recent_.isEmpty())
        pages_.remove(recent_.takeFirst());
    recent_.append(number);
    return &pages_.insert(number, std::move(fresh)).value();
}

bool SqlPageModel::readPage(int number, Page& result) const
{
    // Page 3 starts at row 384; with 400 rows in all its size is 16, and a page at or past the end
    // has size 0 and is not read.
    const int first = number * pageSize();
    const int size = std::min(pageSize(), rowCount_ - first);
    if (size <= 0)
        return false;
    const QString base = wrapped(statement_);
    const QString key = keyField_;
    if (keysFirst()) {
        // The page's own keys: each row is read by its key, however far apart the hits lie,
        // then put into the shown order.
        QVariantList pageKeys;
        // position maps each key to its slot in the page, so rows that IN returns in any order can
        // be put back into the shown order.
        QHash<qint64, int> position;
        for (int i = first; i < first + size; ++i) {
            pageKeys.append(keys_.at(i));
            position.insert(keys_.at(i), i - first);
        }
        // One placeholder per key: a size of 3 gives "?,?,?".
        QString marks = QStringLiteral("?");
        marks += QStringLiteral(",?").repeated(size - 1);
        Page unordered;
        if (!runPageQuery(QStringLiteral("%1 WHERE %2 IN (%3)").arg(base, key, marks), pageKeys, false, unordered))
            return false;
        // The page is sized up front; a slot whose key the IN query did not return keeps an empty
        // Row.
        result.rows.resize(size);
        for (Row& row : unordered.rows) {
            const int at = position.value(row.at(keyIndex_).toLongLong(), -1);
            if (at >= 0)
                result.rows[at] = std::move(row);
        }
        return true;
    }
    // A neighbour in the cache gives the key to continue from; no rows are skipped.
    auto before = pages_.constFind(number - 1);
    // Reached only in counted reading, where pages are in ascending key order with no condition,
    // so the rows after the previous page's last key are exactly this page.
    if (before != pages_.constEnd() && !before->rows.isEmpty()) {
        const QVariant last = before->rows.last().at(keyIndex_);
        return runPageQuery(QStringLiteral("%1 WHERE %2 > ? ORDER BY %2 LIMIT %3").arg(base, key).arg(size),
                            {last}, false, result);
    }
    auto after = pages_.constFind(number + 1);
    // From the following page, the size keys just below its first key are read in descending order
    // and reversed back to ascending by runPageQuery().
    if (after != pages_.constEnd() && !after->rows.isEmpty()) {
        const QVariant next = after->rows.first().at(keyIndex_);
        return runPageQuery(QStringLiteral("%1 WHERE %2 < ? ORDER BY %2 DESC LIMIT %3").arg(base, key).arg(size),
                            {next}, true, result);
    }
    // Without a cached neighbour the offset is counted from the nearer end: with 1000 rows, page 1
    // reads ascending with OFFSET 128, while page 7 (896 to 999, size 104) has 0 rows after it and
    // reads descending with OFFSET 0.
    const int fromEnd = rowCount_ - first - size;
    if (first <= fromEnd) {
        return runPageQuery(QStringLiteral("%1 ORDER BY %2 LIMIT %3 OFFSET %4").arg(base, key).arg(size).arg(first),
                            {}, false, result);
    }
    return runPageQuery(QStringLiteral("%1 ORDER BY %2 DESC LIMIT %3 OFFSET %4").arg(base, key).arg(size).arg(fromEnd),
                        {}, true, result);
}

bool SqlPageModel::runPageQuery(const QString& sql, const QVariantList& values, bool reversed,
                                Page& result) const
{
    // Counts every page statement attempted, including those that fail to prepare or run.
    ++pageReads_;
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        return false;
    // Each row keeps every result field in the statement's order, so indexes from fields_ address
    // it.
    const int fieldCount = query.record().count();
    while (query.next()) {
        Row row(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            row[i] = query.value(i);
        result.rows.append(std::move(row));
    }
    // Descending reads are reversed so that every page holds its rows in ascending key order.
    if (reversed)
        std::reverse(result.rows.begin(), result.rows.end());
    return true;
}

const SqlPageModel::Row* SqlPageModel::rowAt(int row) const
{
    if (row < 0 || row >= rowCount_)
        return nullptr;
    // Row 300 is row 44 of page 2. The result is null for rows outside the count, for a page that
    // could not be read or for a page shorter than expected, and the pointer into the cache holds
    // only until the cache next changes.
    const Page* p = page(row / pageSize());
    const int inPage = row % pageSize();
    if (!p || inPage >= p->rows.size())
        return nullptr;
    return &p->rows.at(inPage);
}

QSqlRecord SqlPageModel::record(int row) const
{
    const Row* r = rowAt(row);
    if (!r)
        return {};
    // Starting from a copy of the field structure brings names and types along; only the values
    // are then filled in.
    QSqlRecord result = fields_;
    for (int i = 0; i < result.count() && i < r->size(); ++i)
        result.setValue(i, r->at(i));
    return result;
}

QVariant SqlPageModel::value(int row, const QString& fieldName) const
{
    const int index = fields_.indexOf(fieldName);
    const Row* r = rowAt(row);
    // A null QVariant for an unknown field or a row that cannot be read.
    return (r && index >= 0 && index < r->size()) ? r->at(index) : QVariant();
}

QVariant SqlPageModel::key(int row) const
{
    const Row* r = rowAt(row);
    return r ? r->at(keyIndex_) : QVariant();
}

int SqlPageModel::rowOfKey(const QVariant& keyValue) const
{
    // With no source or an invalid key there is no row.
    if (statement_.isEmpty() || !keyValue.isValid())
        return -1;
    if (keysFirst()) {
        const qint64 wanted = keyValue.toLongLong();
        // In plain key order keys_ is ascending, so a binary search gives the key's row or, for a
        // missing key, that of the next larger key, clamped to the last row. With keys 10, 20, 30,
        // key 25 gives row 2, key 40 also gives row 2, and an empty model gives -1.
        if (orderField_.isEmpty() && sortOrder_ == Qt::AscendingOrder) {
            const auto at = std::lower_bound(keys_.cbegin(), keys_.cend(), wanted);
            return std::min(int(at - keys_.cbegin()), rowCount_ - 1);
        }
        // In any other order only an exact key is found; a missing key gives -1.
        return int(keys_.indexOf(wanted));
    }
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    // Counted reading is in ascending key order, so the number of smaller keys is the row; e.g. 57
    // smaller keys put the key at row 57. The condition is empty in this mode and is left out.
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1) AS q WHERE %2 < ?").arg(statement_, keyField_));
    query.addBindValue(keyValue);
    if (!query.exec() || !query.next())
        return -1;
    return std::min(query.value(0).toInt(), rowCount_ - 1);
}

bool SqlPageModel::isNumberField(int fieldIndex, const QVariant& value) const
{
    // The first field is never treated as a number, whatever its type; any other field counts as a
    // number when its declared type or the value's own type is double.
    if (fieldIndex < 1)
        return false;
    return fields_.field(fieldIndex).metaType().id() == QMetaType::Double
        || value.typeId() == QMetaType::Double;
}

QString SqlPageModel::displayText(int fieldIndex, const QVariant& value) const
{
    if (fieldIndex < 0 || value.isNull())
        return {};
    // Checks run in order: number, then date, then boolean, then plain text.
    if (isNumberField(fieldIndex, value))
        return DisplayFormat::apply(value.toDouble(), DisplayFormat::journalNumber());
    const QDate date = asDate(value);
    if (date.isValid())
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QString SqlPageModel::cellText(int row, int column) const
{
    const Row* r = rowAt(row);
    if (!r || column < 0 || column >= columnField_.size())
        return {};
    const int fieldIndex = columnField_[column];
    return fieldIndex < 0 || fieldIndex >= r->size() ? QString() : displayText(fieldIndex, r->at(fieldIndex));
}

int SqlPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowCount_;
}

int SqlPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_.count();
}

QVariant SqlPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::EditRole: {
        const Row* r = rowAt(index.row());
        // QVector::value gives -1 for a column outside the map, so such a column yields no value.
        const int fieldIndex = columnField_.value(index.column(), -1);
        if (!r || fieldIndex < 0)
            return {};
        const QVariant v = r->at(fieldIndex);
        // A double reaches the editor as its shown text, so editing starts from the formatted
        // number; setData() parses it back with numberReader_.
        return v.typeId() == QMetaType::Double ? QVariant(displayText(fieldIndex, v)) : v;
    }
    case Qt::TextAlignmentRole: {
        const Row* r = rowAt(index.row());
        const int fieldIndex = columnField_.value(index.column(), -1);
        if (r && fieldIndex >= 0 && isNumberField(fieldIndex, r->at(fieldIndex)))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        // Exported rows get the grey brush and italics; for other rows no value is returned for
        // these roles.
        if (isExported(index.row()))
            return QBrush(exportedText());
        return {};
    case Qt::FontRole:
        if (isExported(index.row())) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        return {};
    default:
        return {};
    }
}

bool SqlPageModel::isExported(int row) const
{
    if (exportIndex_ < 0)
        return false;
    const Row* r = rowAt(row);
    return r && r->at(exportIndex_).toBool();
}

QVariant SqlPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns_.count()) {
        if (role == Qt::DisplayRole)
            return columns_.at(section).title;
        if (role == GridColumns::FieldNameRole)
            return columns_.at(section).fieldName;
    }
    // The row header is the grid's indicator column: no row numbers, which a journal of a
    // million bookings would not fit.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SqlPageModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editing needs both setEditable(true) and an edit table; the field at index 0 and columns
    // without a field stay read-only.
    if (editable_ && !editTable_.isEmpty() && columnField_.value(index.column(), -1) > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SqlPageModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // flags() is checked again, so a setData() call made outside the view obeys the same
    // editability rules.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int fieldIndex = columnField_.value(index.column(), -1);
    const QVariant keyValue = key(index.row());
    if (fieldIndex < 0 || !keyValue.isValid())
        return false;
    QVariant stored = value;
    // The old value decides the conversion when the field kind alone does not, e.g. a double value
    // in a field whose declared type is something else.
    const QVariant old = rowAt(index.row())->at(fieldIndex);
    const FieldKind kind = fieldKind(fields_.fieldName(fieldIndex));
    const bool text = value.typeId() == QMetaType::QString;
    // Text typed into a non-text field goes through the branches below in order; a value that is
    // not text is written unchanged.
    if (text && kind != FieldKind::Text && value.toString().trimmed().isEmpty()) {
        stored = QVariant();  // an emptied number or date is stored as empty, not as a text
    } else if (text && (kind == FieldKind::Number || isNumberField(fieldIndex, old))) {
        stored = numberReader_(value.toString());
    } else if (text && kind == FieldKind::Integer) {
        bool ok = false;
        stored = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return false;
    } else if (text && (kind == FieldKind::Date || asDate(old).isValid())) {
        const QDate d = QDate::fromString(value.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            return false;
        stored = d.toString(Qt::ISODate);
    }
    QSqlQuery query(database_);
    // Table, field and key names go into the SQL text; only the new value and the key are bound.
    query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                      .arg(editTable_, fields_.fieldName(fieldIndex), keyField_));
    query.addBindValue(stored);
    query.addBindValue(keyValue);
    if (!query.exec()) {
        lastError_ = query.lastError().text();
        return false;
    }
    // Only the row's page leaves the cache, so the next read of the row fetches the stored value;
    // every column of the row is reported changed.
    const int number = index.row() / pageSize();
    pages_.remove(number);
    recent_.removeOne(number);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}
