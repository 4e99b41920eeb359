// The export dialog: controls with their limits and defaults, the start values from the
// registry, the OBE switch, and DATEV runs through the Export button (EXTF unattended, KNE
// ticked by the user, OBE as the stored choice of the unattended run).

#include "exportfixture.h"
#include "shell/export/texport_form.h"
#include "shell/export/tfm_exportprotokoll.h"
#include "store/einstellungen.h"
#include "store/registry.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace exportfixture;

namespace {

// Answers every message box the dialog shows and keeps its text.
class Meldungen : public QObject {
public:
    // Polls every 20 ms for the active modal widget. A message box runs its own event loop, so the
    // timer still fires while the dialog waits, records the box's text and accepts it. The helper
    // must exist before the call that shows the boxes.
    Meldungen()
    {
        connect(&takt_, &QTimer::timeout, this, [this] {
            // Modal widgets that are not message boxes are left alone.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texte << box->text();
                box->accept();
            }
        });
        takt_.start(20);
    }
    // Texts are kept in the order the boxes appeared.
    QStringList texte;

private:
    // The timer is a member, so polling stops when the helper is destroyed at the end of its
    // scope.
    QTimer takt_;
};

// Gives the caption a test compares: button text, group box title, or an empty string for anything
// else. The spin box SE_StartJahr therefore yields "", as its data row expects.
QString beschriftung(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

}  // namespace

class TstTExportForm : public QObject {
    Q_OBJECT

private slots:
    // Vorgaben() runs before every test function.
    void init() { Vorgaben(); }
    void controlsAndDefaults();
    void obeDisabledUnlessFiveDigits();
    void unattendedDatevRun();
    void kneTickedAndExported();
    void storedObeChoiceInUnattendedRun();
    void datevFormatChoice();
    void protocolDialogLeadsToTheBookings();
    void captionsAndHints_data();
    void captionsAndHints();
    void attendedMessages_data();
    void attendedMessages();
    void asciiPage();
    void noSecondRunWhileRunning();
};

void TstTExportForm::captionsAndHints_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // Both format boxes share one tooltip, with CR LF line breaks.
    const QString format = QStringLiteral(
        "Die DateV unterstützt z.Z. 2 Datenformate:\r\n\r\nKNE (aktuelles Format seit 2000)\r\n"
        "OBE (altes Format seit 1993)\r\n\r\nSollten Sie eine Fibusoftware haben, die nur das alte Format "
        "unterstützt,\r\nso haken Sie diesen Schalter an.");
    QTest::newRow("SE_StartJahr") << "SE_StartJahr" << "" << "1=Jan,3=März;6=Juni,9=Sept,12=Dez";
    QTest::newRow("CB_nBuchungen") << "CB_nBuchungen" << "nur neue Buchungen"
                                   << "nur Buchungen, die noch nicht ins DateV-Format geschrieben wurden";
    QTest::newRow("BitBtn3") << "BitBtn3" << "Filtern" << "Filter setzen";
    QTest::newRow("CB_OBE") << "CB_OBE" << "älteres OBE-Format benutzen (vor 2010)" << format;
    QTest::newRow("CB_KNE") << "CB_KNE" << "altes KNE-Format benutzen (vor 2018)" << format;
    QTest::newRow("RB_KontenDepKred") << "RB_KontenDepKred" << "Kreditoren / Debitoren ausgeben" << "";
    QTest::newRow("RB_keineKonten") << "RB_keineKonten" << "&keine Konten exportieren" << "";
    QTest::newRow("RB_autoBuchungsText") << "RB_autoBuchungsText" << "automatische Kontenbeschriftung"
                                         << "der Buchungstext wird auotmatisch erzeugt";
    QTest::newRow("RB_eigenBuchungsText") << "RB_eigenBuchungsText" << "eigenen Kontenbeschriftung"
                                          << "der Buchungstext wird aus Ihrer Vorgabe erzeugt";
    QTest::newRow("OKBtn") << "OKBtn" << "&Export" << "";
    QTest::newRow("AbbruchBtn") << "AbbruchBtn" << "Abbruch" << "";
    QTest::newRow("FilternBtn") << "FilternBtn" << "&Filtern" << "setzen Sie einen Datenfilter (für Buchungen)";
    QTest::newRow("RadioButton1") << "RadioButton1" << "Buchungen" << "";
}

void TstTExportForm::captionsAndHints()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    World w;
    TExport_Form form(nullptr, w.conn, w.journal());
    // A name missing from this map yields null, and the QVERIFY below fails instead of crashing.
    const QHash<QString, QWidget*> controls{
        {"SE_StartJahr", form.SE_StartJahr}, {"CB_nBuchungen", form.CB_nBuchungen}, {"BitBtn3", form.BitBtn3},
        {"CB_OBE", form.CB_OBE}, {"CB_KNE", form.CB_KNE}, {"RB_KontenDepKred", form.RB_KontenDepKred},
        {"RB_keineKonten", form.RB_keineKonten}, {"RB_autoBuchungsText", form.RB_autoBuchungsText},
        {"RB_eigenBuchungsText", form.RB_eigenBuchungsText}, {"OKBtn", form.OKBtn},
        {"AbbruchBtn", form.AbbruchBtn}, {"FilternBtn", form.FilternBtn}, {"RadioButton1", form.RadioButton1}};
    QWidget* c = controls.value(control);
    QVERIFY(c);
    QCOMPARE(beschriftung(c), caption);
    QCOMPARE(c->toolTip(), hint);
    // Every label text of the dialog, as shown.
    QStringList labels;
    for (const QLabel* l : form.findChildren<QLabel*>())
        labels << l->text();
    for (const QGroupBox* g : form.findChildren<QGroupBox*>())
        labels << g->title();
    for (const char* text : {"von", "bis", "Startmonat des Geschäftsjahres (1=Jan,3=März, ...)", "DFV-Kennzeichen",
                             "Abrechnungsnr.", "Datenträgernr.", "Paßwort:", "Beraternr.", "Beratername",
                             "Mandantennr.", "Buchungen und Zeitraum wählen", "zusätzlich Konten mit Exportieren",
                             "Verzeichnis auswählen:", "bitte warten die Ausgabe läuft ....",
                             "Standard ASC II - Export", "was möchten Sie Exportieren", "Exportformat",
                             "Trennzeichen :"})
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
    // The four templates of ED_Text, in their order in the combo box.
    QStringList vorlagen;
    for (int i = 0; i < form.ED_Text->count(); ++i)
        vorlagen << form.ED_Text->itemText(i);
    QCOMPARE(vorlagen, (QStringList{"{NUMMER}", "KUNDENNR {NUMMER}", "{NUMMER} {SUCHBEGRIFF}",
                                    "KUNR {NUMMER} von {SUCHBEGRIFF}"}));
}

void TstTExportForm::attendedMessages_data()
{
    // The columns are: whether the stored folder exists, a filter to set, and the message box
    // texts expected in order.
    QTest::addColumn<bool>("verzeichnis");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("texte");
    QTest::newRow("success") << true << QString() << QStringList{"Der DateV-Export war erfolgreich!"};
    // An unusable filter is reported, and the export still runs and succeeds.
    QTest::newRow("unknown-filter-field") << true << QStringLiteral("Gibtsnicht=1")
                                          << QStringList{"Filter ist nicht anwendbar!", "Der DateV-Export war erfolgreich!"};
    // "<gespeichert>" stands for the stored folder, which does not exist.
    QTest::newRow("no-directory") << false << QString()
                                  << QStringList{"Das Verzeichnis existiert nicht! : ...\nDas eingestellte Exportverzeichnis "
                                                 "<gespeichert> fehlt oder ist nicht beschreibbar. Bitte wählen Sie im "
                                                 "Exportdialog ein vorhandenes Verzeichnis."};
}

// Pressing Export in the shown dialog: the messages come as message boxes, the number of the
// accounting run goes up also when nothing could be written.
void TstTExportForm::attendedMessages()
{
    QFETCH(bool, verzeichnis);
    QFETCH(QString, filter);
    QFETCH(QStringList, texte);
    testsupport::TempProgramDir dir(false);
    World w;
    Buchung b;
    b.datum = QDate(QDate::currentDate().year(), 2, 3);
    w.buchen(b);
    // Without a folder, the stored path points to "fehlt" inside the temporary program directory,
    // which is never created.
    einstellungen().DateV_Path = verzeichnis ? w.out() : dir.filePath(QStringLiteral("fehlt"));
    // The placeholder is swapped for the real stored path before the comparison.
    texte.replaceInStrings(QStringLiteral("<gespeichert>"), einstellungen().DateV_Path);
    // The stored run number 41 must be 42 afterwards in every row, including the one where nothing
    // was written.
    einstellungen().DateV_Abrechnr = QStringLiteral("41");
    einstellungen().DateV_Stnr = QStringLiteral("29098");
    einstellungen().DateV_MandantNr = QStringLiteral("55003");
    TExport_Form form(nullptr, w.conn, w.journal());
    // Page 1 is the DateV tab, going by the tab texts checked in controlsAndDefaults.
    form.setSeite(1);
    form.show();
    form.setFilter(filter);
    // Created before OKBtnClick, so the timer is already running when the first box opens.
    Meldungen meldungen;
    form.OKBtnClick();
    QCOMPARE(meldungen.texte, texte);
    QCOMPARE(einstellungen().DateV_Abrechnr, QStringLiteral("42"));
    // The one booking is marked as exported only when the folder exists.
    QCOMPARE(w.exportiert().size(), verzeichnis ? 1 : 0);
    // The waiting panel is hidden again after the run, on success and on failure alike.
    QVERIFY(form.GR_warten->isHidden());
}

void TstTExportForm::asciiPage()
{
    testsupport::TempProgramDir dir(false);
    World w;
    w.buchen({});
    TExport_Form form(nullptr, w.conn, w.journal());
    form.setSeite(0);
    // A blank separator is replaced by ";" when the dialog is shown.
    form.Edit1->setText(QStringLiteral("  "));
    form.show();
    QCOMPARE(form.Edit1->text(), QStringLiteral(";"));
    const QString datei = w.out() + QStringLiteral("/buchungen.txt");
    // Replacing dateiWaehlen with a lambda avoids the file dialog and fixes the target file.
    form.dateiWaehlen = [&] { return datei; };
    QVERIFY(form.OKBtnClick());
    const QStringList zeilen = QString::fromLatin1(lesen(datei)).split(QStringLiteral("\r\n"));
    // The file ends with CR LF, so split leaves an empty last element.
    QCOMPARE(zeilen.size(), 3);  // header, one booking, nothing after the last CR LF
    QVERIFY(zeilen.at(0).startsWith(QStringLiteral("BuchNr;Buchungsnummer;Datum;")));
    // The booking is the one the fixture books for an empty Buchung, with the gross amount 119.
    QVERIFY(zeilen.at(1).startsWith(QStringLiteral("1;1;05.03.2024;1200;8400;RE 1;119;")));
    // The ASCII export marks no booking as exported.
    QVERIFY(w.exportiert().isEmpty());
}

// While a run goes on, a second "&Export" starts nothing and closing waits: a nested run would
// write over the first run's file and the journal's transaction.
void TstTExportForm::noSecondRunWhileRunning()
{
    testsupport::TempProgramDir dir(false);
    World w;
    w.buchen({});
    TExport_Form form(nullptr, w.conn, w.journal());
    form.setSeite(0);
    form.show();
    const QString datei = w.out() + QStringLiteral("/buchungen.txt");
    int laeufe = 0;
    bool zweiterLauf = true;
    bool knopfFrei = true;
    // The lambda runs inside the first run. It counts its calls, records whether the button is
    // enabled, tries a nested run and asks the dialog to close, then returns the file so the first
    // run can finish.
    form.dateiWaehlen = [&] {
        ++laeufe;
        knopfFrei = form.OKBtn->isEnabled();
        zweiterLauf = form.OKBtnClick();
        form.reject();
        return datei;
    };
    // The first run succeeds: one file choice was made, the nested call returned false, and the
    // button was disabled during the run.
    QVERIFY(form.OKBtnClick());
    QCOMPARE(laeufe, 1);
    QVERIFY(!zweiterLauf);
    QVERIFY(!knopfFrei);
    // Although reject() was called mid-run, the file is still written and the button is enabled
    // again afterwards.
    QVERIFY(QFile::exists(datei));
    QVERIFY(form.OKBtn->isEnabled());
}

void TstTExportForm::controlsAndDefaults()
{
    testsupport::TempProgramDir dir(false);
    // The stored path does not exist, so the folder field shows "..." below.
    einstellungen().DateV_Path = dir.filePath(QStringLiteral("weg"));
    World w;
    TExport_Form form(nullptr, w.conn, w.journal());
    form.setSeite(1);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Datenexport"));
    QCOMPARE(form.seiten->tabText(0), QStringLiteral("ASC II Export"));
    QCOMPARE(form.seiten->tabText(1), QStringLiteral("DateV Export"));
    QCOMPARE(form.seite(), 1);
    QCOMPARE(form.DFV_Kenn->maxLength(), 2);
    QCOMPARE(form.AbrechNr->maxLength(), 6);
    QCOMPARE(form.DatenNr->maxLength(), 3);
    QCOMPARE(form.Ed_Passwort->maxLength(), 4);
    QCOMPARE(form.BeraterNr->maxLength(), 7);
    QCOMPARE(form.BeraterName->maxLength(), 9);
    QCOMPARE(form.SE_StartJahr->minimum(), 1);
    QCOMPARE(form.SE_StartJahr->maximum(), 12);
    QCOMPARE(form.SE_StartJahr->value(), 1);
    // CB_OBE starts hidden, while the KNE box is present and unchecked.
    QVERIFY(form.CB_OBE->isHidden());
    QVERIFY(!form.CB_KNE->isChecked());
    QVERIFY(form.CB_nBuchungen->isChecked());
    QVERIFY(form.RB_keineKonten->isChecked());
    QVERIFY(form.RB_autoBuchungsText->isChecked());
    QCOMPARE(form.ED_Text->currentText(), QString());
    QCOMPARE(form.ED_Text->count(), 4);
    QCOMPARE(form.Verz->text(), QStringLiteral("..."));
    QVERIFY(form.GR_warten->isHidden());
    QVERIFY(form.OKBtn->isDefault());
    QCOMPARE(form.Edit1->text(), QStringLiteral(";"));
    // The default period is the whole current calendar year.
    QCOMPARE(form.von->date(), QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(form.bis->date(), QDate(QDate::currentDate().year(), 12, 31));
}

void TstTExportForm::obeDisabledUnlessFiveDigits()
{
    testsupport::TempProgramDir dir(false);
    // A stored OBE choice of 1 together with Adresskontn 6 gives an unchecked, disabled box.
    EinstellungSchreiben(kSektionExport, QStringLiteral("DATEV_OBE"), QStringLiteral("1"));
    einstellungen().Adresskontn = 6;
    World w;
    {
        TExport_Form form(nullptr, w.conn, w.journal());
        form.show();
        QVERIFY(!form.CB_OBE->isChecked());
        QVERIFY(!form.CB_OBE->isEnabled());
        // The form closes and is destroyed at the end of this block, before the setting is read
        // back.
        form.reject();
    }
    // Closing has overwritten the stored choice with 0.
    QCOMPARE(EinstellungLesen(kSektionExport, QStringLiteral("DATEV_OBE")), QStringLiteral("0"));
}

void TstTExportForm::unattendedDatevRun()
{
    testsupport::TempProgramDir dir(false);
    World w;
    Buchung b;
    b.datum = QDate(QDate::currentDate().year(), 2, 3);
    w.buchen(b);
    einstellungen().DateV_Path = w.out();
    einstellungen().DateV_Stnr = QStringLiteral("29098");
    einstellungen().DateV_MandantNr = QStringLiteral("55003");
    TExport_Form form(nullptr, w.conn, w.journal());
    form.setTag(1);
    form.setSeite(1);
    form.show();
    // An existing stored folder is shown as is.
    QCOMPARE(form.Verz->text(), w.out());
    // Without a stored format, 510 is selected.
    QCOMPARE(form.CB_DatevFormat->currentText(), QStringLiteral("510"));
    // The entered run number 7 is stored as 8 after the run.
    form.AbrechNr->setText(QStringLiteral("7"));
    QVERIFY(form.OKBtnClick());
    QCOMPARE(einstellungen().DateV_Abrechnr, QStringLiteral("8"));
    // The single journal booking, number 1, is marked as exported.
    QCOMPARE(w.exportiert(), QList<qint64>{1});
    QVERIFY(QFile::exists(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv")));
    QVERIFY(form.GR_warten->isHidden());
}

// "DATEV-Format" 700 from the registry: the run writes the 700 header, a refused booking is
// handed to the main window, and closing stores the choice.
void TstTExportForm::datevFormatChoice()
{
    testsupport::TempProgramDir dir(false);
    // The stored format 700 preselects 700 in the combo box when the dialog is shown.
    EinstellungSchreiben(kSektionExport, QStringLiteral("EXTF_VERSION"), QStringLiteral("700"));
    World w;
    Buchung b;
    b.datum = QDate(QDate::currentDate().year(), 2, 3);
    w.buchen(b);
    // The second booking has a negative credit account. The run fails, names only booking 2, and
    // writes no file, even though booking 1 alone would have been valid.
    b.haben = -8400;
    w.buchen(b);
    einstellungen().DateV_Path = w.out();
    einstellungen().DateV_Stnr = QStringLiteral("29098");
    einstellungen().DateV_MandantNr = QStringLiteral("55003");
    TExport_Form form(nullptr, w.conn, w.journal());
    form.setTag(1);
    form.setSeite(1);
    form.show();
    QCOMPARE(form.CB_DatevFormat->currentText(), QStringLiteral("700"));
    QVERIFY(!form.OKBtnClick());
    QCOMPARE(form.verstossBuchNrn(), QList<qint64>{2});
    QVERIFY(!QFile::exists(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv")));
    // The stored choice is still 700 after the failed run.
    QCOMPARE(EinstellungLesen(kSektionExport, QStringLiteral("EXTF_VERSION")), QStringLiteral("700"));
}

// "Exportprotokoll" lists the completed export; "Buchungen zeigen" hands its bookings over.
void TstTExportForm::protocolDialogLeadsToTheBookings()
{
    testsupport::TempProgramDir dir(false);
    World w;
    Buchung b;
    b.datum = QDate(QDate::currentDate().year(), 2, 3);
    w.buchen(b);
    // Two identical bookings of 119 each: the protocol row shows 2 bookings and 238,00 in total.
    w.buchen(b);
    einstellungen().DateV_Path = w.out();
    einstellungen().DateV_Stnr = QStringLiteral("29098");
    einstellungen().DateV_MandantNr = QStringLiteral("55003");
    {
        TExport_Form form(nullptr, w.conn, w.journal());
        form.setTag(1);
        form.setSeite(1);
        form.show();
        QVERIFY(form.OKBtnClick());
    }
    TFM_Exportprotokoll protokoll(nullptr, w.journal());
    QCOMPARE(protokoll.Tabelle->rowCount(), 1);
    // Column 1 shows the format with its version, column 3 the number of bookings and column 4 the
    // sum.
    QCOMPARE(protokoll.Tabelle->item(0, 1)->text(), QStringLiteral("EXTF 510"));
    QCOMPARE(protokoll.Tabelle->item(0, 3)->text(), QStringLiteral("2"));
    QCOMPARE(protokoll.Tabelle->item(0, 4)->text(), QStringLiteral("238,00"));
    // Column 6 holds the file's path, which lies in an Archiv folder.
    QVERIFY(protokoll.Tabelle->item(0, 6)->text().contains(QStringLiteral("/Archiv/")));
    // The button accepts the dialog and hands over the numbers of both exported bookings.
    protokoll.BuchungenBtn->click();
    QCOMPARE(protokoll.result(), int(QDialog::Accepted));
    QCOMPARE(protokoll.gewaehlteBuchungen(), (QList<qint64>{1, 2}));
}

void TstTExportForm::kneTickedAndExported()
{
    testsupport::TempProgramDir dir(false);
    World w;
    Buchung b;
    b.datum = QDate(QDate::currentDate().year(), 2, 3);
    w.buchen(b);
    einstellungen().DateV_Path = w.out();
    // With 99 stored, the KNE run shows "01" in the field and stores "2" afterwards.
    einstellungen().DateV_Abrechnr = QStringLiteral("99");
    {
        TExport_Form form(nullptr, w.conn, w.journal());
        form.setSeite(1);
        form.show();
        // Unlike CB_OBE, the KNE box is visible and can be ticked by the user.
        QVERIFY(form.CB_KNE->isVisible());
        QVERIFY(form.CB_KNE->isEnabled());
        QVERIFY(!form.CB_KNE->isChecked());
        form.CB_KNE->setChecked(true);
        Meldungen meldungen;
        QVERIFY(form.OKBtnClick());
        QCOMPARE(meldungen.texte, QStringList{"Der DateV-Export war erfolgreich!"});
        QCOMPARE(form.AbrechNr->text(), QStringLiteral("01"));
    }
    // A KNE run writes ED00001 and EV01 instead of the EXTF CSV files; the list is sorted by name.
    QCOMPARE(QDir(w.out()).entryList(QDir::Files, QDir::Name), (QStringList{"ED00001", "EV01"}));
    QCOMPARE(w.exportiert(), QList<qint64>{1});
    QCOMPARE(einstellungen().DateV_Abrechnr, QStringLiteral("2"));
    // The KNE box is not stored: the next showing starts without it.
    TExport_Form wieder(nullptr, w.conn, w.journal());
    wieder.show();
    QVERIFY(!wieder.CB_KNE->isChecked());
    wieder.reject();
}

// With Adresskontn 5, the stored OBE choice takes effect even though the box stays hidden. The run
// writes the OBE files DE001 and DV01 and leaves the stored choice at 1.
void TstTExportForm::storedObeChoiceInUnattendedRun()
{
    testsupport::TempProgramDir dir(false);
    EinstellungSchreiben(kSektionExport, QStringLiteral("DATEV_OBE"), QStringLiteral("1"));
    einstellungen().Adresskontn = 5;
    World w;
    Buchung b;
    b.datum = QDate(QDate::currentDate().year(), 2, 3);
    w.buchen(b);
    einstellungen().DateV_Path = w.out();
    TExport_Form form(nullptr, w.conn, w.journal());
    form.setTag(1);
    form.setSeite(1);
    form.show();
    QVERIFY(form.CB_OBE->isHidden());
    QVERIFY(form.CB_OBE->isChecked());
    QVERIFY(form.OKBtnClick());
    QCOMPARE(QDir(w.out()).entryList(QDir::Files, QDir::Name), (QStringList{"DE001", "DV01"}));
    QCOMPARE(w.exportiert(), QList<qint64>{1});
    QCOMPARE(EinstellungLesen(kSektionExport, QStringLiteral("DATEV_OBE")), QStringLiteral("1"));
}

// QTEST_MAIN rather than the guiless form, because the dialog's widgets need a QApplication.
QTEST_MAIN(TstTExportForm)
#include "tst_texport_form.moc"
