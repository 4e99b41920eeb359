/*
 * Edits registered number columns in a frameless line edit with a digits-only or decimal
 * validator; all other columns use the base editor. setEditorData shows decimals with a comma.
 * setModelData turns the text into a value through wertAusText.
 */
#include "shell/import/zahlendelegate.h"

#include "store/zahlen.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

QWidget* ZahlenDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    if (!zahl(index.column()))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // Decimal columns accept an optional minus sign, up to nine digits and up to four places after
    // "." or ","; integer columns accept no sign: "-19,5" is a valid decimal but not a valid
    // integer.
    const QString muster = dezimal_.contains(index.column()) ? QStringLiteral("-?\\d{0,9}([.,]\\d{0,4})?")
                                                             : QStringLiteral("\\d{0,9}");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(muster), edit));
    return edit;
}

void ZahlenDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !zahl(index.column())) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QVariant wert = index.data(Qt::EditRole);
    QString text = wert.isNull() ? QString() : wert.toString();
    // A stored 19.5 is shown as "19,5".
    if (dezimal_.contains(index.column()))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    edit->setText(text);
}

void ZahlenDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !zahl(index.column())) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, wertAusText(edit->text(), dezimal_.contains(index.column())), Qt::EditRole);
}

QVariant ZahlenDelegate::wertAusText(const QString& text, bool dezimal)
{
    const QString t = text.trimmed();
    // Blank or whitespace-only text becomes a null QVariant, stored as NULL.
    if (t.isEmpty())
        return QVariant();
    if (dezimal)
        return TextZuZahl(t);
    // toLongLong gives 0 for text it cannot parse.
    return t.toLongLong();
}
