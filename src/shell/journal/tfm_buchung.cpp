/*
 * Builds the journal frame and drives it over two SqlPageModels on the local Buchungen table: the
 * journal and an optional search result. currentModel picks the one the GridTableView shows.
 * Columns come from the hidden TDBBGrid, which the grid designer works through. Cell edits pass
 * through the delegate to BuchungsEingabe, deletions go through TFM_BuchungLogic, and exports read
 * the shown model through the GridTable adapter. Editing and inserting belong to the journal only.
 * While a search result is shown they are hidden or refused, and leaving the search deletes its
 * model only after the journal is shown again.
 */
#include "shell/journal/tfm_buchung.h"

#include "dataaccess/datenbankfehler.h"
#include "grid/gridtableview.h"
#include "grid/sqlpagemodel.h"
#include "grid/tdbbgrid.h"
#include "grid/tdbbgriddelegate.h"
#include "grid/tdbgriddesigner.h"
#include "grid/unicodeupper.h"
#include "export/officetable.h"
#include "shell/journal/tfm_buchungboxen.h"
#include "store/einstellungen.h"
#include "store/lokaledatenbank.h"
#include "store/rtfzutext.h"
#include "store/zahlen.h"

#include <QAction>
#include <QDate>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The journal and every search model page by this key, and deleteCurrent takes the current row's
// key value as the BuchNr to delete.
const QString journalStatement = QStringLiteral("SELECT * FROM Buchungen");
const QString keyField = QStringLiteral("BuchNr");
// The grid's own question before a row is deleted.
const QString frageDatensatzLoeschen = QStringLiteral("Datensatz löschen?");

SqlPageModel* newModel(QObject* parent)
{
    auto* model = new SqlPageModel(parent);
    model->setColumns(GridColumns::journal());
    // Number text is read with TextZuZahl and rounded to two places by Runden.
    model->setNumberReader([](const QString& text) { return Runden(2, TextZuZahl(text)); });
    return model;
}

// The shown columns of the grid over every row of the rows shown.
class GridTable : public OfficeTable {
public:
    // Keeps, in shown order, the model column index of each shown column. A shown column the model
    // lacks is left out, so columnCount can be smaller than the number of shown columns.
    GridTable(const SqlPageModel& model, const GridColumns& shown) : model_(model)
    {
        for (const GridColumn& c : shown.all()) {
            const int at = model.columns().indexOf(c.fieldName);
            if (at >= 0)
                columns_.append(at);
        }
    }
    int columnCount() const override { return int(columns_.size()); }
    QString header(int column) const override
    {
        const GridColumn& spalte = model_.columns().at(columns_[column]);
        // An empty title falls back to the field name.
        return spalte.title.isEmpty() ? spalte.fieldName : spalte.title;
    }
    int rowCount() const override { return model_.rowCount(); }
    QString cell(int row, int column) const override
    {
        const QString text = model_.cellText(row, columns_[column]);
        // Text that starts with '{' is taken as RTF memo text and turned into plain text.
        return text.startsWith(QLatin1Char('{')) ? RTFzuText(text, 0) : text;
    }
    // Numbers stay numbers and dates dates, so the spreadsheet can sum and sort them.
    QVariant value(int row, int column) const override
    {
        const QVariant roh = model_.value(row, model_.columns().at(columns_[column]).fieldName);
        switch (roh.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return roh.toDouble();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return roh.toLongLong();
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return roh.toDate();
        default:
            break;
        }
        // Any other type, text included, goes through the display text.
        const QString text = cell(row, column);
        // SQLite hands dates over as ISO text; a cell the grid shows as a date is one.
        if (!roh.isNull() && text.size() == 10) {
            const QDate datum = QDate::fromString(roh.toString().left(10), Qt::ISODate);
            if (datum.isValid() && datum.toString(QStringLiteral("dd.MM.yyyy")) == text)
                return datum;
        }
        return text;
    }

private:
    // Borrowed reference: the table must not be used after its model is deleted, for instance
    // after leaving a search result.
    const SqlPageModel& model_;
    QVector<int> columns_;
};

// The design-time columns, never narrower than their titles.
GridColumns designColumns(const QFont& font)
{
    // Example: a title 80 px wide in the header font forces a column of at least 96 px, while
    // wider design widths stay as they are.
    GridColumns columns = GridColumns::journal();
    const QFontMetrics titles(font);
    for (int i = 0; i < columns.count(); ++i)
        columns[i].width = std::max(columns.at(i).width, titles.horizontalAdvance(columns.at(i).title) + 16);
    return columns;
}

}  // namespace

TFM_Buchung::TFM_Buchung(const QSqlDatabase& local, QWidget* parent)
    : QWidget(parent), local_(local), boxes_(std::make_unique<TFM_BuchungBoxen>(this))
{
    setObjectName(QStringLiteral("FM_Buchung1"));
    // Message boxes are the default until setFeedback replaces them, and logic_ is built on the
    // same object.
    feedback_ = boxes_.get();
    logic_ = std::make_unique<TFM_BuchungLogic>(local_, *feedback_);
    journal_ = newModel(this);
    journal_->setEditTable(TabelleBuchungen);
    buildUi();
    // registerUnicodeUpper runs only on an open connection; Action_Open repeats it for a
    // connection opened later.
    if (local_.isOpen())
        registerUnicodeUpper(local_);
    // This must come after buildUi because it needs the grid's delegate.
    setUpEditing();
}

TFM_Buchung::~TFM_Buchung() = default;

void TFM_Buchung::setWaWi(std::unique_ptr<TFM_BuchungLogic::WaWi> wawi)
{
    wawi_ = std::move(wawi);
    logic_->setWaWi(wawi_.get());
}

void TFM_Buchung::setFeedback(Feedback* feedback)
{
    // nullptr restores the owned message boxes. The logic is switched to the same feedback so both
    // report in one place.
    feedback_ = feedback ? feedback : boxes_.get();
    logic_->setFeedback(*feedback_);
}

Feedback& TFM_Buchung::feedback() const
{
    return *feedback_;
}

void TFM_Buchung::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* suchLeiste = new QHBoxLayout;
    suchLeiste->addWidget(new QLabel(QStringLiteral("Suche:"), this));
    suchFeld_ = new QLineEdit(this);
    suchFeld_->setObjectName(QStringLiteral("ED_Suche"));
    suchLeiste->addWidget(suchFeld_, 1);
    suchen_ = new QPushButton(QStringLiteral("Suchen"), this);
    suchen_->setObjectName(QStringLiteral("SP_Suche"));
    suchLeiste->addWidget(suchen_);
    suchansichtAus_ = new QPushButton(QStringLiteral("Suchansicht aus"), this);
    suchansichtAus_->setObjectName(QStringLiteral("SpeedButton2"));
    suchansichtAus_->hide();
    suchLeiste->addWidget(suchansichtAus_);
    layout->addLayout(suchLeiste);

    auto* knoepfe = new QHBoxLayout;
    designer_ = new QPushButton(QStringLiteral("&Tabellendesigner"), this);
    designer_->setObjectName(QStringLiteral("Action_GrifCFG"));
    knoepfe->addWidget(designer_);
    deleteExport_ = new QPushButton(QStringLiteral("exportierte Buchungen löschen"), this);
    deleteExport_->setToolTip(QStringLiteral("exportierte Buchungen löschen\n(grau dargestellte Buchungen)"));
    knoepfe->addWidget(deleteExport_);
    listenedit_ = new QPushButton(QStringLiteral("Liste editierbar an/aus"), this);
    listenedit_->setObjectName(QStringLiteral("SP_Listenedit"));
    listenedit_->setToolTip(QStringLiteral("Eingabemöglichkeit in der Liste direkt an oder abschalten\n"
                                           "(Aus Sicherheitsgründen ist diese als Standard immer aus)"));
    listenedit_->setCheckable(true);
    knoepfe->addWidget(listenedit_);
    editState_ = new QLabel(this);
    editState_->setObjectName(QStringLiteral("LB_Bearbeitung"));
    editState_->setContentsMargins(6, 2, 6, 2);
    knoepfe->addWidget(editState_);
    knoepfe->addStretch(1);

    navigator_ = new QToolBar(this);
    navigator_->setObjectName(QStringLiteral("Navigator"));
    QStyle* st = style();
    // Each navigator action is a toolbar button wired to a lambda on this form; the action is
    // returned so it can be kept.
    auto nav = [this, st](QStyle::StandardPixmap icon, const QString& hint, auto slot) {
        QAction* a = navigator_->addAction(st->standardIcon(icon), hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    nav(QStyle::SP_MediaSkipBackward, QStringLiteral("Erster Datensatz"), [this] { setCurrentRow(0); });
    // Previous stops at row 0. Next may ask for one row past the end, which setCurrentRow clamps
    // to the last row.
    nav(QStyle::SP_MediaSeekBackward, QStringLiteral("Vorheriger Datensatz"),
        [this] { setCurrentRow(std::max(0, currentRow() - 1)); });
    nav(QStyle::SP_MediaSeekForward, QStringLiteral("Nächster Datensatz"), [this] { setCurrentRow(currentRow() + 1); });
    // On an empty model this asks for row -1, which setCurrentRow ignores.
    nav(QStyle::SP_MediaSkipForward, QStringLiteral("Letzter Datensatz"),
        [this] { setCurrentRow(currentModel()->rowCount() - 1); });
    // Kept so that applyEditState can enable inserting only while direct editing is on.
    navInsert_ = nav(QStyle::SP_FileDialogNewFolder, QStringLiteral("Datensatz einfügen"), [this] { insertBooking(); });
    nav(QStyle::SP_TrashIcon, QStringLiteral("Datensatz löschen"), [this] { deleteCurrent(); });
    nav(QStyle::SP_BrowserReload, QStringLiteral("Daten aktualisieren"), [this] { refresh(); });
    knoepfe->addWidget(navigator_);
    layout->addLayout(knoepfe);

    view_ = new GridTableView(this);
    view_->setStretchField(QStringLiteral("Buchungstext"));
    layout->addWidget(view_, 1);
    // Hidden classic grid whose column list, widened by designColumns, is the column model. The
    // designer is linked to it and to the view, and the view takes its columns from it.
    DBBGrid1 = new TDBBGrid(this);
    DBBGrid1->setObjectName(QStringLiteral("DBBGrid1"));
    DBBGrid1->hide();
    DBBGrid1->setColumns(designColumns(view_->grid()->horizontalHeader()->font()));
    DBGridDesigner1 = new TDBGridDesigner(this);
    DBGridDesigner1->setObjectName(QStringLiteral("DBGridDesigner1"));
    DBGridDesigner1->DBGrid = DBBGrid1;
    DBGridDesigner1->GridDBTableView = view_;
    DBGridDesigner1->Autoload = true;
    DBGridDesigner1->Autosave = true;
    view_->setColumns(DBBGrid1->columns());
    connect(view_, &GridTableView::currentChanged, this, [this] { emit currentBookingChanged(); });
    connect(view_, &GridTableView::reloadRequested, this, [this] { refresh(); });
    connect(view_, &GridTableView::filterRefused, this,
            [this](const QString& message) { feedback_->message(message, MessageKind::Warning); });
    showModel(journal_);

    // The form's own command first; the view's commands follow behind their separator.
    QMenu* popup = view_->popupMenu();
    auto* popupDesigner = new QAction(QStringLiteral("&Tabellendesigner"), popup);
    connect(popupDesigner, &QAction::triggered, this, &TFM_Buchung::Action_GrifCFG);
    // value(0) is the view's first command. The designer action goes before it, and the separator
    // goes before what is now the second entry, the view's former first command.
    popup->insertAction(popup->actions().value(0), popupDesigner);
    popup->insertSeparator(popup->actions().value(1));

    connect(suchen_, &QPushButton::clicked, this, &TFM_Buchung::SP_SucheClick);
    connect(suchFeld_, &QLineEdit::returnPressed, this, &TFM_Buchung::SP_SucheClick);
    connect(suchansichtAus_, &QPushButton::clicked, this, &TFM_Buchung::SpeedButton2Click);
    connect(listenedit_, &QPushButton::clicked, this, &TFM_Buchung::SP_ListeneditClick);
    connect(deleteExport_, &QPushButton::clicked, this, &TFM_Buchung::Action_DeleteExport);
    connect(designer_, &QPushButton::clicked, this, &TFM_Buchung::Action_GrifCFG);
    // Ctrl+Delete on the grid runs the same delete, with its question, as the navigator button.
    auto* del = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), view_->grid());
    connect(del, &QShortcut::activated, this, [this] { deleteCurrent(); });
    // Brings the edit button, the label, the edit triggers and the insert action in line with the
    // journal's edit flag.
    applyEditState();
}

void TFM_Buchung::showModel(SqlPageModel* model)
{
    view_->setSource(model);
    // currentBookingChanged fires even when no row is selected, as on an empty or grouped model.
    if (model->rowCount() > 0 && !view_->grouped())
        setCurrentRow(0);
    emit currentBookingChanged();
}

TDBBGrid* TFM_Buchung::grid() const
{
    return view_->grid();
}

void TFM_Buchung::setUpEditing()
{
    // Re-reads the field definitions each time the journal opens, so a changed table is checked by
    // its new column types.
    eingabe_ = BuchungsEingabe(local_, TabelleBuchungen);
    auto* delegate = qobject_cast<TDBBGridDelegate*>(view_->grid()->itemDelegate());
    // With any other delegate, direct edits are not checked at all.
    if (!delegate)
        return;
    delegate->setValidator([this](const QString& feld, const QString& titel, const QString& text) {
        return eingabe_.pruefen(feld, titel, text);
    });
    delegate->setEditorChoice([this](const QString& feld, int* maxLength) {
        *maxLength = eingabe_.laenge(feld);
        switch (eingabe_.art(feld)) {
        case BuchungsEingabe::Art::Datum:
            return TDBBGridDelegate::Editor::Date;
        case BuchungsEingabe::Art::Betrag:
            return TDBBGridDelegate::Editor::Amount;
        case BuchungsEingabe::Art::Ganzzahl:
            return TDBBGridDelegate::Editor::Digits;
        default:
            return TDBBGridDelegate::Editor::Default;
        }
    });
    // Refused edits are shown as warnings through whichever feedback is current.
    delegate->setRefusalHandler([this](const QString& message) { feedback_->message(message, MessageKind::Warning); });
}

void TFM_Buchung::Action_GrifCFG()
{
    DBGridDesigner1->TabellenEditor(this);
}

void TFM_Buchung::loadLayout(const QString& config)
{
    DBGridDesigner1->SetCfg(config);
}

bool TFM_Buchung::Action_Open()
{
    if (local_.isOpen())
        registerUnicodeUpper(local_);
    // The result only reports whether the statement ran. Editing is set up again in any case, and
    // a search result that is shown stays in view.
    const bool ok = journal_->setSource(local_, journalStatement, keyField);
    setUpEditing();
    if (!searchShown())
        showModel(journal_);
    return ok;
}

void TFM_Buchung::Action_Close()
{
    // Leaves any search first, so the view is back on the journal before the journal's source is
    // dropped.
    SpeedButton2Click();
    journal_->setSource(QSqlDatabase(), QString(), keyField);
}

void TFM_Buchung::refresh()
{
    // A shown search result is not re-read here; it stays as it was found.
    if (searchShown())
        return;
    view_->refresh();
}

void TFM_Buchung::SP_SucheClick()
{
    const QString sql = TFM_BuchungLogic::SuchStatement(suchFeld_->text());
    // An empty statement from SuchStatement returns to the journal instead of running a search.
    if (sql.isEmpty()) {
        SpeedButton2Click();
        return;
    }
    sucheZeigen(sql);
}

void TFM_Buchung::nurBuchungen(const QList<qint64>& buchNrn)
{
    // Example: {5, 9} gives "... IN (5,9)". An empty list gives "IN (NULL)", which matches no row,
    // so an empty result is shown instead of a statement error.
    QStringList nummern;
    for (const qint64 nr : buchNrn)
        nummern << QString::number(nr);
    // Whole numbers only: the list goes into the statement as it stands.
    sucheZeigen(QStringLiteral("SELECT * FROM Buchungen WHERE BuchNr IN (%1)")
                    .arg(nummern.isEmpty() ? QStringLiteral("NULL") : nummern.join(QLatin1Char(','))));
}

void TFM_Buchung::sucheZeigen(const QString& sql)
{
    auto* result = newModel(this);
    // One pass over the journal for the condition; the pages then follow by key range.
    if (!result->setSource(local_, sql, keyField, SqlPageModel::Reading::KeysFirst)) {
        // A statement that cannot run leaves the view as it was.
        delete result;
        return;
    }
    // The new model is shown before the old one is deleted, so the view never holds a deleted
    // model.
    SqlPageModel* old = search_;
    search_ = result;
    showModel(search_);
    delete old;
    suchansichtAus_->show();
    // The edit switch is hidden while a search result is shown, since editing and inserting apply
    // only to the journal.
    listenedit_->hide();
}

void TFM_Buchung::SpeedButton2Click()
{
    suchFeld_->clear();
    // Same order as in sucheZeigen: the journal is shown before the search model is deleted.
    if (search_) {
        showModel(journal_);
        delete search_;
        search_ = nullptr;
    }
    suchansichtAus_->hide();
    listenedit_->show();
}

bool TFM_Buchung::searchShown() const
{
    return search_ != nullptr;
}

void TFM_Buchung::SP_ListeneditClick()
{
    // The edit flag lives on the journal model, so it is kept through a search and comes back with
    // the journal.
    journal_->setEditable(!journal_->isEditable());
    applyEditState();
}

bool TFM_Buchung::listEditable() const
{
    return journal_->isEditable();
}

void TFM_Buchung::applyEditState()
{
    const bool on = journal_->isEditable();
    // Flat means editing on; pressed and the label beside it say so plainly.
    listenedit_->setFlat(on);
    listenedit_->setChecked(on);
    editState_->setText(on ? QStringLiteral("Direkte Eingabe: EIN") : QStringLiteral("Direkte Eingabe: aus"));
    editState_->setStyleSheet(on ? QStringLiteral("QLabel { background: #B00020; color: white; font-weight: bold; }")
                                 : QStringLiteral("QLabel { color: #404040; }"));
    TDBBGrid* grid = view_->grid();
    grid->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    // Editing selects single cells; reading selects whole rows.
    grid->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The classic grid's colour: window while editing, info background while not.
    DBBGrid1->SetColorL(GridColor::system(on ? GridColor::Window : GridColor::InfoBk));
    navInsert_->setEnabled(on);
}

void TFM_Buchung::insertBooking()
{
    // Refused while editing is off or a search result is shown, so new rows are only added in the
    // journal view.
    if (!journal_->isEditable() || searchShown())
        return;
    QSqlQuery insert(local_);
    // A new booking gets today's date, Export 0, and Qem_Programm and Aktiv_Mandant from the
    // settings; the other columns keep their defaults.
    insert.prepare(QStringLiteral("INSERT INTO Buchungen (Datum, Export, PrgNr, Mandant) VALUES (?, 0, ?, ?)"));
    insert.addBindValue(QDate::currentDate());
    insert.addBindValue(einstellungen().Qem_Programm);
    insert.addBindValue(einstellungen().Aktiv_Mandant);
    if (!insert.exec()) {
        feedback_->message(Datenbankfehler(insert.lastError()).meldung(QStringLiteral("Die Buchung konnte nicht angelegt werden.")),
                           MessageKind::Error);
        return;
    }
    // The model is re-read before the jump, so its row count already includes the new row.
    journal_->refresh();
    showModel(journal_);
    setCurrentRow(journal_->rowCount() - 1);
}

bool TFM_Buchung::deleteCurrent()
{
    const QVariant key = view_->currentKey();
    // Without a current row nothing is asked or deleted; the question is asked only after that
    // check.
    if (!key.isValid() || !feedback_->ask(frageDatensatzLoeschen, true))
        return false;
    const bool deleted = logic_->Loeschen(key.toLongLong());
    // The view is re-read only when the logic deleted the row, so a refused delete keeps the
    // current position.
    if (deleted)
        view_->refresh();
    return deleted;
}

int TFM_Buchung::Action_DeleteExport()
{
    const int deleted = logic_->Action_DeleteExport();
    // The view is re-read only when at least one exported booking was removed.
    if (deleted > 0)
        view_->refresh();
    return deleted;
}

SqlPageModel* TFM_Buchung::currentModel() const
{
    return search_ ? search_ : journal_;
}

GridColumns TFM_Buchung::columns() const
{
    return view_->columns();
}

int TFM_Buchung::currentRow() const
{
    const int row = view_->currentRow();
    // When the view has no current row, row 0 is reported if the model has rows, and -1 if it is
    // empty.
    return row >= 0 ? row : (currentModel()->rowCount() > 0 ? 0 : -1);
}

void TFM_Buchung::setCurrentRow(int row)
{
    SqlPageModel* model = currentModel();
    if (model->rowCount() == 0 || row < 0)
        return;
    // Example: with ten rows, row 15 gives row 9. Negative rows and empty models are ignored.
    view_->setCurrentRow(std::min(row, model->rowCount() - 1));
}

QSqlRecord TFM_Buchung::currentRecord() const
{
    return view_->currentRecord();
}

std::unique_ptr<OfficeTable> TFM_Buchung::officeTable() const
{
    // Only the visible columns, in the view's order, over whichever model is shown now, so a
    // search result is exported while one is shown. The returned table refers to that model.
    return std::make_unique<GridTable>(*currentModel(), view_->columns().visibleOnly());
}
