/*
 * A horizontal header with one filter line edit under each column title. Typing restarts a 400 ms
 * single-shot timer, and Enter applies at once. applyTexts compares each editor with its last
 * applied text and emits filterChanged only when one differs. Editors are rebuilt when the model's
 * column count changes, keeping their texts by position. They are placed under their sections on
 * resize, move and geometry updates.
 */
#include "grid/filterheader.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    debounce_.setSingleShot(true);
    debounce_.setInterval(400);
    connect(&debounce_, &QTimer::timeout, this, &FilterHeader::applyTexts);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::place);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::place);
}

void FilterHeader::applyTexts()
{
    bool changed = false;
    for (int i = 0; i < editors_.size(); ++i) {
        // applied_ holds the texts last reported, so a timer that fires after an edit that ended
        // unchanged emits nothing.
        if (editors_[i]->text() != applied_.value(i)) {
            applied_[i] = editors_[i]->text();
            changed = true;
        }
    }
    if (changed)
        emit filterChanged();
}

int FilterHeader::titleHeight() const
{
    return QHeaderView::sizeHint().height();
}

QSize FilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The filter row adds the editor's height plus 2 pixels below the titles.
    if (filterVisible_ && !editors_.isEmpty())
        s.setHeight(s.height() + editors_.first()->sizeHint().height() + 2);
    return s;
}

void FilterHeader::setModel(QAbstractItemModel* model)
{
    QHeaderView::setModel(model);
    rebuild();
}

void FilterHeader::rebuild()
{
    const int columns = model() ? model()->columnCount() : 0;
    // Only a change in the column count rebuilds, so a new model of the same width keeps the
    // existing editors and texts.
    if (columns == editors_.size())
        return;
    // Texts are kept by position: when 3 columns become 4, the first three keep their texts and
    // the fourth starts empty.
    QVector<QString> keep = applied_;
    qDeleteAll(editors_);
    editors_.clear();
    applied_.clear();
    for (int c = 0; c < columns; ++c) {
        auto* edit = new QLineEdit(this);
        edit->setPlaceholderText(QStringLiteral("Filter"));
        edit->setClearButtonEnabled(true);
        edit->setVisible(filterVisible_);
        edit->setText(keep.value(c));
        connect(edit, &QLineEdit::textEdited, this, [this] { debounce_.start(); });
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            debounce_.stop();
            applyTexts();
        });
        editors_.append(edit);
        applied_.append(keep.value(c));
    }
    updateGeometries();
}

void FilterHeader::updateGeometries()
{
    // The bottom viewport margin reserves room for the filter row below the titles.
    if (filterVisible_ && !editors_.isEmpty())
        setViewportMargins(0, 0, 0, editors_.first()->sizeHint().height() + 2);
    else
        setViewportMargins(0, 0, 0, 0);
    QHeaderView::updateGeometries();
    place();
}

void FilterHeader::place()
{
    const int top = titleHeight();
    for (int c = 0; c < editors_.size(); ++c) {
        QLineEdit* edit = editors_[c];
        if (!filterVisible_ || isSectionHidden(c)) {
            edit->hide();
            continue;
        }
        // Editors follow sectionViewportPosition, so they move with horizontal scrolling and with
        // reordered sections.
        const int x = sectionViewportPosition(c);
        edit->setGeometry(x, top + 1, sectionSize(c), edit->sizeHint().height());
        edit->show();
    }
}

void FilterHeader::setFilterRowVisible(bool visible)
{
    filterVisible_ = visible;
    updateGeometries();
}

QString FilterHeader::text(int column) const
{
    return column >= 0 && column < editors_.size() ? editors_[column]->text() : QString();
}

void FilterHeader::setText(int column, const QString& text)
{
    // rebuild runs first, so a column the model has just added already has its editor.
    rebuild();
    if (column < 0 || column >= editors_.size())
        return;
    editors_[column]->setText(text);
    // applied_ is set as well, so the next applyTexts does not report this text as a change.
    applied_[column] = text;
}

void FilterHeader::clearTexts()
{
    for (int c = 0; c < editors_.size(); ++c) {
        editors_[c]->clear();
        applied_[c].clear();
        setRefusal(c, QString());
    }
}

void FilterHeader::setRefusal(int column, const QString& message)
{
    if (column < 0 || column >= editors_.size())
        return;
    QLineEdit* edit = editors_[column];
    edit->setToolTip(message);
    // A non-empty message marks the editor red and shows the message as its tooltip. An empty
    // message clears both.
    edit->setStyleSheet(message.isEmpty() ? QString() : QStringLiteral("QLineEdit { background: #FFD7D7; }"));
}
