// The import dialog: its controls with captions and defaults per mode, the options loaded from
// and stored back to the registry, the period presets, and runs started with "OK" on the demo
// merchandise database that post into the local journal.

#include "importwelt.h"
#include "wegklicker.h"

#include "shell/main/areaentries.h"
#include "import/belegauswahl.h"
#include "shell/import/tfm_import.h"
#include "store/einstellungen.h"
#include "store/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtTest>

using fibuimport::ImportLauf;
using fibuimport::ImportModus;

// Registers the mode enum as a metatype so that QTest::addColumn<ImportModus> and QFETCH can carry
// it in the data rows of the table-driven slots below.
Q_DECLARE_METATYPE(ImportModus)

namespace {

// A dialog over a connection that is never opened: enough for everything but a run.
struct Leer {
    // Members are built in declaration order, so the program directory exists before the
    // connection and before the constructor body calls PfadeSetzen.
    testsupport::TempProgramDir programm{false};
    TQemConnection verbindung;
    Leer() { PfadeSetzen(); }
};

// Writes each name/value pair into the given registry section; a failed write marks the test
// failed and returns from this helper, leaving the remaining pairs unwritten.
void schreiben(const QString& abschnitt, const QList<QPair<QString, QString>>& werte)
{
    for (const auto& [name, wert] : werte)
        QVERIFY(EinstellungSchreiben(abschnitt, name, wert));
}

// Flagged documents of client 1 whose effective kind belongs to the other mode.
int fremdeMarkierte(const QSqlDatabase& wawi, ImportModus modus)
{
    // Kind number to its three flags, read once so each flagged document below is looked up
    // without a query per row; the flags are taken in the column order of the SELECT.
    QHash<int, fibuimport::AuftragArtFlags> arten;
    QSqlQuery a(wawi);
    // If Auftrag_Art yields no rows, every document below finds no entry and its kind is judged
    // with nullptr flags.
    a.exec(QStringLiteral("SELECT Art, L_Gutschrift, L_Eingangsrechnung, L_Rechnung FROM Auftrag_Art"));
    while (a.next())
        arten.insert(a.value(0).toInt(), {a.value(1).toBool(), a.value(2).toBool(), a.value(3).toBool()});
    QSqlQuery q(wawi);
    // Only documents of client 1 that already carry the transfer flag are counted; unflagged
    // documents never count, whatever their kind.
    q.exec(QStringLiteral("SELECT Art FROM Auftrag WHERE Mandant = 1 AND Fibu_Forderung = 1"));
    int n = 0;
    while (q.next()) {
        const int art = q.value(0).toInt();
        const auto it = arten.constFind(art);
        // A kind missing from the table passes nullptr to effektiveArt. Example: with 10 flagged
        // documents of which 3 have kinds outside the mode, the result is 3.
        if (!fibuimport::artGehoertZumModus(fibuimport::effektiveArt(art, it == arten.constEnd() ? nullptr : &*it), modus))
            ++n;
    }
    return n;
}

}  // namespace

// Each slot that has a _data partner runs once per row added there, with QFETCH reading that row's
// columns.
class TstTfmImport : public QObject {
    Q_OBJECT
private slots:
    void controlsAndDefaults_data();
    void controlsAndDefaults();
    void storedOptionsShownAndSavedBack();
    void periodPresets_data();
    void periodPresets();
    void accountLengthLabel();
    void invalidFilterRefused();
    void runFromDialog_data();
    void runFromDialog();
    void failingDocumentsListed();
    void unattendedFlag();
    void entryOpensTheMode_data();
    void entryOpensTheMode();
    void nothingChosen();
    void merchandiseWithoutGoBD_data();
    void merchandiseWithoutGoBD();
};

void TstTfmImport::controlsAndDefaults_data()
{
    // kleinste is the lowest account number the label shows at the default account length of 5
    // digits: 10000 for revenue, 70000 for incoming invoices.
    QTest::addColumn<ImportModus>("modus");
    QTest::addColumn<QString>("kleinste");
    QTest::newRow("revenue") << ImportModus::Erloese << "10000";
    QTest::newRow("incoming invoices") << ImportModus::Eingang << "70000";
}

void TstTfmImport::controlsAndDefaults()
{
    QFETCH(ImportModus, modus);
    QFETCH(QString, kleinste);
    Leer leer;
    // A default QSqlDatabase stands for the journal because no run is started in this slot.
    TFM_Import form(nullptr, leer.verbindung, QSqlDatabase(), modus);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Datenabgleich mit der Warenwirtschaft"));
    // The dialog reports its mode as 0 for revenue and 2 for incoming invoices, the same numbers
    // the area entry receives in entryOpensTheMode.
    QCOMPARE(form.Fakt_Import(), modus == ImportModus::Erloese ? 0 : 2);

    // Captions are compared verbatim, mnemonic ampersands included, so any change to a visible
    // text fails here.
    const QList<QPair<QAbstractButton*, QString>> texte{
        {form.RadioButton3, "&gesamtes Jahr"},
        {form.RadioButton4, "&freier Zeitraum"},
        {form.RadioButton1, "für jeden Kunden/Lieferanten ein Konto anlegen"},
        {form.RadioButton2, "Kunden/Lieferanten auf folgende Konten buchen:"},
        {form.RadioButton5, "Kunden-/Lieferantennummer als Kontonummer benutzen"},
        {form.RadioButton6, "automatisch Nummierieren"},
        {form.RadioButton7, "mit Offset nummerieren"},
        {form.CB_Forderungen, "Ein + Ausgangsrechnungen"},
        {form.CB_Bezahlungen, "&Bezahlungen"},
        {form.CB_nurKonto, "beschränken auf ein bestimmtes Konto"},
        {form.CB_Nummern, "Vorgangsnr = Belegnummer"},
        {form.RadioButton9, "automatische Nummerierung"},
        {form.RB_eigenBuchungsText, "eigenen Buchungstext"},
        {form.RB_autoBuchungsText, "automatischen Buchungstext"},
        {form.BitBtn1, "OK"},
        {form.BitBtn3, "Filtern"},
    };
    for (const auto& [knopf, text] : texte)
        QCOMPARE(knopf->text(), text);

    // Nothing stored: every option at its default.
    const int jahr = QDate::currentDate().year();
    // The whole-year button is the default, and with nothing stored the pickers span 1 January to
    // 31 December of the current year.
    QVERIFY(form.RadioButton3->isChecked());
    QCOMPARE(form.DateTimePicker1->date(), QDate(jahr, 1, 1));
    QCOMPARE(form.DateTimePicker2->date(), QDate(jahr, 12, 31));
    QVERIFY(form.RadioButton1->isChecked());
    // The page follows the personal-account choice: one account per customer shows "Nummer",
    // posting to fixed accounts shows "Vorgabe", as the clicks in the next slot confirm.
    QCOMPARE(form.Notebook1->currentWidget()->objectName(), QStringLiteral("Nummer"));
    QVERIFY(form.RadioButton5->isChecked());
    QCOMPARE(form.SpinEdit1->minimum(), 0);
    QCOMPARE(form.SpinEdit1->maximum(), 100000);
    QCOMPARE(form.SpinEdit1->value(), 0);
    QCOMPARE(form.TKunden->text(), QStringLiteral("10000"));
    QCOMPARE(form.TLieferrant->text(), QStringLiteral("70000"));
    QVERIFY(form.CB_Forderungen->isChecked());
    QVERIFY(form.CB_Bezahlungen->isChecked());
    QVERIFY(!form.CB_nurKonto->isChecked());
    QCOMPARE(form.ED_ImpKonto->text(), QString());
    QVERIFY(form.CB_Nummern->isChecked());
    QVERIFY(form.RB_autoBuchungsText->isChecked());
    // Account length runs from 5 to 9 digits; Label10 shows the mode's leading digit followed by
    // length minus one zeros, so 5 gives kleinste.
    QCOMPARE(form.SP_KONTO->minimum(), 5);
    QCOMPARE(form.SP_KONTO->maximum(), 9);
    QCOMPARE(form.SP_KONTO->value(), 5);
    QCOMPARE(form.Label10->text(), kleinste);
    // Two preset booking texts; the second is the same text the next slot stores as ImportText.
    QCOMPARE(form.ED_Text->count(), 2);
    QCOMPARE(form.ED_Text->itemText(0),
             QStringLiteral("Vorgangsnr: {Vorgangsnummer} vom {Vorgangsdatum} Kunde {Suchbegriff]"));
    QCOMPARE(form.ED_Text->itemText(1), QStringLiteral("Kunde {Nummer}  {Suchbegriff}"));
    // With nothing stored, the document filter starts empty.
    QCOMPARE(form.vorFilter(), QString());
}

// Stored values of the incoming-invoice section reach the controls; after changes, closing with
// "Abbrechen" writes every key back, FODERUNGEN spelled as stored, and a radio text that matches
// no button stays as it was.
void TstTfmImport::storedOptionsShownAndSavedBack()
{
    Leer leer;
    const QString abschnitt = QStringLiteral("TVK_Import2");
    schreiben(abschnitt, {{"GESAMTJAHR", "1"}, {"PERSONENKONTEN", "1"}, {"DEB_KONTO", "12000"},
                          {"KRE_KONTO", "71000"}, {"KONTENNUMMERN", "7"}, {"OFFSET", "500"},
                          {"FODERUNGEN", "0"}, {"BEZAHLUNGEN", "1"}, {"NUR_KONTO", "1"},
                          {"BEZ_KONTO", "1200"}, {"VOR_BELGNR", "1"}});
    // A different OFFSET in the revenue section lets the end of this slot prove that closing the
    // incoming-invoice dialog leaves that section untouched.
    QVERIFY(EinstellungSchreiben(QStringLiteral("TVK_Import0"), QStringLiteral("OFFSET"), QStringLiteral("33")));
    // ImportText_ON true is what makes the own-text button checked, and Adresskontn 7 is what
    // SP_KONTO shows.
    einstellungen().ImportText = QStringLiteral("Kunde {Nummer}  {Suchbegriff}");
    einstellungen().ImportText_ON = true;
    einstellungen().Adresskontn = 7;

    TFM_Import form(nullptr, leer.verbindung, QSqlDatabase(), ImportModus::Eingang);
    form.show();
    // GESAMTJAHR "1" selects the free period (RadioButton4), despite the key's name; periodPresets
    // relies on the same mapping.
    QVERIFY(form.RadioButton4->isChecked());
    // PERSONENKONTEN "1" selects the fixed-account button and with it the "Vorgabe" page.
    QVERIFY(form.RadioButton2->isChecked());
    QCOMPARE(form.Notebook1->currentWidget()->objectName(), QStringLiteral("Vorgabe"));
    QCOMPARE(form.TKunden->text(), QStringLiteral("12000"));
    QCOMPARE(form.TLieferrant->text(), QStringLiteral("71000"));
    // KONTENNUMMERN 7 matches none of the three numbering buttons, so none is checked, and the
    // value is kept unchanged when saved.
    QVERIFY(!form.RadioButton5->isChecked() && !form.RadioButton6->isChecked() && !form.RadioButton7->isChecked());
    QCOMPARE(form.SpinEdit1->value(), 500);
    QVERIFY(!form.CB_Forderungen->isChecked());
    QVERIFY(form.CB_Bezahlungen->isChecked());
    QVERIFY(form.CB_nurKonto->isChecked());
    QCOMPARE(form.ED_ImpKonto->text(), QStringLiteral("1200"));
    // VOR_BELGNR "1" shows RadioButton9 checked; it is not changed below and is written back as
    // "1".
    QVERIFY(form.RadioButton9->isChecked());
    QVERIFY(form.RB_eigenBuchungsText->isChecked());
    QCOMPARE(form.ED_Text->currentText(), QStringLiteral("Kunde {Nummer}  {Suchbegriff}"));
    QCOMPARE(form.SP_KONTO->value(), 7);

    form.RadioButton1->click();
    QCOMPARE(form.Notebook1->currentWidget()->objectName(), QStringLiteral("Nummer"));
    form.CB_Forderungen->setChecked(true);
    form.CB_Bezahlungen->setChecked(false);
    form.SpinEdit1->setValue(250);
    form.ED_ImpKonto->setText(QStringLiteral("1360"));
    form.RadioButton3->click();
    form.RB_autoBuchungsText->setChecked(true);
    form.ED_Text->setCurrentText(QStringLiteral("Beleg {Vorgangsnummer}"));
    // BitBtn2 closes without a run, yet the options are still written back.
    form.BitBtn2->click();
    QVERIFY(form.isHidden());

    auto gespeichert = [&](const char* name) { return EinstellungLesen(abschnitt, QLatin1String(name)); };
    // Clicking the whole-year button stored "0", and choosing one account per customer stored
    // PERSONENKONTEN "0".
    QCOMPARE(gespeichert("GESAMTJAHR"), QStringLiteral("0"));
    QCOMPARE(gespeichert("PERSONENKONTEN"), QStringLiteral("0"));
    QCOMPARE(gespeichert("DEB_KONTO"), QStringLiteral("12000"));
    QCOMPARE(gespeichert("KRE_KONTO"), QStringLiteral("71000"));
    QCOMPARE(gespeichert("KONTENNUMMERN"), QStringLiteral("7"));
    QCOMPARE(gespeichert("OFFSET"), QStringLiteral("250"));
    QCOMPARE(gespeichert("FODERUNGEN"), QStringLiteral("1"));
    QCOMPARE(gespeichert("BEZAHLUNGEN"), QStringLiteral("0"));
    QCOMPARE(gespeichert("NUR_KONTO"), QStringLiteral("1"));
    QCOMPARE(gespeichert("BEZ_KONTO"), QStringLiteral("1360"));
    QCOMPARE(gespeichert("VOR_BELGNR"), QStringLiteral("1"));
    // The other mode's section is left alone.
    QCOMPARE(EinstellungLesen(QStringLiteral("TVK_Import0"), QStringLiteral("OFFSET")), QStringLiteral("33"));
    // The combo box's current text becomes ImportText, and choosing the automatic text clears
    // ImportText_ON.
    QCOMPARE(einstellungen().ImportText, QStringLiteral("Beleg {Vorgangsnummer}"));
    QVERIFY(!einstellungen().ImportText_ON);
    // The account length reaches the settings only when a run starts.
    QCOMPARE(einstellungen().Adresskontn, 7);
}

void TstTfmImport::periodPresets_data()
{
    QTest::addColumn<ImportModus>("modus");
    QTest::addColumn<QString>("gesamtJahr");
    QTest::addColumn<QString>("gespeichert");  // Verkauf_bis / Einkauf_bis
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    const QDate heute = QDate::currentDate();
    // GESAMTJAHR "0" spans the whole year of the stored date: 10.05.2019 gives 1.1.2019 to
    // 31.12.2019.
    QTest::newRow("whole year of the stored sales date") << ImportModus::Erloese << "0" << "10.05.2019"
                                                         << QDate(2019, 1, 1) << QDate(2019, 12, 31);
    QTest::newRow("whole year, purchase date") << ImportModus::Eingang << "0" << "02.02.2021"
                                               << QDate(2021, 1, 1) << QDate(2021, 12, 31);
    // GESAMTJAHR "1" starts the free period at the stored date and ends it today.
    QTest::newRow("free period from the stored date") << ImportModus::Erloese << "1" << "15.03.2019"
                                                      << QDate(2019, 3, 15) << heute;
    // A stored date 40 days ahead is not kept: both ends fall back to today.
    QTest::newRow("free period, stored date in the future") << ImportModus::Eingang << "1"
                                                            << heute.addDays(40).toString("dd.MM.yyyy")
                                                            << heute << heute;
    // An empty stored date also gives today to today.
    QTest::newRow("free period, nothing stored") << ImportModus::Erloese << "1" << "" << heute << heute;
}

void TstTfmImport::periodPresets()
{
    QFETCH(ImportModus, modus);
    QFETCH(QString, gesamtJahr);
    QFETCH(QString, gespeichert);
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    Leer leer;
    // The stored date lives in section "Verzeichnis", under a key chosen by mode.
    const QString name = modus == ImportModus::Erloese ? QStringLiteral("Verkauf_bis") : QStringLiteral("Einkauf_bis");
    QVERIFY(EinstellungSchreiben(QStringLiteral("Verzeichnis"), name, gespeichert));
    // abschnitt(modus) names the mode's section, TVK_Import0 for revenue and TVK_Import2 for
    // incoming invoices as the other slots read them.
    QVERIFY(EinstellungSchreiben(fibuimport::ImportOptionen::abschnitt(modus), QStringLiteral("GESAMTJAHR"), gesamtJahr));
    TFM_Import form(nullptr, leer.verbindung, QSqlDatabase(), modus);
    form.show();
    QCOMPARE(form.DateTimePicker1->date(), von);
    QCOMPARE(form.DateTimePicker2->date(), bis);
}

// Two open dialogs prove the label follows each dialog's own mode and updates on a value change
// alone.
void TstTfmImport::accountLengthLabel()
{
    Leer leer;
    TFM_Import erloese(nullptr, leer.verbindung, QSqlDatabase(), ImportModus::Erloese);
    TFM_Import eingang(nullptr, leer.verbindung, QSqlDatabase(), ImportModus::Eingang);
    erloese.show();
    eingang.show();
    erloese.SP_KONTO->setValue(7);
    eingang.SP_KONTO->setValue(9);
    // Length 7 for revenue gives 1 followed by six zeros; length 9 for incoming invoices gives 7
    // followed by eight zeros.
    QCOMPARE(erloese.Label10->text(), QStringLiteral("1000000"));
    QCOMPARE(eingang.Label10->text(), QStringLiteral("700000000"));
}

void TstTfmImport::invalidFilterRefused()
{
    Leer leer;
    TFM_Import form(nullptr, leer.verbindung, QSqlDatabase(), ImportModus::Erloese);
    form.show();
    QVERIFY(form.setVorFilter(QStringLiteral("Adresse1 = 5")));
    QString fehler;
    // A condition that does not parse is refused with an error text and leaves the previously
    // accepted filter in place.
    QVERIFY(!form.setVorFilter(QStringLiteral("Adresse1 = = ("), &fehler));
    QVERIFY(!fehler.isEmpty());
    QCOMPARE(form.vorFilter(), QStringLiteral("Adresse1 = 5"));
}

void TstTfmImport::runFromDialog_data()
{
    QTest::addColumn<ImportModus>("modus");
    QTest::addColumn<bool>("forderungen");
    QTest::addColumn<bool>("bezahlungen");
    QTest::addColumn<QString>("filter");
    // bucht says whether the run must post at least one booking.
    QTest::addColumn<bool>("bucht");
    QTest::newRow("invoices and payments") << ImportModus::Erloese << true << true << "" << true;
    QTest::newRow("invoices only") << ImportModus::Erloese << true << false << "" << true;
    // Payments are settled whatever the document filter: the row checks the document postings alone.
    QTest::newRow("filter matching no document") << ImportModus::Erloese << true << false << "Auftrag < 0" << false;
    QTest::newRow("incoming invoices") << ImportModus::Eingang << true << true << "" << true;
}

// A run of the last 30 days started with "OK", as the user does: the bookings the
// engine counts are in the journal, the posted documents are flagged, and the dialog closes
// with its options stored.
void TstTfmImport::runFromDialog()
{
    QFETCH(ImportModus, modus);
    QFETCH(bool, forderungen);
    QFETCH(bool, bezahlungen);
    QFETCH(QString, filter);
    QFETCH(bool, bucht);
    ImportWelt welt;
    QVERIFY(welt.bereit);
    // Created before the dialog runs, so it is in place for every box and message list the run
    // raises; its records are read at the end.
    Wegklicker klicker;

    TFM_Import form(nullptr, welt.verbindung, welt.journal(), modus);
    form.show();
    // Calling the slot directly switches to the free period, so the dates set below are the ones
    // the run uses.
    form.RadioButton4Click();
    const QDate heute = QDate::currentDate();
    form.DateTimePicker1->setDate(heute.addDays(-30));
    form.DateTimePicker2->setDate(heute);
    form.CB_Forderungen->setChecked(forderungen);
    form.CB_Bezahlungen->setChecked(bezahlungen);
    // This length must reach the global settings once the run starts.
    form.SP_KONTO->setValue(6);
    QVERIFY(form.setVorFilter(filter));
    auto andereMarkiert = [&] { return fremdeMarkierte(welt.wawi(), modus); };
    // Counted before the run, so a run that flags or clears documents of the other mode is caught
    // afterwards.
    const int andereVorher = andereMarkiert();
    // The result is empty when the dialog refuses to run (see nothingChosen); otherwise it holds
    // the run's own result.
    const auto ergebnis = form.BitBtn1Click();

    QVERIFY(ergebnis.has_value());
    QCOMPARE(*ergebnis, ImportLauf::Ergebnis::Ausgefuehrt);
    QVERIFY(form.isHidden());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(einstellungen().Adresskontn, 6);
    const QString abschnitt = fibuimport::ImportOptionen::abschnitt(modus);
    // The free period was chosen, which is stored as GESAMTJAHR "1".
    QCOMPARE(EinstellungLesen(abschnitt, QStringLiteral("GESAMTJAHR")), QStringLiteral("1"));
    QCOMPARE(EinstellungLesen(abschnitt, QStringLiteral("FODERUNGEN")),
             forderungen ? QStringLiteral("1") : QStringLiteral("0"));

    const int buchungen = welt.buchungen();
    // Rows in the journal must equal the bookings the engine counted, so no booking is lost or
    // written twice.
    QCOMPARE(buchungen, form.zaehler().buchungen);
    const int markiert = ImportWelt::wert(welt.wawi(), QStringLiteral("SELECT COUNT(*) FROM Auftrag WHERE Fibu_Forderung = 1 "
                                                                    "AND Mandant = 1")).toInt();
    if (bucht) {
        QVERIFY2(buchungen > 0, "the run posted nothing");
        QVERIFY(form.zaehler().gebucht > 0);
        // Each posted document is flagged, and the count may include other flagged documents of
        // client 1, hence at least and not equal.
        QVERIFY(markiert >= form.zaehler().gebucht);
        // The bookings carry the client and the product of the run.
        QCOMPARE(ImportWelt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Mandant <> 1 "
                                                                "OR PrgNr <> 3")).toInt(), 0);
        // The documents of the other mode keep their flags.
        QCOMPARE(andereMarkiert(), andereVorher);
    } else {
        QCOMPARE(buchungen, 0);
    }
    // The message list came up exactly when the run reported lines, with their headline.
    if (form.Error1()) {
        QCOMPARE(klicker.listeGezeigt, 1);
        QCOMPARE(klicker.listenzeilen.value(0), QStringLiteral("Daten-Import:"));
        QCOMPARE(klicker.listenzeilen.count(QStringLiteral("Daten-Import:")), 1);
    }
}

// Documents whose bookings the journal refuses fail one by one: each leaves its line in the
// message list, the run goes on, and "OK" returns only after the list was closed.
void TstTfmImport::failingDocumentsListed()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    QSqlQuery sperre(welt.journal());
    // The trigger refuses every booking of an odd document number: Auftrag 7 gives 7 % 2 = 1 and
    // aborts, Auftrag 8 passes.
    QVERIFY2(sperre.exec(QStringLiteral("CREATE TRIGGER sperre BEFORE INSERT ON Buchungen WHEN NEW.Auftrag % 2 = 1 "
                                        "BEGIN SELECT RAISE(ABORT, 'Journal gesperrt'); END")),
             qPrintable(sperre.lastError().text()));
    Wegklicker klicker;
    TFM_Import form(nullptr, welt.verbindung, welt.journal(), ImportModus::Erloese);
    form.show();
    form.RadioButton4Click();
    form.DateTimePicker1->setDate(QDate::currentDate().addDays(-30));
    form.CB_Bezahlungen->setChecked(false);  // document postings only: one line per failed document
    const auto ergebnis = form.BitBtn1Click();
    // Refused bookings do not stop the run; it still reports Ausgefuehrt.
    QCOMPARE(ergebnis, std::optional(ImportLauf::Ergebnis::Ausgefuehrt));
    QVERIFY(form.Error1());
    QVERIFY(form.zaehler().fehlerhaft > 0);
    QCOMPARE(klicker.listeGezeigt, 1);
    // The list opens with the headline and its underline before the per-document lines.
    QCOMPARE(klicker.listenzeilen.mid(0, 2), (QStringList{"Daten-Import:", "=============="}));
    const QStringList fehler = klicker.listenzeilen.filter(QStringLiteral("Fehler beim Importieren Auftragsnr:"));
    // Exactly one error line per failed document, matching the run's counter.
    QCOMPARE(fehler.size(), form.zaehler().fehlerhaft);
    QVERIFY(klicker.listenzeilen.join(QLatin1Char('\n')).contains(QStringLiteral("Journal gesperrt")));
    QCOMPARE(welt.buchungen(), form.zaehler().buchungen);
    // No booking of an odd document reached the journal, and the journal holds just what the run
    // counted.
    QCOMPARE(ImportWelt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag % 2 = 1")).toInt(), 0);
    QVERIFY(form.isHidden());
}

// The unattended start's use: with tag 1 the run asks nothing, does not wait for the message
// list and leaves closing the dialog to its caller, which stores the options.
void TstTfmImport::unattendedFlag()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    Wegklicker klicker;
    TFM_Import form(nullptr, welt.verbindung, welt.journal(), ImportModus::Erloese);
    // Tag 1 marks the unattended use described above.
    form.setTag(1);
    form.show();
    form.RadioButton4Click();
    form.DateTimePicker1->setDate(QDate::currentDate().addDays(-30));
    QCOMPARE(form.BitBtn1Click(), std::optional(ImportLauf::Ergebnis::Ausgefuehrt));
    // The dialog stays open because closing is left to the caller.
    QVERIFY(form.isVisible());
    QVERIFY(welt.buchungen() > 0);
    // No box was shown during an unattended run.
    QVERIFY(klicker.meldungen.isEmpty());
    // Closing is what stores the options; the free period is stored as GESAMTJAHR "1".
    form.close();
    QCOMPARE(EinstellungLesen(QStringLiteral("TVK_Import0"), QStringLiteral("GESAMTJAHR")), QStringLiteral("1"));
}

void TstTfmImport::entryOpensTheMode_data()
{
    QTest::addColumn<int>("faktImport");
    QTest::addColumn<QString>("abschnitt");
    QTest::newRow("Erlöse einlesen") << 0 << "TVK_Import0";
    QTest::newRow("Eingangsrechnungen einlesen") << 2 << "TVK_Import2";
}

// The main window's actions reach the dialog through the area entry, modal, in their mode.
void TstTfmImport::entryOpensTheMode()
{
    QFETCH(int, faktImport);
    QFETCH(QString, abschnitt);
    Leer leer;
    int gesehen = -1;
    // A zero-delay timer fires inside the modal loop that showImportDialog starts; it records the
    // open dialog's mode and cancels it so that the call returns. Without it the call would block.
    QTimer::singleShot(0, [&] {
        if (auto* form = qobject_cast<TFM_Import*>(QApplication::activeModalWidget())) {
            gesehen = form->Fakt_Import();
            form->BitBtn2->click();
        }
    });
    shell::showImportDialog(nullptr, leer.verbindung, faktImport);
    QCOMPARE(gesehen, faktImport);
    // Even a cancelled dialog stores its options in its mode's section, here the default
    // FODERUNGEN "1".
    QCOMPARE(EinstellungLesen(abschnitt, QStringLiteral("FODERUNGEN")), QStringLiteral("1"));
}

// Neither invoices nor payments: every posting needs one of them, so the dialog asks for a
// choice and stays open instead of running.
void TstTfmImport::nothingChosen()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    Wegklicker klicker;
    TFM_Import form(nullptr, welt.verbindung, welt.journal(), ImportModus::Erloese);
    form.show();
    form.RadioButton4Click();
    form.DateTimePicker1->setDate(QDate::currentDate().addDays(-30));
    form.CB_Forderungen->setChecked(false);
    form.CB_Bezahlungen->setChecked(false);
    // No result means no run was started; the dialog stays visible for a new choice.
    QVERIFY(!form.BitBtn1Click().has_value());
    QVERIFY(form.isVisible());
    // Exactly one box, whose text asks for a choice.
    QCOMPARE(klicker.meldungen.size(), 1);
    QVERIFY(klicker.meldungen.first().startsWith(QStringLiteral("Bitte wählen Sie")));
    QCOMPARE(welt.buchungen(), 0);
}

// Without the table Monate the merchandise system does not keep its records as required: the
// run says so (unattended: in the message list, without a box) and changes nothing.
void TstTfmImport::merchandiseWithoutGoBD_data()
{
    QTest::addColumn<int>("tag");
    QTest::newRow("attended") << 0;
    QTest::newRow("unattended") << 1;
}

void TstTfmImport::merchandiseWithoutGoBD()
{
    QFETCH(int, tag);
    ImportWelt welt;
    QVERIFY(welt.bereit);
    // Dropping Monate before the dialog opens makes the run find the merchandise database without
    // that table.
    welt.wawiAusfuehren(QStringLiteral("DROP TABLE Monate"));
    Wegklicker klicker;
    TFM_Import form(nullptr, welt.verbindung, welt.journal(), ImportModus::Erloese);
    // Tag 0 is the attended run that shows a box; tag 1 is unattended and shows none.
    form.setTag(tag);
    form.show();
    form.RadioButton4Click();
    form.DateTimePicker1->setDate(QDate::currentDate().addDays(-30));
    const auto ergebnis = form.BitBtn1Click();
    QVERIFY(ergebnis.has_value());
    // The run ends with KeineGoBD, which is still a result and not an empty value.
    QCOMPARE(*ergebnis, ImportLauf::Ergebnis::KeineGoBD);
    const QString meldung = QStringLiteral("Die Warenwirtschaft entspricht nicht der GoBD-Pflicht!");
    // The box text appears only in the attended row, while in both rows no list is shown and the
    // journal stays empty.
    QCOMPARE(klicker.meldungen.contains(meldung), tag == 0);
    QCOMPARE(welt.buchungen(), 0);
    QCOMPARE(klicker.listeGezeigt, 0);
}

// QTEST_MAIN provides the application object the dialogs need to be shown.
QTEST_MAIN(TstTfmImport)
#include "tst_tfm_import.moc"
