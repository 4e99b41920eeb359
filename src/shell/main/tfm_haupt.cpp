/*
 * Builds the main window around a Programmstart. The constructor creates the connection, the wait
 * and message windows, the feedback, the actions, the menu and the navigation bar, and leaves an
 * empty area for the journal. The first show queues FormShow, which runs the local start and then
 * the merchandise-management start and places the journal view. In an unattended start, FormShow
 * also runs the command line's steps and closes the window three seconds later. Closing goes
 * through closeEvent, which asks only in normal use; startBeenden ends the start and closes the
 * connection once, whether reached from closing or from the destructor.
 */
#include "shell/main/tfm_haupt.h"

#include "dataaccess/tqemconnection.h"
#include "shell/main/areaentries.h"
#include "shell/main/tfehler.h"
#include "shell/main/twarten.h"
#include "shell/main/widgetfeedback.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#ifndef FIBU_VERSION
// Without a build-supplied FIBU_VERSION, the caption shows 1.0.
#define FIBU_VERSION "1.0"
#endif

QString Programmversion()
{
    return QStringLiteral(FIBU_VERSION);
}

// Delegates with default options: a default-constructed command line, the areas' standard steps
// and the window's own feedback.
TFM_Haupt::TFM_Haupt() : TFM_Haupt(Optionen{}) {}

TFM_Haupt::TFM_Haupt(Optionen optionen, QWidget* parent)
    : QMainWindow(parent),
      QemTorvikConn_(std::make_unique<TQemConnection>()),
      warten_(new TWarten(this)),
      fehler_(new TFehler(this)),
      Timer_Programmend_(new QTimer(this))
{
    setObjectName(QStringLiteral("FM_Haupt"));
    setWindowTitle(QStringLiteral("Fibu Schnittstelle"));
    QemTorvikConn_->LoginPrompt = false;
    QemTorvikConn_->CommandTimeout = 30000;
    // A feedback passed in the options is used without being owned. Otherwise the window creates a
    // WidgetFeedback and keeps it in eigenesFeedback_, and FormShow calls finish on it.
    if (optionen.feedback) {
        feedback_ = optionen.feedback;
    } else {
        eigenesFeedback_ = std::make_unique<WidgetFeedback>(this);
        feedback_ = eigenesFeedback_.get();
    }
    // FormCreate: PfadeSetzen.
    start_ = std::make_unique<Programmstart>(optionen.kommandozeile, *feedback_,
                                             std::move(optionen.schritte));

    Timer_Programmend_->setObjectName(QStringLiteral("Timer_Programmend"));
    // This single shot is started only at the end of an unattended FormShow; it closes the window,
    // and with tag 1 closeEvent asks no question.
    Timer_Programmend_->setInterval(3000);
    Timer_Programmend_->setSingleShot(true);
    connect(Timer_Programmend_, &QTimer::timeout, this, &QWidget::close);

    aktionenAnlegen();
    menueAnlegen();

    auto* mitte = new QWidget(this);
    auto* layout = new QHBoxLayout(mitte);
    layout->setContentsMargins(0, 0, 0, 0);
    // The navigation bar keeps its fixed width on the left; the journal area gets stretch 1 and so
    // all the remaining width.
    layout->addWidget(navigationAnlegen());
    journalBereich_ = new QVBoxLayout;
    layout->addLayout(journalBereich_, 1);
    setCentralWidget(mitte);
    // statusBar() creates the status bar now, so it exists before statusMelden first writes to it.
    statusBar();
    resize(1280, 760);
}

// The local database and the settings go before the connection does.
TFM_Haupt::~TFM_Haupt()
{
    startBeenden();
}

int TFM_Haupt::ergebnis() const
{
    // Exit status 0 needs all three: no step marked a failure in the start, the database was
    // reached (tag not -99), and the local start did not end the program. Example: in an
    // unattended run whose export failed, fehlerfrei is false, so the result is 1.
    return start_->fehlerfrei() && tag_ != -99 && !startAbgebrochen_ ? 0 : 1;
}

QAction* TFM_Haupt::aktion(const char* name, const QString& text, const QString& hinweis,
                           void (TFM_Haupt::*wirkung)())
{
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    // Without a hint, the tooltip is the text without its accelerator ampersands, so "&Beenden"
    // becomes "Beenden"; the status tip stays the hint, which is then empty.
    a->setToolTip(hinweis.isEmpty() ? QString(text).remove(QLatin1Char('&')) : hinweis);
    a->setStatusTip(hinweis);
    connect(a, &QAction::triggered, this, wirkung);
    return a;
}

// Creates every action before menueAnlegen and navigationAnlegen, which share these QAction
// objects, so a menu entry and its navigation button trigger the same handler.
void TFM_Haupt::aktionenAnlegen()
{
    Action_Ende = aktion("Action_Ende", QStringLiteral("&Beenden"),
                         QStringLiteral("beendet das Programm"), &TFM_Haupt::Action_EndeExecute);
    Action_WaWiChange = aktion("Action_WaWiChange", QStringLiteral("Warenwirtschaft &auswählen"),
                               {}, &TFM_Haupt::Action_WaWiChangeExecute);
    Action_BuchungenVHolen = aktion("Action_BuchungenVHolen", QStringLiteral("Erlöse &einlesen"),
                                    QStringLiteral("einlesen der Verkaufszahlen (Erlöse)"),
                                    &TFM_Haupt::Action_BuchungenVHolenExecute);
    Action_BuchungenEHolen = aktion("Action_BuchungenEHolen",
                                    QStringLiteral("Eingangsrechnungen &einlesen"),
                                    QStringLiteral("einlesen der Einkaufszahlen (Kosten)"),
                                    &TFM_Haupt::Action_BuchungenEHolenExecute);
    Action_KassenbuchHolen = aktion("Action_KassenbuchHolen", QStringLiteral("Kassenbuch &einlesen"),
                                    QStringLiteral("einlesen des Kassenbuchs"),
                                    &TFM_Haupt::Action_KassenbuchHolenExecute);
    Action_MwStEin = aktion("Action_MwStEin", QStringLiteral("MwSt-Einstellungen"), {},
                            &TFM_Haupt::Action_MwStEinExecute);
    Action_Tans = aktion("Action_Tans", QStringLiteral("Lieferschwellen Translator"),
                         QStringLiteral("Ersetzte Konten, wenn Lieferschwellen aktiv sind"),
                         &TFM_Haupt::Action_TansExecute);
    Action_Kostenstelle = aktion("Action_Kostenstelle", QStringLiteral("Kostenstelle einstellen"),
                                 QStringLiteral("eine feste Kostenstelle "),
                                 &TFM_Haupt::Action_KostenstelleExecute);
    Action_DateVAusgabe = aktion("Action_DateVAusgabe", QStringLiteral("DateV-Ausgabe"), {},
                                 &TFM_Haupt::Action_DateVAusgabeExecute);
    Action_ASCExport = aktion("Action_ASCExport", QStringLiteral("ASCII Export"), {},
                              &TFM_Haupt::Action_ASCExportExecute);
    Action_Exportprotokoll = aktion("Action_Exportprotokoll", QStringLiteral("Exportprotokoll"),
                                    QStringLiteral("die bisherigen DATEV-Exporte, ihre Dateien und Buchungen"),
                                    &TFM_Haupt::Action_ExportprotokollExecute);
    Action_ExcelExport = aktion("Action_ExcelExport", QStringLiteral("Excelexport"),
                                QStringLiteral("Export zu Excel"), &TFM_Haupt::Action_ExcelExportExecute);
    Action_WordExport = aktion("Action_WordExport", QStringLiteral("Wordexport"),
                               QStringLiteral("Export zu Word"), &TFM_Haupt::Action_WordExportExecute);
    Action_Help = aktion("Action_Help", QStringLiteral("Hilfe"), QStringLiteral("Programmhilfe"),
                         &TFM_Haupt::Action_HelpExecute);
}

void TFM_Haupt::menueAnlegen()
{
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    QMenu* einstellungenMenue = datei->addMenu(QStringLiteral("Einstellungen"));
    einstellungenMenue->addAction(Action_WaWiChange);
    einstellungenMenue->addSeparator();
    einstellungenMenue->addAction(Action_MwStEin);
    einstellungenMenue->addSeparator();
    einstellungenMenue->addAction(Action_Kostenstelle);
    einstellungenMenue->addSeparator();
    einstellungenMenue->addAction(Action_Tans);
    datei->addSeparator();
    datei->addAction(Action_Ende);

    QMenu* eingabe = menuBar()->addMenu(QStringLiteral("&Eingabe (Import)"));
    eingabe->addAction(Action_BuchungenVHolen);
    eingabe->addSeparator();
    eingabe->addAction(Action_BuchungenEHolen);
    eingabe->addSeparator();
    eingabe->addAction(Action_KassenbuchHolen);

    QMenu* ausgabe = menuBar()->addMenu(QStringLiteral("&Ausgabe (Export)"));
    ausgabe->addAction(Action_DateVAusgabe);
    ausgabe->addSeparator();
    ausgabe->addAction(Action_ExcelExport);
    ausgabe->addAction(Action_WordExport);
    ausgabe->addAction(Action_ASCExport);
    ausgabe->addAction(Action_Exportprotokoll);

    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    hilfe->addAction(Action_Help);
    hilfe->addAction(QStringLiteral("Abfrage (WAWI)"), this, &TFM_Haupt::AbfrageWaWi);
    hilfe->addAction(QStringLiteral("Abfrage (DateV)"), this, &TFM_Haupt::AbfrageDateV);
}

QWidget* TFM_Haupt::navigationAnlegen()
{
    navigation_ = new QToolBox(this);
    navigation_->setObjectName(QStringLiteral("Navigation"));
    navigation_->setFixedWidth(210);
    // Each panel becomes one toolbox page with a text-only, full-width button per action and a
    // stretch below them; it returns the page's index.
    auto panel = [this](const QString& titel, std::initializer_list<QAction*> aktionen) {
        auto* seite = new QWidget(navigation_);
        auto* layout = new QVBoxLayout(seite);
        for (QAction* a : aktionen) {
            auto* knopf = new QToolButton(seite);
            knopf->setDefaultAction(a);
            knopf->setToolButtonStyle(Qt::ToolButtonTextOnly);
            knopf->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            layout->addWidget(knopf);
        }
        layout->addStretch();
        return navigation_->addItem(seite, titel);
    };
    panel(QStringLiteral("Einstellungen"), {Action_Kostenstelle, Action_MwStEin, Action_WaWiChange});
    panel(QStringLiteral("Export"),
          {Action_DateVAusgabe, Action_ExcelExport, Action_WordExport, Action_ASCExport, Action_Exportprotokoll});
    // The Import page is added last and made the current page through the index the panel returns,
    // so the window opens at the import actions.
    navigation_->setCurrentIndex(panel(QStringLiteral("Import"),
                                       {Action_KassenbuchHolen, Action_BuchungenEHolen,
                                        Action_BuchungenVHolen}));
    return navigation_;
}

void TFM_Haupt::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // FormShow runs only on the first show; later shows just pass the event on.
    if (formShowGelaufen_)
        return;
    formShowGelaufen_ = true;
    // After the window is on screen, so the wait window and the messages have it as owner.
    QMetaObject::invokeMethod(this, &TFM_Haupt::FormShow, Qt::QueuedConnection);
}

void TFM_Haupt::FormShow()
{
    setWindowTitle(QStringLiteral("Qem-DateV Schnittstelle 2018 ") + Programmversion()
                   + QStringLiteral(" SQL-Connect"));
    const bool lokal = start_->lokalStarten();
    // finish is called on the window's own feedback whether or not the local start succeeded, and
    // before any close.
    if (eigenesFeedback_)
        eigenesFeedback_->finish();
    if (!lokal) {
        // startAbgebrochen_ lets closing skip the question and makes ergebnis 1; gestartet is
        // still emitted for the closing window.
        startAbgebrochen_ = true;
        emit gestartet();
        close();
        return;
    }
    if (!start_->warenwirtschaftStarten(*QemTorvikConn_)) {
        // Tag -99 means closing asks nothing and ergebnis returns 1; no journal is created, so
        // journal_ stays null for the later handlers.
        tag_ = -99;
        emit gestartet();
        close();
        return;
    }
    // The journal view is created only after both starts succeeded, and goes into the area the
    // constructor reserved.
    journal_ = shell::createJournalView(this, *QemTorvikConn_);
    journal_->setObjectName(QStringLiteral("Journal"));
    journalBereich_->addWidget(journal_);
    journal_->show();
    gestartet_ = true;

    if (start_->kommandozeile().unbeaufsichtigt()) {
        // Tag 1 suppresses the close question; failed steps are recorded in fehlerfrei rather than
        // read here, the journal is reread to show their bookings, and the timer closes the
        // window.
        tag_ = 1;
        start_->unbeaufsichtigtAusfuehren(*QemTorvikConn_);
        journalNeuLesen();
        Timer_Programmend_->start();
    }
    emit gestartet();
}

bool TFM_Haupt::FormCloseQuery()
{
    // A tag other than 0 (unattended or -99), or an ended start, closes without asking.
    if (tag_ != 0 || startAbgebrochen_)
        return true;
    QMessageBox frage(QMessageBox::Question, windowTitle(),
                      QStringLiteral("Möchten Sie das Programm beenden?"),
                      QMessageBox::Ok | QMessageBox::Cancel, this);
    frage.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    frage.setDefaultButton(QMessageBox::Ok);
    return frage.exec() == QMessageBox::Ok;
}

void TFM_Haupt::startBeenden()
{
    // This guard ends the start and closes the connection once, although both FormClose and the
    // destructor call here; once it is set, closeEvent no longer asks.
    if (geschlossen_)
        return;
    geschlossen_ = true;
    start_->beenden();
    QemTorvikConn_->Close();
}

// EinstellungenSpeichern, journal closed, databases disconnected.
void TFM_Haupt::FormClose()
{
    // Stops a pending unattended close so it does not fire after this close.
    Timer_Programmend_->stop();
    warten_->hide();
    fehler_->hide();
    if (journal_) {
        journal_->hide();
        // The journal is deleted later through the event loop, and journal_ is set to null at
        // once, so the refresh and export handlers do nothing from here on.
        journal_->deleteLater();
        journal_ = nullptr;
    }
    startBeenden();
}

void TFM_Haupt::closeEvent(QCloseEvent* event)
{
    // Once closed, later close events are accepted without asking; a refused question keeps the
    // window open.
    if (!geschlossen_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TFM_Haupt::journalNeuLesen()
{
    if (journal_)
        shell::refreshJournalView(journal_);
}

void TFM_Haupt::Action_EndeExecute() { close(); }

// After an import or export the status bar says what was done, until the next one.
void TFM_Haupt::statusMelden(const QString& text)
{
    // An empty summary leaves the previous status text in place.
    if (!text.isEmpty())
        statusBar()->showMessage(text);
}
void TFM_Haupt::Action_WaWiChangeExecute() { shell::showWaWiDialog(this, *QemTorvikConn_); }

void TFM_Haupt::Action_BuchungenVHolenExecute()
{
    // The revenue import opens the import dialog with 0 and the incoming-invoice import with 2;
    // the returned summary goes to the status bar, and the journal is reread in either case.
    statusMelden(shell::showImportDialog(this, *QemTorvikConn_, 0));
    journalNeuLesen();
}

void TFM_Haupt::Action_BuchungenEHolenExecute()
{
    statusMelden(shell::showImportDialog(this, *QemTorvikConn_, 2));
    journalNeuLesen();
}

void TFM_Haupt::Action_KassenbuchHolenExecute()
{
    // The cash-book import returns no summary; only the journal is reread.
    shell::showCashBookImport(this, *QemTorvikConn_);
    journalNeuLesen();
}

void TFM_Haupt::Action_MwStEinExecute() { shell::showMwStEinDialog(this); }
void TFM_Haupt::Action_TansExecute() { shell::showTranslatorDialog(this, *QemTorvikConn_); }
void TFM_Haupt::Action_KostenstelleExecute() { shell::showKostenstelleDialog(this); }

void TFM_Haupt::Action_DateVAusgabeExecute()
{
    // The export dialog opens with page 1 here and with page 0 for the ASCII export.
    exportDialogZeigen(1);
}

// The dialog also offers its DATEV page, whose export marks bookings: show the marks afterwards.
void TFM_Haupt::Action_ASCExportExecute()
{
    exportDialogZeigen(0);
}

// After a DATEV export refused for bookings that break the format's rules, the journal shows
// just those bookings, so they can be corrected.
void TFM_Haupt::exportDialogZeigen(int seite)
{
    const shell::ExportDialogErgebnis ergebnis = shell::showExportDialog(this, *QemTorvikConn_, seite);
    statusMelden(ergebnis.zusammenfassung);
    const QList<qint64>& verstoesse = ergebnis.verstoesse;
    // The journal is reread first and only then narrowed to the violating bookings; with no
    // violations or no journal it just shows the reread.
    journalNeuLesen();
    if (!verstoesse.isEmpty() && journal_)
        shell::showJournalBookings(journal_, verstoesse);
}

void TFM_Haupt::Action_ExportprotokollExecute()
{
    const QList<qint64> buchungen = shell::showExportProtocol(this);
    // The protocol's chosen bookings narrow the journal without a reread; an empty list leaves it
    // as it is.
    if (!buchungen.isEmpty() && journal_)
        shell::showJournalBookings(journal_, buchungen);
}

void TFM_Haupt::Action_ExcelExportExecute()
{
    // The Excel and Word exports work on the journal view, so they do nothing when the start
    // failed and no journal exists.
    if (journal_)
        shell::exportJournalToExcel(journal_);
}

void TFM_Haupt::Action_WordExportExecute()
{
    if (journal_)
        shell::exportJournalToWord(journal_);
}

void TFM_Haupt::Action_HelpExecute() { shell::showHelp(this); }
// The WAWI query gets the journal, which may be null; the DateV query needs only the window.
void TFM_Haupt::AbfrageWaWi() { shell::showWaWiQuery(this, *QemTorvikConn_, journal_); }
void TFM_Haupt::AbfrageDateV() { shell::showLocalQuery(this); }
