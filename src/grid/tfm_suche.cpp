/*
 * Runs the "Suchen ..." dialog against a TDBBGrid and moves the grid's current row to the match.
 * Suchen builds the dialog, showing the sort row only when the grid's search can sort, fills both
 * lists through vorbereiten and, on accept, hands the chosen list indices to suchen. suchen maps
 * each index back to a field through shownColumns, so both calls rely on that list keeping the
 * same order. It sorts first, stores the choices in the grid, then does either a prefix locate or
 * a contents scan over the rows.
 */
#include "grid/tfm_suche.h"

#include "grid/gridsearch.h"
#include "grid/tdbbgrid.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFM_Suche::TFM_Suche(QWidget* owner, bool withSort) : QDialog(owner)
{
    setObjectName(QStringLiteral("FM_Suche"));
    setWindowTitle(QStringLiteral("Suchen ..."));
    auto* form = new QFormLayout;
    CB_Sort = new QComboBox(this);
    Label_Sort = new QLabel(QStringLiteral("Sortierfeld:"), this);
    form->addRow(Label_Sort, CB_Sort);
    Label_Sort->setVisible(withSort);
    CB_Sort->setVisible(withSort);
    CB_Suche = new QComboBox(this);
    form->addRow(new QLabel(QStringLiteral("Suchfeld:"), this), CB_Suche);
    ED_Suche = new QLineEdit(this);
    form->addRow(new QLabel(QStringLiteral("Suchbegriff:"), this), ED_Suche);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* suchen = buttons->addButton(QStringLiteral("Suchen ..."), QDialogButtonBox::AcceptRole);
    // Neither button reacts to Enter. Enter in the watched controls is taken by eventFilter
    // instead.
    suchen->setDefault(false);
    suchen->setAutoDefault(false);
    QPushButton* abbruch = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    abbruch->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Enter moves on to the next control instead of closing the dialog.
    for (QWidget* w : {static_cast<QWidget*>(CB_Sort), static_cast<QWidget*>(CB_Suche), static_cast<QWidget*>(ED_Suche)})
        w->installEventFilter(this);
    setMinimumWidth(360);
}

// Return and Enter on the three watched controls are consumed here, so QDialog never sees them and
// cannot accept. Every other event goes on to QDialog unchanged.
bool TFM_Suche::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFM_Suche::vorbereiten(const TDBBGrid& grid)
{
    // Text is the column title and data is the field name. The list position equals the index in
    // shownColumns, which suchen uses to get the field back.
    for (const auto& [field, title] : grid.shownColumns()) {
        CB_Sort->addItem(title, field);
        CB_Suche->addItem(title, field);
    }
    // Remembered indices can point past the end when the grid shows fewer columns now. Then the
    // combo keeps its default selection.
    if (grid.Last_Sort >= 0 && grid.Last_Sort < CB_Sort->count())
        CB_Sort->setCurrentIndex(grid.Last_Sort);
    if (grid.Last_Search >= 0 && grid.Last_Search < CB_Suche->count())
        CB_Suche->setCurrentIndex(grid.Last_Search);
    ED_Suche->setText(grid.Last_Input);
}

void TFM_Suche::Suchen(QWidget* owner, TDBBGrid* grid)
{
    if (!grid || !grid->model() || !grid->search())
        return;
    TFM_Suche dialog(owner, grid->search()->canSort());
    dialog.vorbereiten(*grid);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // -1 is passed when sorting is not offered, so suchen neither sorts nor overwrites Last_Sort.
    suchen(grid, grid->search()->canSort() ? dialog.CB_Sort->currentIndex() : -1, dialog.CB_Suche->currentIndex(),
           dialog.ED_Suche->text());
}

void TFM_Suche::suchen(TDBBGrid* grid, int sortIndex, int searchIndex, const QString& text)
{
    GridSearch* search = grid ? grid->search() : nullptr;
    if (!search)
        return;
    const auto shown = grid->shownColumns();
    const QString sortField = sortIndex >= 0 && sortIndex < shown.size() ? shown[sortIndex].first : QString();
    const QString searchField = searchIndex >= 0 && searchIndex < shown.size() ? shown[searchIndex].first : QString();
    // Sorting comes before the locate, so the row found is a row in the new order.
    if (search->canSort() && !sortField.isEmpty())
        search->sortBy(sortField);
    if (sortIndex >= 0)
        grid->Last_Sort = sortIndex;
    // An empty search list (-1) is stored as 0.
    grid->Last_Search = std::max(0, searchIndex);
    grid->Last_Input = text;
    // Without a usable field only the choices are remembered, and the current row stays.
    if (searchField.isEmpty() || !search->hasField(searchField))
        return;
    if (!search->isMemoLike(searchField)) {
        // A negative result means no prefix match, and the cursor stays where it is.
        const int row = search->locatePrefix(searchField, text);
        if (row >= 0)
            grid->setCurrentRow(row);
        return;
    }
    // Contents search from the current row on, as the user stands.
    QString wanted = text.toLower();
    wanted.remove(QLatin1Char('%'));
    const int rows = search->rowCount();
    // The scan includes the current row, so repeating the same search stays on a row that already
    // matches. A negative current row starts at 0.
    for (int row = std::max(0, grid->currentRow()); row < rows; ++row) {
        if (search->text(row, searchField).toLower().contains(wanted)) {
            grid->setCurrentRow(row);
            return;
        }
    }
    // When no row from here on matches, the cursor goes to the last row.
    grid->setCurrentRow(rows - 1);
}
