/*
 * Builds a three-page wizard for the cash-book import: choose a table of the Warenwirtschaft, give
 * the cash account, then pick the period and run KassenbuchLauf. Pages change only through
 * seite(), called by the weiter and zurück handlers. The stored KassenbuchEinstellungen fill table
 * and account on the first show and set the dates. done() saves table, account and period once,
 * whichever way the dialog closes. The run reports through an ImportFeedback that also drives
 * ProgressBar1, then waits for the message list.
 */
#include "shell/import/tfm_kassenbuch_imp.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemtable.h"
#include "import/kassenbuchregeln.h"
#include "shell/import/fensterabwarten.h"
#include "shell/import/importfeedback.h"
#include "shell/main/tfehler.h"
#include "shell/main/widgetfeedback.h"
#include "store/zahlen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

using namespace fibuimport;

namespace {

QDateEdit* datumsfeld()
{
    auto* d = new QDateEdit;
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setDate(QDate::currentDate());
    return d;
}

QLabel* ueberschrift(const QString& text)
{
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A page with its headline, its content and its buttons at the bottom right.
QWidget* seitenRahmen(const QString& titel, QWidget* inhalt, std::initializer_list<QPushButton*> knoepfe)
{
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(ueberschrift(titel));
    layout->addWidget(inhalt);
    layout->addStretch();
    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    for (QPushButton* k : knoepfe)
        zeile->addWidget(k);
    layout->addLayout(zeile);
    return seite;
}

}  // namespace

TFM_Kassenbuch_Imp::TFM_Kassenbuch_Imp(QWidget* parent, TQemConnection& connection, const QSqlDatabase& journal)
    : QDialog(parent), connection_(connection), journal_(journal), gespeichert_(KassenbuchEinstellungen::laden())
{
    setObjectName(QStringLiteral("FM_Kassenbuch_Imp"));
    setWindowTitle(QStringLiteral("Kassenbuch abgleich"));
    PageControl1 = new QTabWidget;
    PageControl1->addTab(verzeichnisSeite(), QStringLiteral("Verzeichnis"));
    PageControl1->addTab(kontoSeite(), QStringLiteral("Kassenkonto"));
    PageControl1->addTab(importSeite(), QStringLiteral("Import"));
    // The pages are walked with their buttons, in order.
    PageControl1->tabBar()->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // Selects freier Zeitraum at construction, so the dates come from gespeichert_.bisOderHeute()
    // and today.
    RB_FreiClick();
}

TFM_Kassenbuch_Imp::~TFM_Kassenbuch_Imp() = default;

QWidget* TFM_Kassenbuch_Imp::verzeichnisSeite()
{
    auto* gruppe = new QGroupBox(QStringLiteral("Kassenbuch auswählen"));
    CB_Kassenbuch = new QComboBox;
    CB_Kassenbuch->setMinimumContentsLength(30);
    auto* form = new QFormLayout(gruppe);
    form->addRow(QStringLiteral("Kassenbuchtabelle wählen:"), CB_Kassenbuch);
    BT_Weiter1 = new QPushButton(QStringLiteral("&weiter"));
    BT_Abbruch = new QPushButton(QStringLiteral("&Abbruch"));
    // The lambda drops Weiter1Click's bool.
    connect(BT_Weiter1, &QPushButton::clicked, this, [this] { Weiter1Click(); });
    connect(BT_Abbruch, &QPushButton::clicked, this, &QDialog::reject);
    return seitenRahmen(QStringLiteral("1. Kassenbuchdatei zum Abgleichen auswählen"), gruppe, {BT_Weiter1, BT_Abbruch});
}

QWidget* TFM_Kassenbuch_Imp::kontoSeite()
{
    auto* inhalt = new QWidget;
    ED_Kasse = new QLineEdit;
    ED_Kasse->setMaxLength(9);
    ED_Kasse->setValidator(new QIntValidator(0, 999999999, ED_Kasse));
    auto* form = new QFormLayout(inhalt);
    form->addRow(QStringLiteral("Kontonr für Kasse: "), ED_Kasse);
    BT_Weiter2 = new QPushButton(QStringLiteral("&weiter"));
    BT_Zurueck2 = new QPushButton(QStringLiteral("&zurück"));
    connect(BT_Weiter2, &QPushButton::clicked, this, &TFM_Kassenbuch_Imp::Weiter2Click);
    connect(BT_Zurueck2, &QPushButton::clicked, this, &TFM_Kassenbuch_Imp::ZurueckClick);
    return seitenRahmen(QStringLiteral("2. Kassenkonto auswählen"), inhalt, {BT_Zurueck2, BT_Weiter2});
}

QWidget* TFM_Kassenbuch_Imp::importSeite()
{
    auto* inhalt = new QWidget;
    auto* wahl = new QButtonGroup(inhalt);
    RB_Jahr = new QRadioButton(QStringLiteral("&gesamtes Jahr"));
    RB_Frei = new QRadioButton(QStringLiteral("&freier Zeitraum"));
    wahl->addButton(RB_Jahr);
    wahl->addButton(RB_Frei);
    connect(RB_Jahr, &QRadioButton::clicked, this, &TFM_Kassenbuch_Imp::RB_JahrClick);
    connect(RB_Frei, &QRadioButton::clicked, this, &TFM_Kassenbuch_Imp::RB_FreiClick);
    DateEdit1 = datumsfeld();
    DateEdit2 = datumsfeld();
    BT_Einlesen = new QPushButton(QStringLiteral("Daten einlesen"));
    connect(BT_Einlesen, &QPushButton::clicked, this, [this] { DatenEinlesenClick(); });
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    auto* zeitraum = new QHBoxLayout;
    zeitraum->addWidget(DateEdit1);
    zeitraum->addWidget(new QLabel(QStringLiteral("bis")));
    zeitraum->addWidget(DateEdit2);
    zeitraum->addStretch();
    auto* layout = new QVBoxLayout(inhalt);
    layout->addWidget(RB_Jahr);
    layout->addWidget(RB_Frei);
    layout->addLayout(zeitraum);
    layout->addWidget(BT_Einlesen, 0, Qt::AlignLeft);
    layout->addWidget(ProgressBar1);
    BT_Zurueck3 = new QPushButton(QStringLiteral("&zurück"));
    connect(BT_Zurueck3, &QPushButton::clicked, this, &TFM_Kassenbuch_Imp::ZurueckClick);
    return seitenRahmen(QStringLiteral("3. Datenabgleich"), inhalt, {BT_Zurueck3});
}

void TFM_Kassenbuch_Imp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (gezeigt_)
        return;
    gezeigt_ = true;
    CB_Kassenbuch->clear();
    // The table list is read from the connection's database only on the first show.
    CB_Kassenbuch->addItems(kassenbuchTabellen(connection_.Database()));
    // MatchFixedString compares without case. A stored table missing from the list gives index -1,
    // which leaves the choice empty.
    CB_Kassenbuch->setCurrentIndex(CB_Kassenbuch->findText(gespeichert_.tabelle, Qt::MatchFixedString));
    ED_Kasse->setText(gespeichert_.konto);
    // The wizard always starts on the first page.
    seite(0);
}

void TFM_Kassenbuch_Imp::done(int result)
{
    if (!sperre_.frei())
        return;  // closing waits for the run; its wait window cancels it
    // The settings are saved on Abbruch too, even if no run took place. An empty table choice
    // stores an empty name, which unattendedCashBookImport then refuses.
    if (!geschlossen_) {
        geschlossen_ = true;
        KassenbuchEinstellungen e;
        e.tabelle = CB_Kassenbuch->currentText();
        e.konto = ED_Kasse->text();
        e.von = DateEdit1->date();
        e.bis = DateEdit2->date();
        e.speichern();
    }
    QDialog::done(result);
}

void TFM_Kassenbuch_Imp::seite(int index)
{
    PageControl1->setCurrentIndex(index);
}

void TFM_Kassenbuch_Imp::meldung(const QString& text)
{
    // A temporary WidgetFeedback shows the warning with this dialog as parent.
    WidgetFeedback(this).message(text, MessageKind::Warning);
}

bool TFM_Kassenbuch_Imp::Weiter1Click()
{
    // An empty choice stops here, for example when the stored table was not in the list.
    if (CB_Kassenbuch->currentText().trimmed().isEmpty()) {
        meldung(QStringLiteral("Bitte wählen Sie ein Kassenbuch aus!"));
        return false;
    }
    // MANDANT.DB is opened and closed only as an access probe. Any std::exception keeps the wizard
    // on the first page and shows fehlerText(e).
    try {
        TQemTable mandant;
        mandant.SetConnection(&connection_);
        mandant.SetTableName(QStringLiteral("MANDANT.DB"));
        mandant.Open();
        mandant.Close();
    } catch (const std::exception& e) {
        meldung(QStringLiteral("Kein Zugriff auf die Warenwirtschaft, beenden diese zuerst!\r") + fehlerText(e));
        return false;
    }
    seite(1);
    return true;
}

void TFM_Kassenbuch_Imp::Weiter2Click()
{
    // Only the value taken here reaches the run; edits made after going back count only after
    // another weiter.
    kasse_ = TextZuGanzzahl(ED_Kasse->text());
    seite(2);
}

void TFM_Kassenbuch_Imp::ZurueckClick()
{
    // Goes one page back, never below the first.
    seite(std::max(0, PageControl1->currentIndex() - 1));
}

void TFM_Kassenbuch_Imp::RB_JahrClick()
{
    RB_Jahr->setChecked(true);
    // Covers the whole year of gespeichert_.bisOderHeute(): year Y gives 1 January to 31 December
    // of Y.
    const int jahr = gespeichert_.bisOderHeute().year();
    DateEdit1->setDate(QDate(jahr, 1, 1));
    DateEdit2->setDate(QDate(jahr, 12, 31));
}

void TFM_Kassenbuch_Imp::RB_FreiClick()
{
    RB_Frei->setChecked(true);
    const QDate heute = QDate::currentDate();
    // Capped at today, so the start never lies after the end.
    DateEdit1->setDate(std::min(gespeichert_.bisOderHeute(), heute));
    DateEdit2->setDate(heute);
}

std::optional<KassenbuchLauf::Ergebnis> TFM_Kassenbuch_Imp::DatenEinlesenClick()
{
    if (!sperre_.frei())
        return std::nullopt;  // a second start while the run goes on
    std::optional<KassenbuchLauf::Ergebnis> ergebnis;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // While the Scope lives, sperre_ is not frei, so another start and done() return early.
        LaufSperre::Scope sperre(sperre_, {BT_Einlesen, BT_Zurueck3});
        // The feedback is always attended here, and ProgressBar1 receives the percentage.
        ImportFeedback feedback(this, false, ProgressBar1);
        // start() comes before the try, so a failure while constructing the run still lands in the
        // freshly started list.
        feedback.start(QStringLiteral("Kassenbuch einlesen..."));
        try {
            KassenbuchLauf lauf(connection_, journal_, CB_Kassenbuch->currentText(),
                                kassenbuchKontextAusEinstellungen(kasse_));
            lauf.setZeitraum(DateEdit1->date(), DateEdit2->date());
            ergebnis = lauf.ausfuehren(feedback);
            error1_ = error1_ || lauf.fehler();
            zaehler_ = lauf.zaehler();
        } catch (const std::exception& e) {
            // An exception leaves ergebnis empty, which differs from both checked results below,
            // so the dialog still closes.
            feedback.message(QStringLiteral("Fehler während der Datenübernahme!\r") + fehlerText(e), MessageKind::Error);
        }
        QApplication::restoreOverrideCursor();
        feedback.finish();
        // The message list is waited for only when lines arrived since start().
        if (feedback.zeilen() > 0)
            FensterAbwarten(&feedback.fehler());
    }
    // A table that could not be read imported nothing: the user may choose another one.
    if (ergebnis != KassenbuchLauf::Ergebnis::NichtGeoeffnet && ergebnis != KassenbuchLauf::Ergebnis::NichtEinlesbar)
        accept();
    return ergebnis;
}
