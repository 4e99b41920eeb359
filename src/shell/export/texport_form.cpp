/*
 * Export dialog with an ASCII tab and a DATEV tab; the index of the current page decides which run
 * OKBtnClick starts. On the first show, FormShow loads the stored ExportEinstellungen into the
 * widgets; werte() reads them back, and FormClose stores them at most once per dialog. A run holds
 * sperre_, which keeps a second export and closing from starting until it ends. The DATEV run
 * reports through GruppenFeedback into the progress group, and the ASCII run through a
 * WidgetFeedback after asking for a target file through dateiWaehlen.
 */
#include "shell/export/texport_form.h"
#include "shell/main/speicherdialog.h"

#include "export/exportlauf.h"
#include "shell/dialogs/tfm_filter.h"
#include "shell/main/widgetfeedback.h"
#include "store/feedback.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kFormatHinweis = QStringLiteral(
    "Die DateV unterstützt z.Z. 2 Datenformate:\r\n\r\nKNE (aktuelles Format seit 2000)\r\nOBE (altes Format seit 1993)\r\n\r\n"
    "Sollten Sie eine Fibusoftware haben, die nur das alte Format unterstützt,\r\nso haken Sie diesen Schalter an.");

// Creates the edit without a parent; a maxLength of 0 or less leaves the QLineEdit default limit,
// which the client number uses.
QLineEdit* edit(int maxLength)
{
    auto* e = new QLineEdit;
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// The DATEV writers report into the progress group of the dialog: three status lines and the
// progress bar, repainted after each change; messages as message boxes (the engine already
// leaves out what the unattended run must not show).
class GruppenFeedback : public Feedback {
public:
    // The labels and the bar belong to the dialog; this object only points at them and lives for
    // one datevExport call.
    GruppenFeedback(QWidget* parent, QLabel* l1, QLabel* l2, QLabel* l3, QProgressBar* bar)
        : parent_(parent), labels_{l1, l2, l3}, bar_(bar)
    {
    }
    void setStatus(const QString& text) override
    {
        // The status is split at newlines into three labels: "a\nb" shows "a", "b" and an empty
        // third label, because value(i) gives an empty string for a missing line, and any line
        // after the third is dropped.
        const QStringList zeilen = text.split(QLatin1Char('\n'));
        for (int i = 0; i < 3; ++i)
            labels_[i]->setText(zeilen.value(i));
        // The export runs in the GUI thread, so events are processed here to repaint the labels
        // during the run.
        QApplication::processEvents();
    }
    void setProgress(qint64 value, qint64 maximum) override
    {
        // The percentage is computed in qint64 before narrowing: 30 of 120 gives 25. Without a
        // maximum, the value is shown as passed.
        bar_->setValue(maximum > 0 ? static_cast<int>(value * 100 / maximum) : static_cast<int>(value));
        QApplication::processEvents();
    }
    // Message lines are only collected in lines; nothing here shows them.
    void addMessage(const QString& line) override { lines << line; }
    void message(const QString& text, MessageKind kind) override
    {
        QString shown = text;
        // Carriage returns become newlines so the message box shows the line breaks.
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Only Information gets an information box; every other kind is shown as a warning.
        if (kind == MessageKind::Information)
            QMessageBox::information(parent_, QStringLiteral("Datenexport"), shown);
        else
            QMessageBox::warning(parent_, QStringLiteral("Datenexport"), shown);
    }
    QStringList lines;

private:
    QWidget* parent_;
    QLabel* labels_[3];
    QProgressBar* bar_;
};

}  // namespace

TExport_Form::TExport_Form(QWidget* parent, TQemConnection& connection, const QSqlDatabase& journal)
    : QDialog(parent), connection_(connection), journal_(journal)
{
    setObjectName(QStringLiteral("Export_Form"));
    setWindowTitle(QStringLiteral("Datenexport"));
    aufbauen();
    // dateiWaehlen is a replaceable function member; by default it asks through speicherortWaehlen
    // with TXT, DOC and any-file filters.
    dateiWaehlen = [this] {
        return speicherortWaehlen(this, QStringLiteral("Datenexport"),
                                  QStringLiteral("Textdatei (*.TXT);;für Word/Exel (*.DOC);;sonstiges (*.*)"));
    };
}

TExport_Form::~TExport_Form() = default;

void TExport_Form::aufbauen()
{
    // The tab order fixes the indices: 0 is ASCII and 1 is DATEV, the values that setSeite,
    // seite() and OKBtnClick work with.
    seiten = new QTabWidget;
    seiten->addTab(asciiSeite(), QStringLiteral("ASC II Export"));
    seiten->addTab(datevSeite(), QStringLiteral("DateV Export"));

    OKBtn = new QPushButton(QStringLiteral("&Export"));
    OKBtn->setDefault(true);
    AbbruchBtn = new QPushButton(QStringLiteral("Abbruch"));
    FilternBtn = new QPushButton(QStringLiteral("&Filtern"));
    FilternBtn->setToolTip(QStringLiteral("setzen Sie einen Datenfilter (für Buchungen)"));
    // Every click goes through OKBtnClick, which ignores clicks while a run holds sperre_.
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FilternBtn, &QPushButton::clicked, this, &TExport_Form::FilternClick);

    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(OKBtn);
    knoepfe->addWidget(AbbruchBtn);
    knoepfe->addWidget(FilternBtn);
    knoepfe->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(seiten, 1);
    layout->addLayout(knoepfe);
}

QWidget* TExport_Form::datevSeite()
{
    auto* seite = new QWidget;

    auto* zeitraum = new QGroupBox(QStringLiteral("Buchungen und Zeitraum wählen"));
    von = new QDateEdit;
    bis = new QDateEdit;
    for (QDateEdit* d : {von, bis}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    SE_StartJahr = new QSpinBox;
    // Start month of the business year, from 1 to 12. It goes to the DATEV run as startMonat but
    // is not among the stored settings, so each dialog starts at 1.
    SE_StartJahr->setRange(1, 12);
    SE_StartJahr->setValue(1);
    SE_StartJahr->setToolTip(QStringLiteral("1=Jan,3=März;6=Juni,9=Sept,12=Dez"));
    CB_nBuchungen = new QCheckBox(QStringLiteral("nur neue Buchungen"));
    CB_nBuchungen->setChecked(true);
    CB_nBuchungen->setToolTip(QStringLiteral("nur Buchungen, die noch nicht ins DateV-Format geschrieben wurden"));
    BitBtn3 = new QPushButton(QStringLiteral("Filtern"));
    BitBtn3->setToolTip(QStringLiteral("Filter setzen"));
    connect(BitBtn3, &QPushButton::clicked, this, &TExport_Form::BitBtn3Click);
    auto* zf = new QFormLayout(zeitraum);
    zf->addRow(QStringLiteral("von"), von);
    zf->addRow(QStringLiteral("bis"), bis);
    zf->addRow(QStringLiteral("Startmonat des Geschäftsjahres (1=Jan,3=März, ...)"), SE_StartJahr);
    zf->addRow(CB_nBuchungen, BitBtn3);

    auto* datev = new QGroupBox;
    DFV_Kenn = edit(2);
    AbrechNr = edit(6);
    DatenNr = edit(3);
    Ed_Passwort = edit(4);
    BeraterNr = edit(7);
    BeraterName = edit(9);
    MandantNr = edit(0);
    auto* df = new QFormLayout(datev);
    df->addRow(QStringLiteral("DFV-Kennzeichen"), DFV_Kenn);
    df->addRow(QStringLiteral("Abrechnungsnr."), AbrechNr);
    df->addRow(QStringLiteral("Datenträgernr."), DatenNr);
    Ed_Passwort->setEchoMode(QLineEdit::Password);
    df->addRow(QStringLiteral("Paßwort:"), Ed_Passwort);
    df->addRow(QStringLiteral("Beraternr."), BeraterNr);
    df->addRow(QStringLiteral("Beratername"), BeraterName);
    df->addRow(QStringLiteral("Mandantennr."), MandantNr);
    CB_DatevFormat = new QComboBox;
    // The item texts are parsed back with toInt in werte(), and FormShow selects an item by the
    // stored number's text. Because the combo is not editable, a stored number matching neither
    // item leaves the previous selection.
    CB_DatevFormat->addItems({QStringLiteral("510"), QStringLiteral("700")});
    CB_DatevFormat->setToolTip(QStringLiteral("Version der EXTF-Dateien: 510 (bisheriges Format) oder 700 "
                                              "(aktuelles DATEV-Format, mit Debitoren/Kreditoren-Stammdaten)"));
    df->addRow(QStringLiteral("DATEV-Format"), CB_DatevFormat);
    CB_OBE = new QCheckBox(QStringLiteral("älteres OBE-Format benutzen (vor 2010)"));
    // Although hidden, CB_OBE still carries its stored checked and enabled state through FormShow
    // and werte().
    CB_OBE->setVisible(false);
    CB_KNE = new QCheckBox(QStringLiteral("altes KNE-Format benutzen (vor 2018)"));
    for (QCheckBox* c : {CB_OBE, CB_KNE}) {
        c->setToolTip(kFormatHinweis);
        df->addRow(c);
    }

    auto* konten = new QGroupBox(QStringLiteral("zusätzlich Konten mit Exportieren"));
    RB_KontenDepKred = new QRadioButton(QStringLiteral("Kreditoren / Debitoren ausgeben"));
    RB_keineKonten = new QRadioButton(QStringLiteral("&keine Konten exportieren"));
    RB_keineKonten->setChecked(true);
    RB_autoBuchungsText = new QRadioButton(QStringLiteral("automatische Kontenbeschriftung"));
    RB_autoBuchungsText->setToolTip(QStringLiteral("der Buchungstext wird auotmatisch erzeugt"));
    RB_autoBuchungsText->setChecked(true);
    RB_eigenBuchungsText = new QRadioButton(QStringLiteral("eigenen Kontenbeschriftung"));
    RB_eigenBuchungsText->setToolTip(QStringLiteral("der Buchungstext wird aus Ihrer Vorgabe erzeugt"));
    // Two button groups in one box make the account choice and the label choice exclusive
    // independently of each other, so one button of each pair is checked.
    auto* kontenWahl = new QButtonGroup(konten);
    kontenWahl->addButton(RB_KontenDepKred);
    kontenWahl->addButton(RB_keineKonten);
    auto* textWahl = new QButtonGroup(konten);
    textWahl->addButton(RB_autoBuchungsText);
    textWahl->addButton(RB_eigenBuchungsText);
    ED_Text = new QComboBox;
    ED_Text->setEditable(true);
    ED_Text->addItems({QStringLiteral("{NUMMER}"), QStringLiteral("KUNDENNR {NUMMER}"),
                       QStringLiteral("{NUMMER} {SUCHBEGRIFF}"), QStringLiteral("KUNR {NUMMER} von {SUCHBEGRIFF}")});
    // The preset templates are suggestions only; the edit starts empty until FormShow puts in the
    // stored template.
    ED_Text->setCurrentText(QString());
    auto* kl = new QVBoxLayout(konten);
    kl->addWidget(RB_KontenDepKred);
    kl->addWidget(RB_keineKonten);
    kl->addWidget(RB_autoBuchungsText);
    kl->addWidget(RB_eigenBuchungsText);
    kl->addWidget(ED_Text);

    auto* verzeichnis = new QGroupBox(QStringLiteral("Verzeichnis auswählen:"));
    ordner_ = new QFileSystemModel(this);
    // Only folders and drives are listed, without the "." and ".." entries.
    ordner_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path makes the model cover the whole file system; ordnerbaumWurzel may narrow
    // it on the first show.
    ordner_->setRootPath(QString());
    ShellTreeView1 = new QTreeView;
    ShellTreeView1->setModel(ordner_);
    // Only the name column stays visible.
    for (int c = 1; c < ordner_->columnCount(); ++c)
        ShellTreeView1->hideColumn(c);
    ShellTreeView1->header()->hide();
    Verz = new QLabel(kVerzeichnisLeer);
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Verz mirrors the current folder; werte() stores its text, and the DATEV summary
                // names it. It keeps kVerzeichnisLeer until a folder is picked.
                if (current.isValid())
                    Verz->setText(ordner_->filePath(current));
            });
    // The tree fills in lazily: the chosen folder is scrolled into view once its parents are read.
    connect(ordner_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (ShellTreeView1->currentIndex().isValid())
            ShellTreeView1->scrollTo(ShellTreeView1->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    auto* vl = new QVBoxLayout(verzeichnis);
    vl->addWidget(ShellTreeView1);
    vl->addWidget(Verz);

    GR_warten = new QGroupBox;
    LB_Action1 = new QLabel(QStringLiteral("..."));
    LB_Action2 = new QLabel(QStringLiteral("..."));
    LB_Action3 = new QLabel(QStringLiteral("..."));
    Fortschritt = new QProgressBar;
    // The range 0 to 100 matches the percentages that GruppenFeedback::setProgress computes.
    Fortschritt->setRange(0, 100);
    auto* wl = new QVBoxLayout(GR_warten);
    wl->addWidget(new QLabel(QStringLiteral("bitte warten die Ausgabe läuft ....")));
    wl->addWidget(LB_Action1);
    wl->addWidget(LB_Action2);
    wl->addWidget(LB_Action3);
    wl->addWidget(Fortschritt);
    // Hidden until a DATEV run: datevExport shows the group before the run and hides it
    // afterwards.
    GR_warten->setVisible(false);

    auto* links = new QVBoxLayout;
    links->addWidget(zeitraum);
    links->addWidget(datev);
    links->addWidget(konten);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(verzeichnis, 1);
    rechts->addWidget(GR_warten);
    auto* layout = new QHBoxLayout(seite);
    layout->addLayout(links);
    layout->addLayout(rechts, 1);
    return seite;
}

QWidget* TExport_Form::asciiSeite()
{
    auto* seite = new QWidget;
    auto* standard = new QGroupBox(QStringLiteral("Standard ASC II - Export"));
    auto* RadioGroup2 = new QGroupBox(QStringLiteral("was möchten Sie Exportieren"));
    RadioButton1 = new QRadioButton(QStringLiteral("Buchungen"));
    RadioButton1->setChecked(true);
    (new QVBoxLayout(RadioGroup2))->addWidget(RadioButton1);
    auto* format = new QGroupBox(QStringLiteral("Exportformat"));
    Edit1 = new QLineEdit(QStringLiteral(";"));
    (new QFormLayout(format))->addRow(QStringLiteral("Trennzeichen :"), Edit1);
    auto* sl = new QVBoxLayout(standard);
    sl->addWidget(RadioGroup2);
    sl->addWidget(format);
    sl->addStretch();
    (new QVBoxLayout(seite))->addWidget(standard);
    return seite;
}

void TExport_Form::setSeite(int page)
{
    // Any page other than 1 selects the ASCII tab, so values out of range fall back to page 0.
    seiten->setCurrentIndex(page == 1 ? 1 : 0);
}

int TExport_Form::seite() const
{
    return seiten->currentIndex();
}

void TExport_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so hiding and showing the dialog again keeps what the
    // user changed. gezeigt_ also tells FormClose that the widgets hold loaded values.
    if (!gezeigt_) {
        gezeigt_ = true;
        FormShow();
    }
}

void TExport_Form::FormShow()
{
    const ExportEinstellungen w = ExportEinstellungen::laden();
    von->setDate(w.von);
    bis->setDate(w.bis);
    // The separator is trimmed, and an empty one falls back to ";": "  " becomes ";" and " , "
    // becomes ",".
    Edit1->setText(Edit1->text().trimmed());
    if (Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral(";"));
    GR_warten->setVisible(false);
    // The tree root is chosen from the stored folder before that folder is selected inside it.
    ordnerbaumWurzel(w.verzeichnis);
    // kVerzeichnisLeer stands for no folder chosen; it stays in Verz and is not looked up in the
    // tree.
    if (w.verzeichnis != kVerzeichnisLeer)
        verzeichnisWaehlen(w.verzeichnis);
    DFV_Kenn->setText(w.dfv);
    DatenNr->setText(w.datenNr);
    AbrechNr->setText(w.abrechNr);
    BeraterNr->setText(w.beraterNr);
    MandantNr->setText(w.mandantNr);
    BeraterName->setText(w.beraterName);
    filter_ = w.filter;
    CB_nBuchungen->setChecked(w.nurNeue);
    RB_KontenDepKred->setChecked(w.mitKonten);
    RB_keineKonten->setChecked(!w.mitKonten);
    RB_eigenBuchungsText->setChecked(w.eigeneBeschriftung);
    RB_autoBuchungsText->setChecked(!w.eigeneBeschriftung);
    ED_Text->setCurrentText(w.vorlage);
    CB_OBE->setChecked(w.obe);
    CB_OBE->setEnabled(w.obeMoeglich);
    // KNE is not stored, so each dialog starts with it unchecked.
    CB_KNE->setChecked(false);
    // The format is selected by text: a stored 700 picks the second item.
    CB_DatevFormat->setCurrentText(QString::number(w.extfVersion));
}

// The tree starts at the user's home (with the stored folder inside it), not at the file-system
// root with its system folders; a stored folder elsewhere shows the whole tree.
void TExport_Form::ordnerbaumWurzel(const QString& gespeichert)
{
#ifdef Q_OS_WIN
    Q_UNUSED(gespeichert);
#else
    const QString home = QDir::homePath();
    // For example, with home /home/u, a stored /home/u/export roots the tree at home, while a
    // stored /mnt/data roots it at the file-system root.
    const bool imHome = gespeichert == kVerzeichnisLeer || gespeichert.isEmpty()
                        || QDir::cleanPath(gespeichert).startsWith(QDir::cleanPath(home));
    const QString wurzel = imHome ? home : QDir::rootPath();
    ordner_->setRootPath(wurzel);
    ShellTreeView1->setRootIndex(ordner_->index(wurzel));
#endif
}

void TExport_Form::verzeichnisWaehlen(const QString& path)
{
    // A path the model does not know gives an invalid index; then nothing is selected and Verz
    // keeps its text.
    const QModelIndex index = ordner_->index(path);
    if (!index.isValid())
        return;
    ShellTreeView1->setCurrentIndex(index);
    ShellTreeView1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Verz is also set directly, since currentChanged fires only when the current index actually
    // changes.
    Verz->setText(ordner_->filePath(index));
}

ExportEinstellungen TExport_Form::werte() const
{
    // Reads every stored value from the widgets; the password, start month and KNE flag are not
    // part of it, and datevExport adds them.
    ExportEinstellungen w;
    w.von = von->date();
    w.bis = bis->date();
    w.verzeichnis = Verz->text();
    w.dfv = DFV_Kenn->text();
    w.datenNr = DatenNr->text();
    w.abrechNr = AbrechNr->text();
    w.beraterNr = BeraterNr->text();
    w.mandantNr = MandantNr->text();
    w.beraterName = BeraterName->text();
    w.filter = filter_;
    w.nurNeue = CB_nBuchungen->isChecked();
    w.mitKonten = RB_KontenDepKred->isChecked();
    w.eigeneBeschriftung = RB_eigenBuchungsText->isChecked();
    w.vorlage = ED_Text->currentText();
    w.obe = CB_OBE->isChecked();
    // The enabled state of the hidden OBE box is stored as well, so its availability carries over
    // to the next FormShow.
    w.obeMoeglich = CB_OBE->isEnabled();
    w.extfVersion = CB_DatevFormat->currentText().toInt();
    return w;
}

void TExport_Form::BitBtn3Click()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Vorgangsfilter setzen"),
                                               QStringLiteral("Filterausdruck"), QLineEdit::Normal, filter_, &ok);
    // Cancelling the input dialog keeps the previous filter.
    filter_ = ok ? text : filter_;
}

void TExport_Form::FilternClick()
{
    // Both filter buttons edit the same filter_, which werte() passes on to the run and to the
    // stored settings.
    filter_ = TFM_Filter::Bearbeiten(this, filter_);
}

bool TExport_Form::OKBtnClick()
{
    // Clicks can still arrive during a run, because the feedback calls processEvents.
    if (!sperre_.frei())
        return false;  // a second "&Export" while the run goes on
    bool ok = false;
    {
        // The scope holds sperre_ until the block ends, which is before accept(); otherwise done()
        // would still find the lock taken and refuse to close.
        LaufSperre::Scope gesperrt(sperre_, {OKBtn, AbbruchBtn, FilternBtn});
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents();
        // Page 1 runs the DATEV export; any other page runs the ASCII export.
        ok = seite() == 1 ? datevExport() : asciiExport();
        QApplication::restoreOverrideCursor();
    }
    // The DATEV summary is built here from Verz; the ASCII summary is set inside asciiExport from
    // the chosen file.
    if (ok && seite() == 1)
        zusammenfassung_ = QStringLiteral("DATEV-Export geschrieben nach %1").arg(QDir::toNativeSeparators(Verz->text()));
    // Closed at once: the run belongs to this one showing of the dialog.
    if (tag_ == 1)
        FormClose();
    else
        accept();
    return ok;
}

bool TExport_Form::datevExport()
{
    const ExportEinstellungen w = werte();
    ExportOptionen o = w.inOptionen();
    // The start month, KNE flag and password come straight from the widgets, since they are not in
    // the stored settings.
    o.startMonat = SE_StartJahr->value();
    o.kne = CB_KNE->isChecked();
    o.passwort = Ed_Passwort->text();
    // A tag_ of 1 marks the run as unattended.
    o.unbeaufsichtigt = tag_ == 1;
    GruppenFeedback feedback(this, LB_Action1, LB_Action2, LB_Action3, Fortschritt);
    GR_warten->setVisible(true);
    Fortschritt->setValue(0);
    // Lets the progress group appear before the run occupies the event loop.
    QApplication::processEvents();
    ExportLauf lauf(connection_, journal_, feedback);
    const bool ok = lauf.datev(w, o);
    // The numbers reported by the run are kept so the caller can read them after the dialog has
    // closed.
    verstossBuchNrn_ = lauf.verstossBuchNrn();
    AbrechNr->setText(lauf.abrechNr());  // a KNE run shows "01" for 99
    GR_warten->setVisible(false);
    return ok;
}

bool TExport_Form::asciiExport()
{
    // With no chooser, or an empty choice such as a cancelled one, nothing runs and false is
    // returned; OKBtnClick still closes the dialog.
    const QString pfad = dateiWaehlen ? dateiWaehlen() : QString();
    if (pfad.isEmpty())
        return false;
    ExportOptionen o = werte().inOptionen();
    o.unbeaufsichtigt = tag_ == 1;
    WidgetFeedback feedback(this);
    feedback.start(QStringLiteral("Datenexport ..."));
    ExportLauf lauf(connection_, journal_, feedback);
    // Edit1's separator is passed as it currently stands; it was trimmed only on the first show.
    const bool ok = lauf.ascii(o, pfad, Edit1->text());
    if (ok)
        zusammenfassung_ = QStringLiteral("ASCII-Export geschrieben: %1").arg(QDir::toNativeSeparators(pfad));
    // finish is called whether or not the run succeeded.
    feedback.finish();
    return ok;
}

void TExport_Form::done(int result)
{
    if (!sperre_.frei())
        return;  // closing waits for the run
    // The settings are stored before the base closes the dialog; this covers Abbruch, Escape, the
    // window's close button and accept().
    FormClose();
    QDialog::done(result);
}

void TExport_Form::FormClose()
{
    // geschlossen_ makes a second call do nothing, for example a later done() after a run with
    // tag_ 1. Before the first show, the widgets hold defaults, and these must not overwrite the
    // stored settings.
    if (geschlossen_ || !gezeigt_)
        return;
    geschlossen_ = true;
    werte().speichern();
}
