/*
 * Entry points the shell calls to start imports: unattended runs for revenue, incoming invoices
 * and the cash book, and the dialogs that run the same engines interactively. The unattended runs
 * build their engine only from stored settings, with no widgets involved. They return true only
 * when the engine reports Ausgefuehrt and its fehler() is false; the messages stay in the given
 * Feedback. showImportDialog maps the fakt-import number onto a mode, runs TFM_Import modally and
 * turns its counters into a summary line. Each engine and dialog gets LokaleDatenbank() as its
 * journal.
 */
#include "shell/main/areaentries.h"

#include "dataaccess/tqemconnection.h"
#include "import/importlauf.h"
#include "import/importoptionen.h"
#include "import/kassenbucheinstellungen.h"
#include "import/kassenbuchlauf.h"
#include "shell/import/tfm_import.h"
#include "shell/import/tfm_kassenbuch_imp.h"
#include "shell/import/tfm_mwstein.h"
#include "shell/import/tfm_tranlater.h"
#include "store/einstellungen.h"
#include "store/feedback.h"
#include "store/lokaledatenbank.h"

#include <QDate>
#include <QString>

namespace shell {

namespace {

// The import of the 30 days before today up to today with the mode's stored options.
bool unattendedRun(TQemConnection& connection, Feedback& feedback, fibuimport::ImportModus modus)
{
    using namespace fibuimport;
    // These are the options stored for this mode; TFM_Import saves them with speichern(modus)
    // whenever it closes, so the unattended run books with the dialog's last settings.
    const ImportOptionen optionen = ImportOptionen::laden(modus);
    // The third argument is true here, where the dialog passes tag_ == 1, marking the run as
    // unattended. The account length comes from Einstellungen::Adresskontn, which the dialog
    // writes on every OK.
    ImportLauf lauf(connection, LokaleDatenbank(), kontextAusEinstellungen(modus, optionen, true), optionen,
                    optionen.personenkontoOptionen(einstellungen().Adresskontn));
    const QDate heute = QDate::currentDate();
    // The period starts 30 days back and ends today. Unlike the dialog, no Vorgang filter is set.
    lauf.setZeitraum(heute.addDays(-30), heute);
    const ImportLauf::Ergebnis ergebnis = lauf.ausfuehren(feedback);
    // Any other result, such as a table error, or an error flagged during the run gives false.
    return ergebnis == ImportLauf::Ergebnis::Ausgefuehrt && !lauf.fehler();
}

}  // namespace

bool unattendedImport(TQemConnection& connection, Feedback& feedback)
{
    return unattendedRun(connection, feedback, fibuimport::ImportModus::Erloese);
}

bool unattendedIncomingImport(TQemConnection& connection, Feedback& feedback)
{
    return unattendedRun(connection, feedback, fibuimport::ImportModus::Eingang);
}

// Any faktImport value other than the one of Eingang opens the revenue dialog.
QString showImportDialog(QWidget* parent, TQemConnection& connection, int faktImport)
{
    using fibuimport::ImportModus;
    TFM_Import form(parent, connection, LokaleDatenbank(),
                    faktImport == fibuimport::faktImport(ImportModus::Eingang) ? ImportModus::Eingang
                                                                               : ImportModus::Erloese);
    // The dialog is accepted after a run; on cancel the caller gets an empty string.
    if (form.exec() != QDialog::Accepted)
        return {};
    const fibuimport::ImportZaehler& z = form.zaehler();
    QString text = QStringLiteral("Import beendet: %1 Vorgänge gelesen, %2 gebucht, %3 Buchungen geschrieben")
                       .arg(z.vorgaenge).arg(z.gebucht).arg(z.buchungen);
    // The error count is appended only when it is above zero, for example "..., 2 fehlerhaft".
    if (z.fehlerhaft > 0)
        text += QStringLiteral(", %1 fehlerhaft").arg(z.fehlerhaft);
    return text;
}

// Cash-book import of the 30 days before today up to today from the stored table into the
// stored cash account. Without a stored table or with cash account 0 it books nothing: the
// entries would land on account 0.
bool unattendedCashBookImport(TQemConnection& connection, Feedback& feedback)
{
    using namespace fibuimport;
    const KassenbuchEinstellungen e = KassenbuchEinstellungen::laden();
    if (e.tabelle.isEmpty()) {
        feedback.message(QStringLiteral("Kassenbuch-Import: Es ist keine Kassenbuchtabelle gespeichert.\r"
                                        "Bitte lesen Sie das Kassenbuch einmal über \"Kassenbuch einlesen\" ein."),
                         MessageKind::Error);
        return false;
    }
    if (e.kasse() == 0) {
        feedback.message(QStringLiteral("Kassenbuch-Import: Es ist kein Kassenkonto gespeichert (Kontonr für Kasse 0).\r"
                                        "Bitte geben Sie es einmal über \"Kassenbuch einlesen\" an."),
                         MessageKind::Error);
        return false;
    }
    // kasse() is non-zero here. Unlike Weiter1Click in the dialog, no access probe on MANDANT.DB
    // is made before the run.
    KassenbuchLauf lauf(connection, LokaleDatenbank(), e.tabelle, kassenbuchKontextAusEinstellungen(e.kasse()));
    const QDate heute = QDate::currentDate();
    lauf.setZeitraum(heute.addDays(-30), heute);
    const KassenbuchLauf::Ergebnis ergebnis = lauf.ausfuehren(feedback);
    // Same success rule as the other unattended runs: only Ausgefuehrt without a flagged error
    // counts.
    return ergebnis == KassenbuchLauf::Ergebnis::Ausgefuehrt && !lauf.fehler();
}

void showCashBookImport(QWidget* parent, TQemConnection& connection)
{
    // The result is not evaluated. TFM_Kassenbuch_Imp stores table, account and period in done()
    // however it closes, and unattendedCashBookImport later reads exactly those.
    TFM_Kassenbuch_Imp dialog(parent, connection, LokaleDatenbank());
    dialog.exec();
}

void showMwStEinDialog(QWidget* parent)
{
    TFM_MwStEin dialog(parent, LokaleDatenbank());
    dialog.exec();
}

void showTranslatorDialog(QWidget* parent, TQemConnection& connection)
{
    TFM_Tranlater dialog(parent, connection, LokaleDatenbank());
    dialog.exec();
}

}  // namespace shell
