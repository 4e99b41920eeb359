/*
 * Builds the "Tabellen - Designer" dialog out of five panels, each made by its own factory that
 * also wires its buttons. All editing works on layout_, a copy taken from designer.layout() at
 * construction, with fields_ from availableFields(). Nearly every command changes layout_ and then
 * rebuilds the lists through fillLists. The one step that reaches the live grid at once is "Filter
 * löschen", which clears the table view's filter directly. The caller reads result() and
 * saveFilter() after exec.
 */
#include "grid/tfm_tabellendesigner.h"

#include "grid/editkinds.h"
#include "grid/gridtableview.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// autoDefault is false, so Enter in a text field never presses one of these buttons.
QPushButton* button(const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// Item data is the GridAlignment value as int. showColumn finds it with findData, and
// feldeinstellungenSpeichern reads it back with currentData.
void fillAlignments(QComboBox* box)
{
    box->addItem(QStringLiteral("links"), int(GridAlignment::Left));
    box->addItem(QStringLiteral("zentriert"), int(GridAlignment::Centre));
    box->addItem(QStringLiteral("rechts"), int(GridAlignment::Right));
}

}  // namespace

TFM_TabellenDesigner::TFM_TabellenDesigner(QWidget* parent, TDBGridDesigner& designer)
    : QDialog(parent), designer_(designer), layout_(designer.layout()), fields_(designer.availableFields())
{
    setObjectName(QStringLiteral("FM_TabellenDesigner"));
    setWindowTitle(QStringLiteral("Tabellen - Designer"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(feldListen(), 3);
    auto* right = new QVBoxLayout;
    right->addWidget(feldEinstellungen());
    right->addWidget(summenUndGruppen());
    top->addLayout(right, 2);
    main->addLayout(top, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(farbEinstellungen(), 2);
    bottom->addWidget(weitereEinstellungen(), 1);
    main->addLayout(bottom);

    auto* buttons = new QDialogButtonBox(this);
    BT_OK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    BT_OK->setToolTip(QStringLiteral("speichert die Einstellung ab"));
    BT_Abbruch = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    BT_Abbruch->setToolTip(QStringLiteral("schließt das Fenster"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    main->addWidget(buttons);
    // fillLists must come after every panel is built. It touches LB_Summen, LB_Gruppen, CB_Zebra
    // and the colour buttons, which stay nullptr until their panels create them.
    fillLists();
    resize(900, 640);
}

QWidget* TFM_TabellenDesigner::feldListen()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("verfügbare Felder"), box));
    ED_FeldSuche = new QLineEdit(box);
    ED_FeldSuche->setPlaceholderText(QStringLiteral("Feld suchen"));
    ED_FeldSuche->setClearButtonEnabled(true);
    left->addWidget(ED_FeldSuche);
    LB_Felder = new QListWidget(box);
    left->addWidget(LB_Felder, 1);
    row->addLayout(left, 1);

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    QPushButton* add = button(QStringLiteral("Feld hinzufügen"), QStringLiteral("fügt das gewählte Feld als Spalte an"), box);
    QPushButton* addAll = button(QStringLiteral("alle Felder hinzufügen"), QStringLiteral("zeigt alle Felder"), box);
    QPushButton* remove = button(QStringLiteral("Feld entfernen"), QStringLiteral("entfernt die gewählte Spalte"), box);
    QPushButton* removeAll = button(QStringLiteral("alle Felder entfernen"), QStringLiteral("entfernt alle Spalten"), box);
    QPushButton* up = button(QStringLiteral("nach oben"), QStringLiteral("Spalte nach links verschieben"), box);
    QPushButton* down = button(QStringLiteral("nach unten"), QStringLiteral("Spalte nach rechts verschieben"), box);
    for (QPushButton* b : {add, addAll, remove, removeAll, up, down})
        middle->addWidget(b);
    middle->addStretch(1);
    row->addLayout(middle);

    auto* shown = new QVBoxLayout;
    shown->addWidget(new QLabel(QStringLiteral("sichtbare Felder"), box));
    LB_Spalten = new QListWidget(box);
    shown->addWidget(LB_Spalten, 1);
    row->addLayout(shown, 1);

    connect(add, &QPushButton::clicked, this, &TFM_TabellenDesigner::feldHinzufuegen);
    // A double-click makes that item the current one, which is what feldHinzufuegen reads.
    connect(LB_Felder, &QListWidget::itemDoubleClicked, this, &TFM_TabellenDesigner::feldHinzufuegen);
    connect(addAll, &QPushButton::clicked, this, &TFM_TabellenDesigner::alleFelderHinzufuegen);
    connect(remove, &QPushButton::clicked, this, &TFM_TabellenDesigner::feldEntfernen);
    connect(removeAll, &QPushButton::clicked, this, &TFM_TabellenDesigner::alleFelderEntfernen);
    // -1 moves the column one place earlier (left), +1 one place later.
    connect(up, &QPushButton::clicked, this, [this] { spalteVerschieben(-1); });
    connect(down, &QPushButton::clicked, this, [this] { spalteVerschieben(1); });
    // Changing the selection loads the column's stored settings into the editor fields. Edits not
    // yet saved with "&Feldeinstellungen speichern" are overwritten.
    connect(LB_Spalten, &QListWidget::currentRowChanged, this, &TFM_TabellenDesigner::showColumn);
    // The search only hides non-matching items, so indices and currentItem stay valid. fillLists
    // adds every field again unhidden, so after any rebuild the filter shows all fields until the
    // text changes.
    connect(ED_FeldSuche, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int i = 0; i < LB_Felder->count(); ++i)
            LB_Felder->item(i)->setHidden(!LB_Felder->item(i)->text().contains(text, Qt::CaseInsensitive));
    });
    return box;
}

QWidget* TFM_TabellenDesigner::feldEinstellungen()
{
    auto* box = new QGroupBox(QStringLiteral("Spalte"), this);
    auto* form = new QFormLayout(box);
    ED_Titel = new QLineEdit(box);
    form->addRow(QStringLiteral("Titelzeile:"), ED_Titel);
    SE_Breite = new QSpinBox(box);
    // 0 means "keep the old width": feldeinstellungenSpeichern ignores a value of 0.
    SE_Breite->setRange(0, 4000);
    SE_Breite->setSuffix(QStringLiteral(" Pixel"));
    form->addRow(QStringLiteral("Breite:"), SE_Breite);
    CB_TitelAusrichtung = new QComboBox(box);
    fillAlignments(CB_TitelAusrichtung);
    form->addRow(QStringLiteral("Titel:"), CB_TitelAusrichtung);
    CB_Ausrichtung = new QComboBox(box);
    fillAlignments(CB_Ausrichtung);
    form->addRow(QStringLiteral("Daten:"), CB_Ausrichtung);
    CB_Editart = new QComboBox(box);
    // Item data is the edit kind's className, matched against GridColumn::editKind in showColumn.
    for (const EditKind& k : EditKinds::all())
        CB_Editart->addItem(k.caption, k.className);
    form->addRow(QStringLiteral("Editart"), CB_Editart);
    QPushButton* save = button(QStringLiteral("&Feldeinstellungen speichern"),
                               QStringLiteral("übernimmt die Einstellungen der gewählten Spalte"), box);
    form->addRow(save);
    connect(save, &QPushButton::clicked, this, &TFM_TabellenDesigner::feldeinstellungenSpeichern);
    return box;
}

QWidget* TFM_TabellenDesigner::summenUndGruppen()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Builds one caption, list and +/− column, and sets target (LB_Summen or LB_Gruppen) through
    // the reference. The − handler removes the current item of its own list, then rebuilds both
    // layout_.summen and layout_.gruppen from both lists so they stay in step.
    auto list = [&](const QString& caption, QListWidget*& target, auto addSlot) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(caption, box));
        target = new QListWidget(box);
        column->addWidget(target, 1);
        auto* buttons = new QHBoxLayout;
        QPushButton* add = button(QStringLiteral("+"), QStringLiteral("gewählte Spalte hinzufügen"), box);
        QPushButton* remove = button(QStringLiteral("−"), QStringLiteral("gewählten Eintrag entfernen"), box);
        buttons->addWidget(add);
        buttons->addWidget(remove);
        column->addLayout(buttons);
        row->addLayout(column);
        connect(add, &QPushButton::clicked, this, addSlot);
        // The pointer is copied, because the lambda outlives this call and the reference parameter
        // target.
        QListWidget* l = target;
        connect(remove, &QPushButton::clicked, this, [this, l] {
            delete l->takeItem(l->currentRow());
            layout_.summen.clear();
            for (int i = 0; i < LB_Summen->count(); ++i)
                layout_.summen.append(LB_Summen->item(i)->text());
            layout_.gruppen.clear();
            for (int i = 0; i < LB_Gruppen->count(); ++i)
                layout_.gruppen.append(LB_Gruppen->item(i)->text());
        });
    };
    list(QStringLiteral("Summenfelde(r)"), LB_Summen, &TFM_TabellenDesigner::summeHinzufuegen);
    list(QStringLiteral("Gruppenfelde(r)"), LB_Gruppen, &TFM_TabellenDesigner::gruppeHinzufuegen);
    // Sums and groups can only be edited when the designer has a table view.
    box->setEnabled(bool(designer_.GridDBTableView));
    return box;
}

QWidget* TFM_TabellenDesigner::farbEinstellungen()
{
    auto* box = new QGroupBox(QStringLiteral("Farbeinstellungen"), this);
    auto* row = new QHBoxLayout(box);
    BT_Farbe1 = button(QStringLiteral("1. Farbe"), QStringLiteral("Farbe der ungeraden Zeilen"), box);
    BT_Farbe2 = button(QStringLiteral("2. Farbe"), QStringLiteral("Farbe der geraden Zeilen"), box);
    BT_Schriftfarbe = button(QStringLiteral("Schriftfarbe"), QStringLiteral("Farbe der Schrift"), box);
    CB_Zebra = new QCheckBox(QStringLiteral("Zebramuster ein"), box);
    BT_Schrift = button(QStringLiteral("Schriftart ..."), QStringLiteral("Schrift der Liste"), box);
    for (QWidget* w : {static_cast<QWidget*>(BT_Farbe1), static_cast<QWidget*>(BT_Farbe2),
                       static_cast<QWidget*>(BT_Schriftfarbe), static_cast<QWidget*>(CB_Zebra),
                       static_cast<QWidget*>(BT_Schrift)})
        row->addWidget(w);
    // Each colour button edits its own GridColor in layout_ and refreshes its swatch.
    connect(BT_Farbe1, &QPushButton::clicked, this, [this] { chooseColour(BT_Farbe1, layout_.colour1); });
    connect(BT_Farbe2, &QPushButton::clicked, this, [this] { chooseColour(BT_Farbe2, layout_.colour2); });
    connect(BT_Schriftfarbe, &QPushButton::clicked, this,
            [this] { chooseColour(BT_Schriftfarbe, layout_.fontColour); });
    connect(CB_Zebra, &QCheckBox::toggled, this, [this](bool on) { layout_.twoColor = on; });
    connect(BT_Schrift, &QPushButton::clicked, this, [this] {
        // The font dialog starts from the dialog's font with the stored spec applied. The chosen
        // font is stored together with the font colour as it is at this moment. A later
        // "Schriftfarbe" choice changes layout_.fontColour only.
        QFont current = font();
        layout_.font.applyTo(current);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, current, this, QStringLiteral("Schriftart"));
        if (ok)
            layout_.font = GridFontSpec::of(chosen, layout_.fontColour);
    });
    return box;
}

QWidget* TFM_TabellenDesigner::weitereEinstellungen()
{
    auto* box = new QGroupBox(QStringLiteral("weitere Einstellungen"), this);
    auto* column = new QVBoxLayout(box);
    CB_FilterSpeichern = new QCheckBox(QStringLiteral("aktuellen Filter speichern"), box);
    column->addWidget(CB_FilterSpeichern);
    QPushButton* clear = button(QStringLiteral("Filter löschen"), QStringLiteral("hebt den Filter der Liste auf"), box);
    column->addWidget(clear);
    // Clears the copy's filter and also the live view's filter right away. Abbruch does not bring
    // the view's filter back.
    connect(clear, &QPushButton::clicked, this, [this] {
        layout_.filter.clear();
        if (designer_.GridDBTableView)
            designer_.GridDBTableView->clearFilter();
    });
    box->setEnabled(bool(designer_.GridDBTableView));
    return box;
}

// Rebuilds every list and colour control from layout_. LB_Spalten lists only visible columns, so
// its row numbers can differ from indices in layout_.columns. This is why the commands look
// columns up by field name. Selecting the first row loads that column's settings through
// showColumn.
void TFM_TabellenDesigner::fillLists()
{
    LB_Felder->clear();
    for (const QString& f : fields_)
        LB_Felder->addItem(f);
    LB_Spalten->clear();
    for (const GridColumn& c : layout_.columns.all()) {
        if (c.visible)
            LB_Spalten->addItem(c.fieldName);
    }
    LB_Summen->clear();
    LB_Summen->addItems(layout_.summen);
    LB_Gruppen->clear();
    LB_Gruppen->addItems(layout_.gruppen);
    CB_Zebra->setChecked(layout_.twoColor);
    showColour(BT_Farbe1, layout_.colour1);
    showColour(BT_Farbe2, layout_.colour2);
    showColour(BT_Schriftfarbe, layout_.fontColour);
    if (LB_Spalten->count() > 0)
        LB_Spalten->setCurrentRow(0);
}

void TFM_TabellenDesigner::showColour(QPushButton* b, GridColor colour)
{
    // The colour is resolved against the dialog palette, shown as a 14×14 icon on the button.
    const QColor c = colour.resolve(palette());
    QPixmap swatch(14, 14);
    swatch.fill(c);
    b->setIcon(QIcon(swatch));
}

void TFM_TabellenDesigner::chooseColour(QPushButton* b, GridColor& colour)
{
    const QColor chosen = QColorDialog::getColor(colour.resolve(palette()), this, b->text());
    // Cancelling QColorDialog returns an invalid colour, and the stored colour is then left
    // unchanged.
    if (!chosen.isValid())
        return;
    colour = GridColor::fromRgb(chosen);
    showColour(b, colour);
}

QString TFM_TabellenDesigner::selectedField() const
{
    const QListWidgetItem* item = LB_Spalten->currentItem();
    // The shown text is the field name. With no selection the result is empty.
    return item ? item->text() : QString();
}

void TFM_TabellenDesigner::showColumn(int row)
{
    const QListWidgetItem* item = LB_Spalten->item(row);
    const int at = item ? layout_.columns.indexOf(item->text()) : -1;
    // An empty row (-1) or a name not found in layout_.columns leaves the editor fields as they
    // are.
    if (at < 0)
        return;
    const GridColumn& c = layout_.columns.at(at);
    ED_Titel->setText(c.title);
    SE_Breite->setValue(c.width);
    // An unknown title alignment leaves this combo with no selection. Data alignment and edit kind
    // fall back to their first entry instead.
    CB_TitelAusrichtung->setCurrentIndex(CB_TitelAusrichtung->findData(c.titleAlignment));
    CB_Ausrichtung->setCurrentIndex(std::max(0, CB_Ausrichtung->findData(c.alignment)));
    CB_Editart->setCurrentIndex(std::max(0, CB_Editart->findData(c.editKind)));
}

void TFM_TabellenDesigner::feldHinzufuegen()
{
    const QListWidgetItem* item = LB_Felder->currentItem();
    if (!item)
        return;
    const QString field = item->text();
    const int at = layout_.columns.indexOf(field);
    // A column that is already visible is not added twice.
    if (at >= 0 && layout_.columns.at(at).visible)
        return;
    // A hidden column is dropped and appended again as a fresh column built from the field name.
    // Its old width, title and alignments are lost, and it moves to the end.
    if (at >= 0)
        layout_.columns.removeAt(at);
    layout_.columns.append(GridColumn{field, field});
    fillLists();
    LB_Spalten->setCurrentRow(LB_Spalten->count() - 1);
}

void TFM_TabellenDesigner::alleFelderHinzufuegen()
{
    // Unlike feldHinzufuegen, columns that exist keep their settings and position and are only
    // made visible. Missing fields are appended in the order of fields_.
    for (const QString& f : fields_) {
        const int at = layout_.columns.indexOf(f);
        if (at < 0)
            layout_.columns.append(GridColumn{f, f});
        else
            layout_.columns[at].visible = true;
    }
    fillLists();
}

void TFM_TabellenDesigner::feldEntfernen()
{
    // The column is taken out of layout_ entirely, not hidden, so its settings are gone.
    const int at = layout_.columns.indexOf(selectedField());
    if (at < 0)
        return;
    const int row = LB_Spalten->currentRow();
    layout_.columns.removeAt(at);
    fillLists();
    // The selection stays on the same row, or moves to the new last one. Removing row 2 of 3
    // leaves 2 rows and selects row 1.
    LB_Spalten->setCurrentRow(std::min(row, LB_Spalten->count() - 1));
}

void TFM_TabellenDesigner::alleFelderEntfernen()
{
    // This also removes hidden columns. The sum and group lists are kept.
    layout_.columns.clear();
    fillLists();
}

void TFM_TabellenDesigner::spalteVerschieben(int by)
{
    // The move works on all columns, hidden ones included. With A, B (hidden), C, moving C up
    // gives A, C, B, so the visible list A, C looks unchanged after one step.
    const int at = layout_.columns.indexOf(selectedField());
    const int to = at + by;
    if (at < 0 || to < 0 || to >= layout_.columns.count())
        return;
    layout_.columns.move(at, to);
    fillLists();
    // The moved column is selected again by its position among the visible columns.
    LB_Spalten->setCurrentRow(layout_.columns.visibleOnly().indexOf(layout_.columns.at(to).fieldName));
}

void TFM_TabellenDesigner::feldeinstellungenSpeichern()
{
    const int at = layout_.columns.indexOf(selectedField());
    if (at < 0)
        return;
    GridColumn& c = layout_.columns[at];
    // A width of 0 or a blank title keeps the stored value, and the title is saved trimmed. Both
    // alignments and the edit kind are always taken from the combos. A combo with no selection
    // gives 0 or an empty kind.
    if (SE_Breite->value() > 0)
        c.width = SE_Breite->value();
    if (!ED_Titel->text().trimmed().isEmpty())
        c.title = ED_Titel->text().trimmed();
    c.titleAlignment = CB_TitelAusrichtung->currentData().toInt();
    c.alignment = CB_Ausrichtung->currentData().toInt();
    c.editKind = CB_Editart->currentData().toString();
}

void TFM_TabellenDesigner::summeHinzufuegen()
{
    const QString field = selectedField();
    // The duplicate check ignores case, and the entry is added to layout_ and the list directly,
    // without fillLists.
    if (!field.isEmpty() && !layout_.summen.contains(field, Qt::CaseInsensitive)) {
        layout_.summen.append(field);
        LB_Summen->addItem(field);
    }
}

void TFM_TabellenDesigner::gruppeHinzufuegen()
{
    const QString field = selectedField();
    if (!field.isEmpty() && !layout_.gruppen.contains(field, Qt::CaseInsensitive)) {
        layout_.gruppen.append(field);
        LB_Gruppen->addItem(field);
    }
}

// Read by the caller after exec. The checkbox is not part of GridLayout.
bool TFM_TabellenDesigner::saveFilter() const
{
    return CB_FilterSpeichern->isChecked();
}
