/*
 * Dispatches one export run to a writer and reports whatever escapes it. datev() picks the OBE,
 * KNE or EXTF writer from the options and gives each its own WaWiNachschlag over the WaWi
 * connection. It keeps an EXTF run's rule-breaking bookings and the accounting number used, then
 * stores the next number in the settings. ascii() runs the plain text writer and turns an abort or
 * an exception into false.
 */
#include "export/exportlauf.h"

#include "export/ascexport.h"
#include "export/datevsatzexport.h"
#include "export/exporterror.h"
#include "export/extfexport.h"
#include "export/wawinachschlag.h"
#include "store/einstellungen.h"
#include "store/feedback.h"

ExportLauf::ExportLauf(TQemConnection& wawi, const QSqlDatabase& journal, Feedback& feedback)
    : wawi_(wawi), journal_(journal), feedback_(feedback)
{
}

bool ExportLauf::datev(const ExportEinstellungen& werte, const ExportOptionen& optionen)
{
    werte.texteUebernehmen();
    // Cleared first, so an OBE or KNE run, or one that throws, leaves no bookings of an earlier
    // EXTF run behind.
    verstossBuchNrn_.clear();
    abrechNr_ = werte.abrechNr;
    bool ok = false;
    try {
        if (optionen.obe) {
            ok = DateV_Export(optionen);
        } else if (optionen.kne) {
            ok = DateV_KNE_Export(optionen);
        } else {
            WaWiNachschlag nachschlag(wawi_);
            ExtfExport run(journal_, nachschlag, optionen, feedback_);
            ok = run.DateV_EXTF_Export();
            verstossBuchNrn_ = run.verstossBuchNrn();
        }
    } catch (const std::exception& e) {
        // Once: a line of the message list would stand under the last import's headline.
        feedback_.message(exportErrorText(e), MessageKind::Error);
    }
    // Outside the try, so this also runs after a writer threw; abrechNr_ is the typed number
    // unless the KNE writer replaced it.
    einstellungen().DateV_Abrechnr = naechsteAbrechnungsnummer(abrechNr_);
    return ok;
}

bool ExportLauf::ascii(const ExportOptionen& optionen, const QString& pfad, const QString& trennzeichen)
{
    try {
        AscExport run(journal_, optionen, feedback_);
        run.ASC_Export(pfad, trennzeichen);
        // An aborted run counts as failure even when nothing was thrown.
        return !run.abgebrochen();
    } catch (const std::exception& e) {
        feedback_.message(exportErrorText(e), MessageKind::Error);
        feedback_.addMessage(exportErrorText(e));
        return false;
    }
}

bool ExportLauf::DateV_Export(const ExportOptionen& optionen)
{
    WaWiNachschlag nachschlag(wawi_);
    DatevSatzExport run(DatevFormat::Obe, journal_, nachschlag, optionen, feedback_);
    return run.lauf();
}

bool ExportLauf::DateV_KNE_Export(const ExportOptionen& optionen)
{
    WaWiNachschlag nachschlag(wawi_);
    DatevSatzExport run(DatevFormat::Kne, journal_, nachschlag, optionen, feedback_);
    const bool ok = run.lauf();
    abrechNr_ = run.abrechNr();
    return ok;
}
