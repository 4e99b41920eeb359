/*
 * Draws and edits the cells of a TDBBGrid. For each cell the model column is turned into a field
 * name by the grid and looked up in the delegate's own copy of the columns, which supplies the
 * edit kind, alignment and value kind. paint picks a background from the model, the grid's two
 * colours or the selection, then draws a check box, a bar, a picture or text, depending on the
 * edit kind and the value. When a form's editor delegate is set, the three editor methods hand
 * everything to it. Otherwise they build an editor from the form's choice or the edit kind, fill
 * it from the edit role, and store its value through the validator and the model, passing any
 * refusal to refused_.
 */
#include "grid/tdbbgriddelegate.h"

#include "grid/editkinds.h"
#include "grid/tdbbgrid.h"
#include "store/rtfzutext.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimeEdit>

namespace {

// Reads a cell value as a check-box state: the trimmed, lower-cased text must be "1", "true" or
// "wahr". Anything else, including an empty value, is unchecked, so " TRUE " is checked and "yes"
// is not.
bool checked(const QVariant& value)
{
    const QString t = value.toString().trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("wahr");
}

}  // namespace

TDBBGridDelegate::TDBBGridDelegate(TDBBGrid* grid) : QStyledItemDelegate(grid), grid_(grid)
{
    // The default refusal handler, which setRefusalHandler replaces, is a warning box over the
    // grid. setModelData calls it both for a validator's refusal and when the model rejects the
    // value.
    refused_ = [grid](const QString& message) {
        QMessageBox::warning(grid, QStringLiteral("Eingabe nicht übernommen"), message);
    };
}

// The RTF test here does not trim leading spaces, unlike memoLine. A text with either kind of line
// break also counts as memo.
bool TDBBGridDelegate::isMemoText(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || text.startsWith(QLatin1String("{\\rtf"), Qt::CaseInsensitive);
}

QString TDBBGridDelegate::memoLine(const QString& text, const QFontMetrics& metrics, int width, bool* more)
{
    QString plain = text;
    // An RTF text that renders to nothing is shown as four dots, so the cell does not look empty.
    if (text.trimmed().toUpper().startsWith(QLatin1String("{\\RTF"))) {
        plain = RTFzuText(text, 0);
        if (plain.isEmpty())
            plain = QStringLiteral("....");
    }
    // Trailing blank lines are dropped, so "abc\n\n" gives one line and no "...". The loop always
    // keeps at least one line.
    QStringList lines = plain.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (lines.size() > 1 && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const bool hasMore = lines.size() > 1;
    if (more)
        *more = hasMore;
    QString first = lines.value(0);
    // Room is kept for the "..." suffix. With width 100 and "..." 12 pixels wide, the first line
    // loses one character at a time until it fits in 88 pixels; it may end up empty.
    const int room = width - (hasMore ? metrics.horizontalAdvance(QStringLiteral("...")) : 0);
    while (!first.isEmpty() && metrics.horizontalAdvance(first) > room)
        first.chop(1);
    return hasMore ? first + QStringLiteral("...") : first;
}

const GridColumn* TDBBGridDelegate::columnOf(const QModelIndex& index) const
{
    // Columns are matched by field name rather than position, so moved columns keep their
    // settings. The result is null when the field is not in the delegate's columns, and callers
    // then use defaults.
    const int at = columns_.indexOf(grid_->fieldOfColumn(index.column()));
    return at >= 0 ? &columns_.at(at) : nullptr;
}

QString TDBBGridDelegate::editKindOf(const QModelIndex& index) const
{
    const GridColumn* c = columnOf(index);
    return c ? c->editKind : QString();
}

void TDBBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = grid_->palette();

    // Row colour: a model's own background (group rows) wins; else the two colours.
    const QVariant ownBackground = index.data(Qt::BackgroundRole);
    // A model brush whose style is not NoBrush wins. Otherwise, with TwoColor on, row+1 is the
    // record number: row 0 (record 1) takes ColorL and row 1 takes ColorH. With TwoColor off the
    // cell uses the palette's Base colour.
    QColor background = palette.color(QPalette::Base);
    if (ownBackground.canConvert<QBrush>() && ownBackground.value<QBrush>().style() != Qt::NoBrush)
        background = ownBackground.value<QBrush>().color();
    else if (grid_->TwoColor())
        background = ((index.row() + 1) % 2 == 1 ? grid_->ColorL() : grid_->ColorH()).resolve(palette);
    // A model foreground brush overrides the grid's font colour. Selection overrides both, using
    // the active colour group while the grid has focus and the inactive one otherwise.
    QColor text = grid_->FontColor().resolve(palette);
    const QVariant ownForeground = index.data(Qt::ForegroundRole);
    if (ownForeground.canConvert<QBrush>())
        text = ownForeground.value<QBrush>().color();
    if (selected) {
        background = palette.color(grid_->hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        text = palette.color(grid_->hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    }
    // save/restore keeps the pen and font changes made here, including the hyperlink underline,
    // from reaching the next cell painted.
    painter->save();
    painter->fillRect(cell, background);
    painter->setPen(text);
    painter->setFont(opt.font);

    const QString kind = editKindOf(index);
    const QVariant value = index.data(Qt::EditRole);
    const QRect inner = cell.adjusted(2, 0, -1, 0);
    if (kind == EditKinds::checkBox()) {
        QStyleOptionButton box;
        // A 14×14 box is centred in the cell and drawn by the application style. Its state comes
        // only from checked().
        box.rect = QRect(cell.center().x() - 7, cell.center().y() - 7, 14, 14);
        box.state = QStyle::State_Enabled | (checked(value) ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
    } else if (kind == EditKinds::progressBar() || kind == EditKinds::trackBar()) {
        // The value is clamped to 0..100. For a bar 100 pixels wide at 37 %, the fill is 37
        // pixels, shifted one pixel in at the top-left so the frame stays visible.
        const int percent = std::clamp(value.toInt(), 0, 100);
        const QRect bar = inner.adjusted(0, 3, -2, -3);
        painter->drawRect(bar);
        painter->fillRect(QRect(bar.topLeft(), QSize(bar.width() * percent / 100, bar.height())).adjusted(1, 1, 0, 0),
                          palette.color(QPalette::Highlight));
        painter->drawText(bar, Qt::AlignCenter, QStringLiteral("%1 %").arg(percent));
    } else if (QImage picture; grid_->AutoDisp_Image && value.typeId() == QMetaType::QByteArray
               && picture.loadFromData(value.toByteArray())) {
        // A picture is drawn only for byte-array values that QImage can decode, and only with
        // AutoDisp_Image on. It is scaled to the cell height (at least 1 pixel) and keeps its
        // aspect ratio.
        const QImage scaled = picture.scaledToHeight(std::max(1, cell.height()), Qt::SmoothTransformation);
        painter->drawImage(QPoint(cell.left() + 2, cell.top()), scaled);
    } else {
        const QString shown = opt.text;
        // The model's alignment comes first, then left. A column alignment of 0 or more replaces
        // it, except on rows that have any background of their own. Only the horizontal bits are
        // kept because each drawText call adds its own vertical flag.
        int alignment = index.data(Qt::TextAlignmentRole).isValid() ? index.data(Qt::TextAlignmentRole).toInt()
                                                                    : int(Qt::AlignLeft);
        const bool groupRow = ownBackground.isValid();  // group rows align as their model says
        if (const GridColumn* c = columnOf(index); c && c->alignment >= 0 && !groupRow)
            alignment = c->alignment == int(GridAlignment::Right)    ? int(Qt::AlignRight)
                      : c->alignment == int(GridAlignment::Centre) ? int(Qt::AlignHCenter)
                                                                   : int(Qt::AlignLeft);
        alignment = (alignment & Qt::AlignHorizontal_Mask);
        if (kind == EditKinds::hyperLink()) {
            QFont link = opt.font;
            link.setUnderline(true);
            painter->setFont(link);
            // When selected, the highlight text colour stays, so the link stays readable on the
            // highlight.
            if (!selected)
                painter->setPen(palette.color(QPalette::Link));
        }
        // In multi-line mode the text wraps from the top, and sizeHint gives the row heights. A
        // memo is always left-aligned and ignores the column alignment; plain text is elided on
        // the right.
        if (grid_->multiLine()) {
            const QString plain = shown.startsWith(QLatin1String("{\\rtf"), Qt::CaseInsensitive) ? RTFzuText(shown, 0) : shown;
            painter->drawText(inner.adjusted(0, 2, 0, 0), alignment | Qt::AlignTop | Qt::TextWordWrap, plain);
        } else if (grid_->AutoDisp_Memo && isMemoText(shown)) {
            painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, memoLine(shown, painter->fontMetrics(), inner.width()));
        } else {
            painter->drawText(inner, alignment | Qt::AlignVCenter,
                              painter->fontMetrics().elidedText(shown, Qt::ElideRight, inner.width()));
        }
    }
    painter->restore();
}

QSize TDBBGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The size changes only in multi-line mode. The wrap width is the column width minus 3, at
    // least 20. The height is the wrapped height plus 6, never below the default row height: three
    // lines of 15 pixels give 51.
    if (!grid_->multiLine())
        return QStyledItemDelegate::sizeHint(option, index);
    QString text = index.data(Qt::DisplayRole).toString();
    if (text.startsWith(QLatin1String("{\\rtf"), Qt::CaseInsensitive))
        text = RTFzuText(text, 0);
    const int width = std::max(20, grid_->columnWidth(index.column()) - 3);
    const QRect need = option.fontMetrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
    return QSize(width, std::max(grid_->DefaultRowHeight(), need.height() + 6));
}

QWidget* TDBBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // A form's editor delegate takes over editing completely, while drawing stays here.
    if (editors_)
        return editors_->createEditor(parent, option, index);
    int maxLength = 0;
    // The form is asked first, by field name, and may set maxLength. Either a Date choice or the
    // dateEdit kind gives a German-format date editor.
    const Editor wanted = choice_ ? choice_(grid_->fieldOfColumn(index.column()), &maxLength) : Editor::Default;
    const QString kind = editKindOf(index);
    if (wanted == Editor::Date || kind == EditKinds::dateEdit()) {
        auto* edit = new QDateEdit(parent);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    }
    if (kind == QStringLiteral("TcxTimeEditProperties")) {
        auto* edit = new QTimeEdit(parent);
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return edit;
    }
    if (kind == EditKinds::checkBox())
        return new QCheckBox(parent);
    if (kind == EditKinds::trackBar() || kind == EditKinds::progressBar()) {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setRange(0, 100);
        return slider;
    }
    // Other cells get Qt's editor for the value type. maxLength and right alignment apply only
    // when that editor is a QLineEdit.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (maxLength > 0)
            line->setMaxLength(maxLength);
        if (kind == QStringLiteral("TcxCalcEditProperties") || wanted == Editor::Amount) {
            // Letters are refused on commit with a message rather than swallowed silently.
            line->setAlignment(Qt::AlignRight);
        }
    }
    return editor;
}

void TDBBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (editors_) {
        editors_->setEditorData(editor, index);
        return;
    }
    // The editor's widget type decides how the value is loaded, so it must match what createEditor
    // built.
    const QVariant value = index.data(Qt::EditRole);
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // Dates are tried as a QDate, then as ISO from the first 10 characters, then as
        // dd.MM.yyyy. An empty or unreadable cell opens on today's date.
        QDate d = value.toDate();
        if (!d.isValid())
            d = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(value.toString(), QStringLiteral("dd.MM.yyyy"));
        date->setDate(d.isValid() ? d : QDate::currentDate());
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        time->setTime(QTime::fromString(value.toString(), Qt::ISODate));
    } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        box->setChecked(checked(value));
    } else if (auto* slider = qobject_cast<QSlider*>(editor)) {
        slider->setValue(value.toInt());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void TDBBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (editors_) {
        editors_->setModelData(editor, model, index);
        return;
    }
    QVariant value;
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // Dates are stored as dd.MM.yyyy text, not as QDate, and times as ISO text.
        value = date->date().toString(QStringLiteral("dd.MM.yyyy"));
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        value = time->time().toString(Qt::ISODate);
    } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        const GridColumn* c = columnOf(index);
        const QString valueKind = c ? c->valueKind : QString();
        // The value kind picks the stored form: a bool for ftBoolean, 1/0 for ftInteger, otherwise
        // the text "1"/"0", which checked() reads back.
        value = valueKind == QLatin1String("ftBoolean") ? QVariant(box->isChecked())
              : valueKind == QLatin1String("ftInteger") ? QVariant(box->isChecked() ? 1 : 0)
                                                          : QVariant(box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (auto* slider = qobject_cast<QSlider*>(editor)) {
        value = slider->value();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        value = line->text();
    } else {
        // Other editors are stored by Qt directly, without the validator or a refusal message.
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The validator sees the value as text. A non-empty answer leaves the model untouched. When
    // the model's setData fails, the message names the column title.
    if (validator_) {
        const QString field = grid_->fieldOfColumn(index.column());
        const QString title = model->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
        const QString refusal = validator_(field, title, value.toString());
        if (!refusal.isEmpty()) {
            refused_(refusal);
            return;
        }
    }
    if (!model->setData(index, value, Qt::EditRole))
        refused_(QStringLiteral("Der Wert für \"%1\" konnte nicht gespeichert werden.")
                                 .arg(model->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString()));
}
