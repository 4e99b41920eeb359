#include "shell/main/areaentries.h"

#include "export/exportlauf.h"
#include "shell/export/texport_form.h"
#include "shell/export/tfm_exportprotokoll.h"
#include "store/lokaledatenbank.h"

namespace shell {

// The unattended -AUS: the DATEV page with the values the dialog would show, run at once.
bool unattendedExport(TQemConnection& connection, Feedback& feedback)
{
    const ExportEinstellungen werte = ExportEinstellungen::laden();
    ExportOptionen optionen = werte.inOptionen();
    optionen.unbeaufsichtigt = true;
    ExportLauf lauf(connection, LokaleDatenbank(), feedback);
    const bool ok = lauf.datev(werte, optionen);
    // As closing the dialog would: the unattended run ends the dialog's one showing too.
    werte.speichern();
    return ok;
}

ExportDialogErgebnis showExportDialog(QWidget* parent, TQemConnection& connection, int page)
{
    TExport_Form form(parent, connection, LokaleDatenbank());
    form.setSeite(page);
    form.exec();
    return {form.verstossBuchNrn(), form.zusammenfassung()};
}

QList<qint64> showExportProtocol(QWidget* parent)
{
    TFM_Exportprotokoll dialog(parent, LokaleDatenbank());
    dialog.exec();
    return dialog.gewaehlteBuchungen();
}

}  // namespace shell
