/*
 * Edits the table KoTrans.db through a read-only grid and mapped edit fields. The grid, the record
 * navigator and a QDataWidgetMapper share one table model. The mapper writes the fields back only
 * when the navigator's bearbeitungUebernehmen hook submits them. A show that the program triggers
 * first fills the country combo from the active countries, then loads the table, maps the fields,
 * applies the saved grid layout and shows the first row. zeileZeigen keeps the mapper and the
 * combo on the navigator's current row. done posts pending changes before it tears down the
 * mapping and the model.
 */
#include "shell/import/tfm_tranlater.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "grid/tdbbgrid.h"
#include "grid/tdbgriddesigner.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemfield.h"
#include "dataaccess/tqemtable.h"
#include "shell/import/datensatznavigator.h"
#include "shell/import/zahlendelegate.h"
#include "store/einstellungen.h"

#include <QComboBox>
#include <QDir>
#include <QDataWidgetMapper>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QShowEvent>
#include <QSqlTableModel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An account field takes up to nine digits and may be left empty; its validator is owned by the
// edit.
QLineEdit* kontofeld()
{
    auto* e = new QLineEdit;
    e->setMaxLength(9);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
    return e;
}

}  // namespace

TFM_Tranlater::TFM_Tranlater(QWidget* parent, TQemConnection& connection, const QSqlDatabase& datenbank)
    : QDialog(parent), connection_(connection)
{
    setObjectName(QStringLiteral("FM_Tranlater"));
    setWindowTitle(QStringLiteral("Kontenübersetzter - EU Lieferschwellen"));
    Tbl_KoTrans = new QSqlTableModel(this, datenbank);
    DBGrid1 = new TDBBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Tbl_KoTrans);
    DBGrid1->setReload([this] { Tbl_KoTrans->select(); });
    auto* popup = new QMenu(DBGrid1);
    // The lambda reads DBGridDesigner1 only when the action fires, and by then it has been
    // assigned below.
    connect(popup->addAction(QStringLiteral("Spalteneditor")), &QAction::triggered, this,
            [this] { DBGridDesigner1->TabellenEditor(this); });
    DBGrid1->setPopupMenu(popup);
    DBGridDesigner1 = new TDBGridDesigner(this);
    DBGridDesigner1->DBGrid = DBGrid1;
    DBGridDesigner1->Autosave = true;
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // edited in the fields beside
    DBNavigator1 = new Datensatznavigator(Tbl_KoTrans, DBGrid1);
    Verbindung = new QDataWidgetMapper(this);
    Verbindung->setModel(Tbl_KoTrans);
    // Under ManualSubmit, typing in the fields changes the model only on submit(). The hook skips
    // the submit while no row is mapped (index -1).
    Verbindung->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    DBNavigator1->bearbeitungUebernehmen = [this] {
        if (Verbindung->currentIndex() >= 0)
            Verbindung->submit();
    };
    // The integer columns of this delegate are set in tabelleOeffnen once the field indexes are
    // known; an empty account field is stored as NULL.
    auto* zahlen = new ZahlenDelegate(Verbindung);
    Verbindung->setItemDelegate(zahlen);
    connect(DBNavigator1, &Datensatznavigator::zeileGewechselt, this, &TFM_Tranlater::zeileZeigen);

    BitBtn1 = new QPushButton(QStringLiteral("&OK"));
    BitBtn1->setToolTip(QStringLiteral("Auswahl übernehmen (F12)"));
    // With auto-default off and Return consumed by the event filter, Return moves through the
    // fields instead of pressing OK.
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // F12 accepts like OK, so it also passes through done and its post.
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this, &QDialog::accept);

    auto* unten = new QHBoxLayout;
    unten->addWidget(DBNavigator1);
    unten->addStretch();
    unten->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(feldGruppe());
    layout->addLayout(unten);
    resize(620, 460);
}

TFM_Tranlater::~TFM_Tranlater() = default;

QWidget* TFM_Tranlater::feldGruppe()
{
    auto* gruppe = new QGroupBox;
    ED_DKonto = kontofeld();
    CB_Land = new QComboBox;
    CB_Land->setEditable(false);
    ED_AKonto = kontofeld();
    ED_Bemerkung = new QLineEdit;
    auto* form = new QFormLayout(gruppe);
    form->addRow(QStringLiteral("Ursprungskonto"), ED_DKonto);
    form->addRow(QStringLiteral("Land"), CB_Land);
    form->addRow(QStringLiteral("Übersetztes Konto"), ED_AKonto);
    form->addRow(QStringLiteral("Bemerkung"), ED_Bemerkung);
    for (QWidget* w : {static_cast<QWidget*>(ED_DKonto), static_cast<QWidget*>(CB_Land),
                       static_cast<QWidget*>(ED_AKonto), static_cast<QWidget*>(ED_Bemerkung)})
        w->installEventFilter(this);
    return gruppe;
}

bool TFM_Tranlater::eventFilter(QObject* objekt, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter go to the next field and are consumed so the dialog does not accept;
        // all other keys pass on.
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

void TFM_Tranlater::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The countries must be loaded before the table, because tabelleOeffnen ends with zeileZeigen,
    // which looks the stored country up in the combo.
    laenderLaden();
    tabelleOeffnen();
}

QStringList TFM_Tranlater::aktiveLaender(TQemConnection& connection)
{
    QStringList laender;
    // Without a connection no table is opened and the list stays empty.
    if (!connection.Connected())
        return laender;
    TQemTable land;
    land.SetConnection(&connection);
    land.SetTableName(QStringLiteral("Land.DB"));
    land.Open();
    for (land.First(); !land.Eof(); land.Next()) {
        if (land.FieldByName(QStringLiteral("Aktiv"))->AsBoolean())
            laender << land.FieldByName(QStringLiteral("LandName"))->AsString();
    }
    land.Close();
    // localeAwareCompare sorts names with umlauts by the user's locale rather than by code point.
    std::sort(laender.begin(), laender.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return laender;
}

void TFM_Tranlater::laenderLaden()
{
    CB_Land->clear();
    try {
        CB_Land->addItems(aktiveLaender(connection_));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Länder der Warenwirtschaft konnten nicht gelesen werden.\n")
                                 + QString::fromUtf8(e.what()));
    }
}

void TFM_Tranlater::tabelleOeffnen()
{
    if (!DBNavigator1->laden(QStringLiteral("KoTrans.db"), QStringLiteral("D_Konto")))
        return;
    const int dKonto = Tbl_KoTrans->fieldIndex(QStringLiteral("D_Konto"));
    const int land = Tbl_KoTrans->fieldIndex(QStringLiteral("Land"));
    const int aKonto = Tbl_KoTrans->fieldIndex(QStringLiteral("A_Konto"));
    const int bemerkung = Tbl_KoTrans->fieldIndex(QStringLiteral("Bemerkung"));
    auto* zahlen = static_cast<ZahlenDelegate*>(Verbindung->itemDelegate());
    zahlen->setzeGanzzahl(dKonto);
    zahlen->setzeGanzzahl(aKonto);
    // The mapping is cleared first, so another programmatic show does not map the fields twice.
    Verbindung->clearMapping();
    Verbindung->addMapping(ED_DKonto, dKonto);
    // The combo is mapped by its currentText property, so the country name, not its list position,
    // is read and written.
    Verbindung->addMapping(CB_Land, land, "currentText");
    Verbindung->addMapping(ED_AKonto, aKonto);
    Verbindung->addMapping(ED_Bemerkung, bemerkung);
    // The grid shows D_Konto, Land and A_Konto (the remark is edited in its field), unless the
    // user's layout in KOTRAN.CFG says otherwise.
    DBGrid1->setColumns(GridColumns({GridColumn(QStringLiteral("D_Konto"), QStringLiteral("D_Konto"), 110),
                                     GridColumn(QStringLiteral("Land"), QStringLiteral("Land"), 200),
                                     GridColumn(QStringLiteral("A_Konto"), QStringLiteral("A_Konto"), 110)}));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGridDesigner1->SetCfg(QDir(einstellungen().ProgrammPfad).filePath(QStringLiteral("KOTRAN.CFG")));
    // Loading after setColumns lets a layout saved in KOTRAN.CFG replace these defaults.
    DBGridDesigner1->Load();
    DBNavigator1->gehe(0);
    zeileZeigen(DBNavigator1->aktuelleZeile());
}

// A country that is no longer active stays as stored: it is added to the list, so the row shows
// it and posts it unchanged.
void TFM_Tranlater::zeileZeigen(int zeile)
{
    Verbindung->setCurrentIndex(zeile);
    const int spalte = Tbl_KoTrans->fieldIndex(QStringLiteral("Land"));
    // No current row or no Land column yields an empty name, and the combo shows no selection.
    const QString land = zeile >= 0 && spalte >= 0 ? Tbl_KoTrans->index(zeile, spalte).data().toString() : QString();
    if (land.isEmpty()) {
        CB_Land->setCurrentIndex(-1);
        return;
    }
    // For example, a stored country that is no longer active is appended and selected; it remains
    // in the list until the next laenderLaden clears it.
    if (CB_Land->findText(land) < 0)
        CB_Land->addItem(land);
    CB_Land->setCurrentIndex(CB_Land->findText(land));
}

void TFM_Tranlater::done(int result)
{
    if (!DBNavigator1->speichern())
        return;  // the message told why; nothing typed is lost
    // The mapping is removed before the model is cleared, so the fields no longer point at rows
    // that are gone.
    Verbindung->clearMapping();
    Tbl_KoTrans->clear();
    QDialog::done(result);
}
