/*
 * Shows the table MWSTEIN.DB in an editable grid with a fixed set of columns in a fixed order. The
 * constructor wires the table model to the grid and the record navigator. Each show that the
 * program triggers loads the table through the navigator, and spaltenOrdnen then hides every
 * column, shows and reorders the listed ones and gives them number editors. kSpalten feeds felder,
 * titel and spaltenOrdnen, so its order is the left-to-right order of the visible columns. done
 * posts through the navigator before it empties the model.
 */
#include "shell/import/tfm_mwstein.h"

#include "grid/tdbbgrid.h"
#include "grid/tdbbgriddelegate.h"
#include "shell/import/datensatznavigator.h"
#include "shell/import/zahlendelegate.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVBoxLayout>

namespace {

// One grid column: the table field it shows and its caption.
struct Spalte {
    const char* feld;
    const char* titel;  // nullptr: the field name
};

// The order here is the visual column order; entries with a nullptr caption are shown under their
// field name.
const Spalte kSpalten[] = {
    {"MWSTSATZ", "MWST-Satz"},
    {"MWST", "MWST in %"},
    {"MWSTKONTOV", "Erlöskonto"},
    {"SKONTOV", "Skonto Erlöse"},
    {"SKONTOVEU", "Skonto Erlöse EU"},
    {"SKONTOVNEU", "Skonto Erlöse nicht EU"},
    {"SKONTOVBAU", "Skonto Erlöse Bau"},
    {"MWSTKONTOE", "Aufwendungskonto"},
    {"SKONTOE", "Skonto-Aufwendungen"},
    {"SKONTOEEU", "Skonto-Aufwendungen EU"},
    {"SKONTOENEU", "Skonto-Aufwendungen Nicht EU"},
    {"SKONTOEBAU", "Skonto-Aufwendungen Bau"},
    {"UEBERZAHLV", nullptr},
    {"UEBERZAHLVFREI", nullptr},
    {"UEBERZAHLE", nullptr},
    {"UEBERZAHLEFREI", nullptr},
};

}  // namespace

TFM_MwStEin::TFM_MwStEin(QWidget* parent, const QSqlDatabase& datenbank) : QDialog(parent)
{
    setObjectName(QStringLiteral("FM_MwStEin"));
    setWindowTitle(QStringLiteral("MwSt-Einstellung"));
    Table1 = new QSqlTableModel(this, datenbank);
    DBGrid1 = new TDBBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Table1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->SetDefaultRowHeight(DBGrid1->fontMetrics().height() + 8);
    DBGrid1->setReload([this] { Table1->select(); });
    DBNavigator1 = new Datensatznavigator(Table1, DBGrid1);
    // Names a row by its key for the navigator's messages: ("mwstsatz", "3") gives "Der
    // MwSt-Schlüssel 3"; any other field, or an empty value, gives an empty string.
    DBNavigator1->eintragBenennen = [](const QString& feld, const QString& wert) {
        return feld.compare(QLatin1String("MWSTSATZ"), Qt::CaseInsensitive) == 0 && !wert.isEmpty()
            ? QStringLiteral("Der MwSt-Schlüssel %1").arg(wert)
            : QString();
    };
    BitBtn1 = new QPushButton(QStringLiteral("&Schließen"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* unten = new QHBoxLayout;
    unten->addWidget(DBNavigator1);
    unten->addStretch();
    unten->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(unten);
    resize(980, 380);
}

TFM_MwStEin::~TFM_MwStEin() = default;

QStringList TFM_MwStEin::felder()
{
    QStringList f;
    for (const Spalte& s : kSpalten)
        f << QString::fromLatin1(s.feld);
    return f;
}

QString TFM_MwStEin::titel(const QString& feld)
{
    for (const Spalte& s : kSpalten) {
        // The field name is matched case-insensitively: titel("mwst") gives "MWST in %",
        // titel("UEBERZAHLV") gives "UEBERZAHLV", and an unlisted "FOO" comes back unchanged.
        if (feld.compare(QLatin1String(s.feld), Qt::CaseInsensitive) == 0)
            return s.titel ? QString::fromUtf8(s.titel) : QString::fromLatin1(s.feld);
    }
    return feld;
}

void TFM_MwStEin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and must not reopen the table.
    if (!event->spontaneous())
        tabelleOeffnen();
}

void TFM_MwStEin::tabelleOeffnen()
{
    // When loading fails, the columns are left unarranged and no row is selected.
    if (!DBNavigator1->laden(QStringLiteral("MWSTEIN.DB"), QStringLiteral("MWSTSATZ")))
        return;
    spaltenOrdnen();
    DBNavigator1->gehe(0);
}

// The fields in the order of the design; the table's other fields stay hidden.
void TFM_MwStEin::spaltenOrdnen()
{
    // The delegate is parented to the grid, so it is freed with the grid; each opening creates a
    // new one.
    auto* delegate = new ZahlenDelegate(DBGrid1);
    QHeaderView* kopf = DBGrid1->horizontalHeader();
    const QSqlRecord r = Table1->record();
    for (int c = 0; c < r.count(); ++c)
        DBGrid1->setColumnHidden(c, true);
    int sichtbar = 0;
    for (const QString& feld : felder()) {
        const int c = Table1->fieldIndex(feld);
        if (c < 0)
            continue;
        DBGrid1->setColumnHidden(c, false);
        Table1->setHeaderData(c, Qt::Horizontal, titel(feld));
        if (feld == QLatin1String("MWST"))
            delegate->setzeDezimal(c);
        else
            delegate->setzeGanzzahl(c);
        // The column moves from its current visual position to the next free slot. A field the
        // table lacks does not increment sichtbar, so no gap is left: if MWSTSATZ is missing, MWST
        // goes to position 0.
        kopf->moveSection(kopf->visualIndex(c), sichtbar++);
    }
    // The grid draws the cells; the number editors are the dialog's.
    static_cast<TDBBGridDelegate*>(DBGrid1->itemDelegate())->setEditorDelegate(delegate);
    DBGrid1->resizeColumnsToContents();
}

QStringList TFM_MwStEin::spaltenTitel() const
{
    QStringList titel;
    const QHeaderView* kopf = DBGrid1->horizontalHeader();
    // Walks the header in visual order and maps each position back to its model column, skipping
    // hidden ones.
    for (int v = 0; v < kopf->count(); ++v) {
        const int c = kopf->logicalIndex(v);
        if (!DBGrid1->isColumnHidden(c))
            titel << Table1->headerData(c, Qt::Horizontal).toString();
    }
    return titel;
}

void TFM_MwStEin::done(int result)
{
    if (!DBNavigator1->speichern())
        return;  // the message told why; nothing typed is lost
    // The model is emptied only after the post succeeded, so a rejected row stays in the grid.
    Table1->clear();
    QDialog::done(result);
}
