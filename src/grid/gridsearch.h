#pragma once
// What the search dialog needs of the rows behind a grid: find the first row whose field begins
// with a text (ignoring case), test rows for a text they contain, and optionally sort by a
// field. ModelSearch works on any item model by reading its rows (fine for the small tables);
// a large source answers locatePrefix on the server instead (SqlPageModel).
//
// Rows are model rows of the grid; field names are the grid's column fields.

#include <QString>

#include <functional>

class QAbstractItemModel;
class SqlPageModel;

class GridSearch {
public:
    virtual ~GridSearch() = default;
    // The sort list of the search dialog is offered only when the data can be sorted by a field
    // on the server.
    virtual bool canSort() const { return false; }
    virtual void sortBy(const QString& fieldName) { Q_UNUSED(fieldName); }
    virtual bool hasField(const QString& fieldName) const = 0;
    // Memo-like and calculated fields are searched by contents from the current row on.
    virtual bool isMemoLike(const QString& fieldName) const = 0;
    virtual int locatePrefix(const QString& fieldName, const QString& text) const = 0;
    // The text of a field in a row, for the contents search.
    virtual QString text(int row, const QString& fieldName) const = 0;
    virtual int rowCount() const = 0;
};

// Over the grid's item model: column field names come from fieldOfColumn.
class ModelSearch : public GridSearch {
public:
    ModelSearch(const QAbstractItemModel& model, std::function<int(const QString&)> columnOfField)
        : model_(model), columnOf_(std::move(columnOfField)) {}
    bool hasField(const QString& fieldName) const override { return columnOf_(fieldName) >= 0; }
    bool isMemoLike(const QString& fieldName) const override;
    int locatePrefix(const QString& fieldName, const QString& text) const override;
    QString text(int row, const QString& fieldName) const override;
    int rowCount() const override;

private:
    const QAbstractItemModel& model_;
    std::function<int(const QString&)> columnOf_;
};

// The journal's pages: the prefix search runs as one statement on the server.
class SqlPageSearch : public GridSearch {
public:
    explicit SqlPageSearch(const SqlPageModel& model) : model_(model) {}
    bool hasField(const QString& fieldName) const override;
    bool isMemoLike(const QString& fieldName) const override;
    int locatePrefix(const QString& fieldName, const QString& text) const override;
    QString text(int row, const QString& fieldName) const override;
    int rowCount() const override;

private:
    const SqlPageModel& model_;
};
