/*
 * Shared base of the query windows: a statement editor, a start button, a navigator toolbar and a
 * grid that shows a TQemQuery through a DataSetModel. The query runs on the passed connection or
 * on the owned one, and its Before-hooks throw EAbort so the result stays read-only. Button1Click
 * checks the text with leseabfrageFehler, then closes the query, sets the SQL, calls the virtual
 * bindParameters, opens and sizes the columns. Errors go to feedback_, which defaults to the
 * window's own message boxes. The destructor detaches the model before closing the query.
 */
#include "shell/dialogs/tfm_sqlfenster.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "dataaccess/leseabfrage.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemquery.h"
#include "grid/datasetmodel.h"
#include "grid/tdbbgrid.h"
#include "shell/journal/tfm_buchungboxen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

TFM_SqlFenster::TFM_SqlFenster(const QString& caption, const QString& initialStatement,
                               TQemConnection* connection, std::unique_ptr<TQemConnection> ownConnection,
                               bool fullNavigator, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ownConnection_(std::move(ownConnection)),
      query_(std::make_unique<TQemQuery>()),
      boxes_(std::make_unique<TFM_BuchungBoxen>(this))
{
    // Until setFeedback is called, messages go to the window's own TFM_BuchungBoxen; boxes_ is
    // kept so that setFeedback(nullptr) can fall back to it.
    feedback_ = boxes_.get();
    setWindowTitle(caption);
    resize(820, 520);
    query_->SetName(QStringLiteral("Query1"));
    // A non-null shared connection wins; otherwise ownConnection_ is used, which is already filled
    // because it is declared, and so initialised, before query_.
    query_->SetConnection(connection ? connection : ownConnection_.get());
    // The result is for reading only: every change is refused before it starts.
    auto refuse = [](TQemDataSet&) { throw EAbort(); };
    query_->BeforeInsert = refuse;
    query_->BeforeEdit = refuse;
    query_->BeforeDelete = refuse;

    auto* layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setPlainText(initialStatement);
    memo_->setMaximumHeight(120);
    layout->addWidget(memo_);
    auto* row = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("Abfrage starten"), this);
    start_->setObjectName(QStringLiteral("Button1"));
    row->addWidget(start_);
    navigator_ = new QToolBar(this);
    row->addWidget(navigator_);
    row->addStretch(1);
    layout->addLayout(row);
    model_ = new DataSetModel(this);
    model_->setDataSet(query_.get());
    grid_ = new TDBBGrid(this);
    grid_->setObjectName(QStringLiteral("DBBGrid1"));
    grid_->setModel(model_);
    // "Daten vom Server nachladen": no row limit, the query reads all rows again.
    grid_->setReload([this] {
        // A closed query has nothing to reload, so the grid's reload does nothing then.
        if (!query_->Active())
            return;
        query_->RefreshServerType();
        query_->SetMaxRecords(-1);
    });
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get a fixed height of the font height plus 6 pixels, so they do not grow with their
    // content.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    // Column widths from the first rows only: a result can be long.
    grid_->horizontalHeader()->setResizeContentsPrecision(100);
    layout->addWidget(grid_, 1);
    buildNavigator(fullNavigator);
    connect(start_, &QPushButton::clicked, this, &TFM_SqlFenster::Button1Click);
}

TFM_SqlFenster::~TFM_SqlFenster()
{
    // The model is detached first, so it no longer refers to the dataset while the query closes
    // and is destroyed.
    model_->setDataSet(nullptr);
    query_->Close();
}

void TFM_SqlFenster::setFeedback(Feedback* feedback)
{
    // A nullptr restores the built-in message boxes, so feedback_ is never null.
    feedback_ = feedback ? feedback : boxes_.get();
}

void TFM_SqlFenster::buildNavigator(bool full)
{
    QStyle* st = style();
    auto add = [this, st](QStyle::StandardPixmap icon, const QString& hint) {
        QAction* a = navigator_->addAction(st->standardIcon(icon), hint);
        a->setToolTip(hint);
        return a;
    };
    connect(add(QStyle::SP_MediaSkipBackward, QStringLiteral("Erster Datensatz")), &QAction::triggered, this,
            [this] { moveTo(0); });
    // Previous and next step from the current row; moveTo clamps, so "previous" on row 0 stays on
    // row 0, and with no current index (row -1) "next" goes to row 0.
    connect(add(QStyle::SP_MediaSeekBackward, QStringLiteral("Vorheriger Datensatz")), &QAction::triggered, this,
            [this] { moveTo(grid_->currentIndex().row() - 1); });
    connect(add(QStyle::SP_MediaSeekForward, QStringLiteral("Nächster Datensatz")), &QAction::triggered, this,
            [this] { moveTo(grid_->currentIndex().row() + 1); });
    connect(add(QStyle::SP_MediaSkipForward, QStringLiteral("Letzter Datensatz")), &QAction::triggered, this,
            [this] { moveTo(model_->rowCount() - 1); });
    // The short navigator ends after the four movement buttons; only the full one adds the
    // disabled editing buttons and a refresh.
    if (!full)
        return;
    // The editing buttons of the full navigator stay disabled: the result is read-only.
    for (auto [icon, hint] : {std::pair{QStyle::SP_FileDialogNewFolder, "Datensatz einfügen"},
                              std::pair{QStyle::SP_TrashIcon, "Datensatz löschen"},
                              std::pair{QStyle::SP_FileDialogDetailedView, "Datensatz bearbeiten"},
                              std::pair{QStyle::SP_DialogApplyButton, "Bearbeitung speichern"},
                              std::pair{QStyle::SP_DialogCancelButton, "Bearbeitung abbrechen"}})
        add(icon, QString::fromUtf8(hint))->setEnabled(false);
    // Refresh reruns the whole statement through Button1Click, including the read-only check and
    // the parameter binding.
    connect(add(QStyle::SP_BrowserReload, QStringLiteral("Daten aktualisieren")), &QAction::triggered, this,
            &TFM_SqlFenster::Button1Click);
}

void TFM_SqlFenster::moveTo(int row)
{
    // An empty result has no row to select; this also keeps std::clamp from getting an upper bound
    // of -1, below its lower bound of 0.
    if (model_->rowCount() == 0)
        return;
    row = std::clamp(row, 0, model_->rowCount() - 1);
    // The current column is kept when there is one; with no current index, column() is -1 and
    // column 0 is used.
    const QModelIndex index = model_->index(row, std::max(0, grid_->currentIndex().column()));
    // Rows together with ClearAndSelect select the whole row, in line with the grid's single-row
    // selection.
    grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(index);
}

// Columns as wide as their title and the first rows need, within bounds: a long memo would
// push every other column out of sight.
void TFM_SqlFenster::fitColumns()
{
    grid_->resizeColumnsToContents();
    // For example, a memo column measured at 900 pixels is cut to 300, and a one-character column
    // of 12 is widened to 40.
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumnWidth(c, std::clamp(grid_->columnWidth(c), 40, 300));
}

bool TFM_SqlFenster::Button1Click()
{
    // Checked before anything is sent: a changing statement cannot be taken back afterwards.
    const QString abgelehnt = leseabfrageFehler(memo_->toPlainText());
    if (!abgelehnt.isEmpty()) {
        feedback_->message(MeldungFehlerhaft + abgelehnt, MessageKind::Error);
        return false;
    }
    try {
        // The query is closed before the new SQL is set; bindParameters runs after SetSQL so that
        // it sees the parameters of the new statement.
        query_->Close();
        query_->SetSQL(memo_->toPlainText());
        bindParameters();
        query_->Open();
        fitColumns();
        // Only a non-empty result gets a current row.
        if (model_->rowCount() > 0)
            moveTo(0);
        return true;
    } catch (const EQemDatabaseError& error) {
        // Each caught failure closes the query, which leaves the grid empty, and ends with false.
        // An EQemDatabaseError shows its own message and any other std::exception its what() text;
        // exceptions of other types are not caught here.
        query_->Close();
        feedback_->message(MeldungFehlerhaft + error.message(), MessageKind::Error);
    } catch (const std::exception& error) {
        query_->Close();
        feedback_->message(MeldungFehlerhaft + QString::fromUtf8(error.what()), MessageKind::Error);
    }
    return false;
}
