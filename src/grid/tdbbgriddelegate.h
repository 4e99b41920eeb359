#pragma once
// Cell drawing and editors of TDBBGrid. Drawing: the row colour (ColorL for odd record numbers,
// ColorH for even ones, a model's own background for group rows), highlight for the selection,
// then the content: a picture scaled to the cell height, a memo's first plain line (RTF
// rendered) followed by "..." when more lines follow, or the display text in the column's
// alignment. Check-box and progress columns (edit kinds) are drawn as such.
//
// Editors follow the column's edit kind; setValidator() lets the form check an edit text before
// it is stored: a non-empty answer is shown as a German message naming the field and the value
// is not stored.

#include "grid/gridcolumns.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class TDBBGrid;

class TDBBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // (field name, column title, edit text) -> refusal message, empty when the text is good.
    using Validator = std::function<QString(const QString&, const QString&, const QString&)>;
    // Kind of editor a form wants for a field (dates, accounts); empty: by edit kind.
    enum class Editor { Default, Date, Digits, Amount, Text };
    using EditorChoice = std::function<Editor(const QString& fieldName, int* maxLength)>;

    explicit TDBBGridDelegate(TDBBGrid* grid);

    void setColumns(const GridColumns& columns) { columns_ = columns; }
    void setValidator(Validator validator) { validator_ = std::move(validator); }
    void setEditorChoice(EditorChoice choice) { choice_ = std::move(choice); }
    // Editors of a form's own delegate (number columns of a small table) with the grid's drawing.
    void setEditorDelegate(QAbstractItemDelegate* editors) { editors_ = editors; }
    // Shows a refusal; a message box by default.
    void setRefusalHandler(std::function<void(const QString&)> handler) { refused_ = std::move(handler); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The first line of a memo text shortened to width pixels, with "..." when more lines follow
    // (RTF is rendered to plain text first).
    static QString memoLine(const QString& text, const QFontMetrics& metrics, int width, bool* more = nullptr);
    static bool isMemoText(const QString& text);

private:
    const GridColumn* columnOf(const QModelIndex& index) const;
    QString editKindOf(const QModelIndex& index) const;

    TDBBGrid* grid_;
    GridColumns columns_;
    Validator validator_;
    EditorChoice choice_;
    std::function<void(const QString&)> refused_;
    QPointer<QAbstractItemDelegate> editors_;
};
