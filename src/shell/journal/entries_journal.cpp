/*
 * Connects the main window to the journal view. createJournalView builds the TFM_Buchung with its
 * merchandise logic and grid layout. Every other journal function takes the view as a plain
 * QWidget and does nothing when it is not a TFM_Buchung. The file also opens the Kostenstelle
 * dialog, which is modal and lives on the stack. It opens the TFM_SQL and TFM_BDESQL windows and
 * the help window too; these are non-modal and delete themselves when closed.
 */
#include "shell/main/areaentries.h"

#include "grid/sqlpagemodel.h"
#include "shell/journal/officeexport.h"
#include "export/officetable.h"
#include "shell/journal/tfm_buchung.h"
#include "shell/journal/tfm_buchungwawi.h"
#include "shell/dialogs/tfm_bdesql.h"
#include "shell/dialogs/tfm_kostenstelle.h"
#include "shell/dialogs/tfm_sql.h"
#include "store/einstellungen.h"
#include "store/lokaledatenbank.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

QString helpIndex()
{
    // ProgrammPfad wins when it is set; otherwise help/index.html is looked up beside the
    // executable.
    QString dir = einstellungen().ProgrammPfad;
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return QDir(dir).filePath(QStringLiteral("help/index.html"));
}

TFM_Buchung* journalOf(QWidget* journalView)
{
    return qobject_cast<TFM_Buchung*>(journalView);
}

}  // namespace

QWidget* createJournalView(QWidget* parent, TQemConnection& connection)
{
    auto* view = new TFM_Buchung(LokaleDatenbank(), parent);
    view->setWaWi(std::make_unique<TFM_BuchungWaWi>(connection));
    // The journal is read only when the local database is already open; otherwise it stays unread
    // until Action_Open runs.
    if (LokaleDatenbank().isOpen())
        view->Action_Open();
    // The journal's grid layout; a missing or unreadable file keeps the design-time columns.
    if (!einstellungen().DatenPfad.isEmpty())
        view->loadLayout(QDir(einstellungen().DatenPfad).filePath(QStringLiteral("Buch.tei")));
    return view;
}

void refreshJournalView(QWidget* journalView)
{
    if (TFM_Buchung* view = journalOf(journalView)) {
        // A model with no statement has never been given its source, so it is opened rather than
        // refreshed.
        if (view->journalModel()->statement().isEmpty())
            view->Action_Open();
        else
            view->refresh();
    }
}

void showJournalBookings(QWidget* journalView, const QList<qint64>& buchNrn)
{
    if (TFM_Buchung* view = journalOf(journalView))
        view->nurBuchungen(buchNrn);
}

void exportJournalToExcel(QWidget* journalView)
{
    if (TFM_Buchung* view = journalOf(journalView)) {
        OfficeExport office(view->feedback());
        // The table from officeTable is a temporary that lives until the end of this statement, so
        // it stays valid for the whole export.
        office.GridNachExcel(*view->officeTable(), QStringLiteral("Primanota"));
    }
}

void exportJournalToWord(QWidget* journalView)
{
    if (TFM_Buchung* view = journalOf(journalView)) {
        OfficeExport office(view->feedback());
        office.GridNachWord(*view->officeTable());
    }
}

void showKostenstelleDialog(QWidget* parent)
{
    TFM_Kostenstelle dialog(parent);
    dialog.exec();
}

void showWaWiQuery(QWidget* parent, TQemConnection& connection, QWidget* journalView)
{
    // journalOf yields nullptr when journalView is not a TFM_Buchung, and the window receives that
    // value as it is.
    auto* window = new TFM_SQL(connection, journalOf(journalView), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void showLocalQuery(QWidget* parent)
{
    auto* window = new TFM_BDESQL(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void showHelp(QWidget* parent)
{
    // A top-level window owned by parent that deletes itself when it is closed.
    auto* window = new QWidget(parent, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Hilfe - Fibu Schnittstelle"));
    window->resize(760, 600);
    auto* layout = new QVBoxLayout(window);
    auto* browser = new QTextBrowser(window);
    browser->setOpenExternalLinks(true);
    const QString index = helpIndex();
    if (QFileInfo::exists(index)) {
        // The search path lets relative links and images in the help pages resolve against the
        // help folder.
        browser->setSearchPaths({QFileInfo(index).absolutePath()});
        browser->setSource(QUrl::fromLocalFile(index));
    } else {
        // The path is escaped because it is placed inside HTML.
        browser->setHtml(QStringLiteral("<p>Die Hilfe wurde nicht gefunden: %1</p>")
                             .arg(QDir::toNativeSeparators(index).toHtmlEscaped()));
    }
    layout->addWidget(browser);
    window->show();
}


}  // namespace shell
