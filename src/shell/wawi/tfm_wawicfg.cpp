/*
 * Runs the product and client dialog on top of a WaWiAuswahl that holds the state and does the
 * work. Each user action calls into WaWiAuswahl and then ergebnis(), which copies its ansicht()
 * into the two lists and, on Ergebnis::Beenden, closes the dialog and ends the application. The
 * WidgetFeedback has this dialog as parent, so it uses the main window's wait window and message
 * list when there is one. The lists are first filled on the first show, not in the constructor.
 */
#include "shell/wawi/tfm_wawicfg.h"

#include "shell/wawi/tverbindungdialog.h"
#include "shell/main/widgetfeedback.h"
#include "store/einstellungen.h"
#include "store/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

TFM_WaWiCFG::TFM_WaWiCFG(QWidget* parent, TQemConnection& verbindung, TQemDataSet& tblMandant)
    : QDialog(parent), feedback_(std::make_unique<WidgetFeedback>(this))
{
    setObjectName(QStringLiteral("TFM_WaWiCFG"));
    setWindowTitle(QStringLiteral("Warenwirtschaft - Einstellungen"));
    auswahl_ = std::make_unique<WaWiAuswahl>(verbindung, tblMandant, *feedback_);
    auswahl_->setParameter(QCoreApplication::arguments().mid(1));
    // The connection dialog opens with this dialog as parent, so it shows above it.
    auswahl_->setVerbindungsEditor([this](QString& v, const QString& fehler) {
        TVerbindungDialog d(this, v, fehler);
        if (d.exec() != QDialog::Accepted)
            return false;
        v = d.verbindung();
        return true;
    });

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbProgramm_ = new QComboBox(this);
    cbProgramm_->setObjectName(QStringLiteral("CB_Programm"));
    cbProgramm_->setToolTip(QStringLiteral("welches Programm benutzen Sie ?"));
    form->addRow(QStringLiteral("Programmname:"), cbProgramm_);
    cbMandant_ = new QComboBox(this);
    cbMandant_->setObjectName(QStringLiteral("CB_Mandant"));
    cbMandant_->setToolTip(QStringLiteral("welche Firma soll abgefragt werden ?"));
    lblMandant_ = new QLabel(QStringLiteral("Mandant:"), this);
    form->addRow(lblMandant_, cbMandant_);
    layout->addLayout(form);

    auto* knoepfe = new QDialogButtonBox(this);
    auto* ok = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* schliessen = knoepfe->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    auto* bearbeiten = knoepfe->addButton(QStringLiteral("&Verbindung ..."), QDialogButtonBox::ActionRole);
    layout->addWidget(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(bearbeiten, &QPushButton::clicked, this, &TFM_WaWiCFG::verbindungBearbeiten);
    // activated: only the user's pick, not the filling of the lists.
    connect(cbProgramm_, &QComboBox::activated, this, &TFM_WaWiCFG::CB_ProgrammChange);
    connect(cbMandant_, &QComboBox::activated, this, &TFM_WaWiCFG::CB_MandantChange);
}

TFM_WaWiCFG::~TFM_WaWiCFG() = default;

void TFM_WaWiCFG::showEvent(QShowEvent* event)
{
    // The base show comes first, so the dialog is on screen before formShow() works.
    QDialog::showEvent(event);
    // Loads only on the first show; a later show keeps the current lists.
    if (geladen_)
        return;
    geladen_ = true;
    {
        // No signals while the product list is filled, so no change handler runs before
        // formShow().
        const QSignalBlocker block(cbProgramm_);
        cbProgramm_->clear();
        cbProgramm_->addItems(WaWiAuswahl::produktNamen());
    }
    ergebnis(auswahl_->formShow());
}

void TFM_WaWiCFG::anzeigen()
{
    const WaWiAnsicht& a = auswahl_->ansicht();
    // Both lists are blocked, so setting their indexes and rebuilding the client list does not
    // call back into the change handlers.
    const QSignalBlocker b1(cbProgramm_);
    const QSignalBlocker b2(cbMandant_);
    cbProgramm_->setCurrentIndex(a.programmIndex);
    cbMandant_->clear();
    cbMandant_->addItems(a.mandanten);
    cbMandant_->setCurrentIndex(a.mandantIndex);
    // Label and list are shown or hidden together, following the view.
    cbMandant_->setVisible(a.mandantenSichtbar);
    lblMandant_->setVisible(a.mandantenSichtbar);
}

void TFM_WaWiCFG::ergebnis(WaWiAuswahl::Ergebnis e)
{
    anzeigen();
    if (e != WaWiAuswahl::Ergebnis::Beenden)
        return;
    // As at start: without the merchandise-management database the program ends.
    reject();
    // Queued with 0 ms, so the quit reaches the application's event loop only after reject() has
    // ended this dialog.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TFM_WaWiCFG::CB_ProgrammChange(int index)
{
    ergebnis(auswahl_->programmGewaehlt(index));
}

void TFM_WaWiCFG::CB_MandantChange(int index)
{
    // Choosing a client has no result to act on; the lists are only redrawn.
    auswahl_->mandantGewaehlt(index);
    anzeigen();
}

void TFM_WaWiCFG::verbindungBearbeiten()
{
    // The connection belongs to the product now chosen in the list.
    const int programm = cbProgramm_->currentIndex();
    const QString schluessel = WaWiAuswahl::registrySchluessel(programm, QCoreApplication::arguments().mid(1));
    QString gespeichert;
    {
        // Held only for the braces, so the stored string is read under the product's key and the
        // switch ends before the dialog opens.
        RegistryWechsel wechsel(schluessel);
        gespeichert = WaWiAuswahl::LadenSQL_Connect();
    }
    // No error text is passed, so the dialog shows no failure hint.
    TVerbindungDialog d(this, gespeichert);
    if (d.exec() != QDialog::Accepted)
        return;
    {
        RegistryWechsel wechsel(schluessel);
        // The confirmed string is stored as the product's SQLVerbindung under its key.
        EinstellungSchreiben(QStringLiteral("Verzeichnis"), QStringLiteral("SQLVerbindung"), d.verbindung());
    }
    // Choosing the same product again makes WaWiAuswahl connect with the new string; a Beenden
    // result closes the dialog and ends the application.
    ergebnis(auswahl_->programmGewaehlt(programm));
}
