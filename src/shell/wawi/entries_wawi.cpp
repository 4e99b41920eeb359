/*
 * Provides the two entry points of the merchandise-management area: startWaWi connects at program
 * start through WaWiAuswahl, and showWaWiDialog opens the product and client dialog. Both share
 * one client table, kept as a named child of the connection and created on first use. The build
 * decides between the table class and a query of the same rows.
 */
#include "shell/main/areaentries.h"

#include "dataaccess/tqemconnection.h"
#if __has_include("dataaccess/tqemtable.h")
#include "dataaccess/tqemtable.h"
using MandantTabelle = TQemTable;
#else
// Until the table class is built, the client table is read by a query of the same rows.
#include "dataaccess/tqemquery.h"
using MandantTabelle = TQemQuery;
#endif
#include "dataaccess/wawiauswahl.h"
#include "shell/main/kommandozeile.h"
#include "shell/wawi/tfm_wawicfg.h"
#include "shell/wawi/tverbindungdialog.h"
#include "store/einstellungen.h"
#include "store/feedback.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// Tbl_Mandant: the client table of the main window, living as long as the connection.
MandantTabelle& tblMandant(TQemConnection& verbindung)
{
    // Looked up by object name among the connection's direct children, so every call returns the
    // same table once it exists.
    auto* tabelle = verbindung.findChild<MandantTabelle*>(QStringLiteral("Tbl_Mandant"), Qt::FindDirectChildrenOnly);
    if (!tabelle) {
        // Parented to the connection, so it is deleted with it.
        tabelle = new MandantTabelle(&verbindung);
        tabelle->SetName(QStringLiteral("Tbl_Mandant"));
        tabelle->SetConnection(&verbindung);
#if __has_include("dataaccess/tqemtable.h")
        tabelle->SetTableName(QStringLiteral("Mandant.db"));
#else
        tabelle->SetSQL(QStringLiteral("SELECT * FROM Mandant"));
#endif
    }
    return *tabelle;
}

bool mitFenstern()
{
    // A console-only run has a QCoreApplication rather than a QApplication, and then no dialog may
    // be opened.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

namespace shell {

bool startWaWi(TQemConnection& connection, Feedback& feedback)
{
    // The first argument is the program path; only the options are passed on.
    const QStringList parameter = QCoreApplication::arguments().mid(1);
    WaWiAuswahl wawi(connection, tblMandant(connection), feedback);
    wawi.setParameter(parameter);
    // Unattended nothing may wait for a user: a failed connection ends the start.
    const bool unbeaufsichtigt = Kommandozeile::auswerten(parameter).unbeaufsichtigt();
    // Without an editor, WaWiAuswahl gets no way to ask for a new connection string.
    if (mitFenstern() && !unbeaufsichtigt) {
        // Edits v in place; on cancel it returns false and leaves v unchanged.
        wawi.setVerbindungsEditor([](QString& v, const QString& fehler) {
            TVerbindungDialog d(QApplication::activeWindow(), v, fehler);
            if (d.exec() != QDialog::Accepted)
                return false;
            v = d.verbindung();
            return true;
        });
    }
    const WaWiAuswahl::Ergebnis ergebnis = wawi.ProgrammChange(1, einstellungen().Qem_Programm);
    if (ergebnis == WaWiAuswahl::Ergebnis::Beenden)
        return false;
    // An attended start goes on even without a product or client, since these can still be chosen
    // in the dialog.
    if (!unbeaufsichtigt)
        return true;
    // An unattended run without its product or client would read nothing and report success.
    if (ergebnis == WaWiAuswahl::Ergebnis::KeineWarenwirtschaft) {
        // The "\r" breaks the message into lines; WidgetFeedback turns it into a line break.
        feedback.message(QStringLiteral("Ohne eingerichtete Warenwirtschaft kann nichts übernommen werden.\r"
                                        "Bitte starten Sie das Programm einmal ohne Option und wählen Sie unter "
                                        "\"Einstellungen - Warenwirtschaft auswählen\" Warenwirtschaft und Mandant."),
                         MessageKind::Error);
        return false;
    }
    if (!wawi.mandantGefunden()) {
        feedback.message(QStringLiteral("Der Mandant %1 ist in der Warenwirtschaft nicht vorhanden.\r"
                                        "Bitte starten Sie das Programm einmal ohne Option und wählen Sie unter "
                                        "\"Einstellungen - Warenwirtschaft auswählen\" den Mandanten.")
                             .arg(einstellungen().Aktiv_Mandant),
                         MessageKind::Error);
        return false;
    }
    return true;
}

void showWaWiDialog(QWidget* parent, TQemConnection& connection)
{
    // Runs modally; the dialog works on the shared client table and the passed connection.
    TFM_WaWiCFG dialog(parent, connection, tblMandant(connection));
    dialog.exec();
}

}  // namespace shell
