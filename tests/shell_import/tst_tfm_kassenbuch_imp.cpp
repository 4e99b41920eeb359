// The cash-book dialog "Kassenbuch abgleich": its pages with their captions, the way through
// them with the checks of page 1, the settings loaded and saved, the period presets, and runs
// from "Daten einlesen" on the demo cash book that book into the local journal.

#include "importwelt.h"
#include "wegklicker.h"

#include "import/kassenbucheinstellungen.h"
#include "shell/import/tfm_kassenbuch_imp.h"
#include "store/registry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using fibuimport::KassenbuchEinstellungen;
using fibuimport::KassenbuchLauf;

// Drives the cash-book dialog through its public widgets and click slots, each test on a fresh
// ImportWelt whose readiness is checked first. Weiter1Click reports page 1's checks as a bool,
// DatenEinlesenClick returns the run's result, and the current index of PageControl1 shows how far
// through the pages the dialog has got. Settings are read and written with EinstellungLesen and
// EinstellungSchreiben under the section "Verzeichnis", so a test that writes them does so before
// the form is built. Where a run or a check puts up windows, a Wegklicker is created first, and
// the test compares what it recorded afterwards.
class TstTfmKassenbuchImp : public QObject {
    Q_OBJECT
private slots:
    void captions();
    void pages();
    void noAccessToClients();
    void settingsLoadedAndSaved();
    void periodPresets_data();
    void periodPresets();
    void run();
    void lockedEntryListed();
};

namespace {

// Gathers the label texts, the texts of every button kind (push and radio buttons alike, through
// QAbstractButton) and the group box titles below the widget, so a caption is found whatever
// widget carries it. The order follows findChildren, which is why the caller only tests with
// contains.
QStringList texte(const QWidget& w)
{
    QStringList t;
    for (const QLabel* l : w.findChildren<QLabel*>())
        t << l->text();
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        t << b->text();
    for (const QGroupBox* g : w.findChildren<QGroupBox*>())
        t << g->title();
    return t;
}

// Through pages 1 and 2 with the demo cash book and the cash account 1000.
void bisSeite3(TFM_Kassenbuch_Imp& form)
{
    // Selects the demo table by its text. Weiter1Click returns false when page 1's checks fail,
    // and QVERIFY then leaves this helper early.
    form.CB_Kassenbuch->setCurrentText(QStringLiteral("Kassenbuch"));
    QVERIFY(form.Weiter1Click());
    form.ED_Kasse->setText(QStringLiteral("1000"));
    // Its return value is not used here; the page index below is what shows that page 2 accepted
    // the account.
    form.Weiter2Click();
    QCOMPARE(form.PageControl1->currentIndex(), 2);
    // The period runs from thirty days before today up to today.
    const QDate heute = QDate::currentDate();
    form.DateEdit1->setDate(heute.addDays(-30));
    form.DateEdit2->setDate(heute);
}

}  // namespace

void TstTfmKassenbuchImp::captions()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    TFM_Kassenbuch_Imp form(nullptr, welt.verbindung, welt.journal());
    QCOMPARE(form.windowTitle(), QStringLiteral("Kassenbuch abgleich"));
    QCOMPARE(form.PageControl1->count(), 3);
    QCOMPARE(form.PageControl1->tabText(0), QStringLiteral("Verzeichnis"));
    QCOMPARE(form.PageControl1->tabText(1), QStringLiteral("Kassenkonto"));
    QCOMPARE(form.PageControl1->tabText(2), QStringLiteral("Import"));
    const QStringList t = texte(form);
    // Button texts keep their & mnemonic marker and the label "Kontonr für Kasse: " keeps its
    // trailing space, so each must match exactly. fromUtf8 is needed for the umlauts.
    for (const char* text : {"1. Kassenbuchdatei zum Abgleichen auswählen", "Kassenbuch auswählen",
                             "Kassenbuchtabelle wählen:", "&weiter", "&Abbruch", "2. Kassenkonto auswählen",
                             "Kontonr für Kasse: ", "&zurück", "3. Datenabgleich", "&gesamtes Jahr",
                             "&freier Zeitraum", "Daten einlesen"})
        QVERIFY2(t.contains(QString::fromUtf8(text)), text);
}

void TstTfmKassenbuchImp::pages()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    // With this second table in the merchandise database, the combo on page 1 is expected to offer
    // two tables, with none preselected when nothing is stored.
    welt.wawiAusfuehren(QStringLiteral("CREATE TABLE altes_KASSENBUCH (Eintrag INTEGER PRIMARY KEY)"));
    Wegklicker klicker;
    TFM_Kassenbuch_Imp form(nullptr, welt.verbindung, welt.journal());
    form.show();
    QCOMPARE(form.PageControl1->currentIndex(), 0);
    QCOMPARE(form.CB_Kassenbuch->count(), 2);
    QCOMPARE(form.CB_Kassenbuch->currentIndex(), -1);

    // With no table chosen, page 1 refuses: exactly one message box, recorded by the Wegklicker,
    // and the page index stays 0.
    QVERIFY(!form.Weiter1Click());
    QCOMPARE(klicker.meldungen, QStringList{QStringLiteral("Bitte wählen Sie ein Kassenbuch aus!")});
    QCOMPARE(form.PageControl1->currentIndex(), 0);

    form.CB_Kassenbuch->setCurrentText(QStringLiteral("Kassenbuch"));
    QVERIFY(form.Weiter1Click());
    QCOMPARE(form.PageControl1->currentIndex(), 1);
    // With nothing stored, the cash account field starts at "0".
    QCOMPARE(form.ED_Kasse->text(), QStringLiteral("0"));
    form.ED_Kasse->setText(QStringLiteral("1600"));
    // The button click takes the same way as Weiter2Click. Kasse() then yields the typed account
    // as a number, 1600.
    form.BT_Weiter2->click();
    QCOMPARE(form.PageControl1->currentIndex(), 2);
    QCOMPARE(form.Kasse(), 1600);
    form.BT_Zurueck3->click();
    QCOMPARE(form.PageControl1->currentIndex(), 1);
    form.BT_Zurueck2->click();
    QCOMPARE(form.PageControl1->currentIndex(), 0);
    // Cancelling rejects the dialog and leaves the journal without any booking.
    form.BT_Abbruch->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(welt.buchungen(), 0);
}

void TstTfmKassenbuchImp::noAccessToClients()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    // Without the Mandant table, page 1's check of the merchandise database fails and is reported
    // instead of moving on.
    welt.wawiAusfuehren(QStringLiteral("DROP TABLE Mandant"));
    Wegklicker klicker;
    TFM_Kassenbuch_Imp form(nullptr, welt.verbindung, welt.journal());
    form.show();
    form.CB_Kassenbuch->setCurrentText(QStringLiteral("Kassenbuch"));
    QVERIFY(!form.Weiter1Click());
    QCOMPARE(form.PageControl1->currentIndex(), 0);
    QCOMPARE(klicker.meldungen.size(), 1);
    QVERIFY2(klicker.meldungen.first().startsWith(QStringLiteral("Kein Zugriff auf die Warenwirtschaft, beenden diese zuerst!\n")),
             qPrintable(klicker.meldungen.first()));
    // The fixed prefix, newline included, is exactly 60 characters, so a length above 60 proves
    // that further text follows it.
    QVERIFY(klicker.meldungen.first().size() > 60);  // the error's own message follows
}

void TstTfmKassenbuchImp::settingsLoadedAndSaved()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    // Stored before the form exists, since the form loads its table and account when built. The
    // end date set here plays no part in the checks, because both dates are overwritten before
    // closing.
    KassenbuchEinstellungen gespeichert;
    gespeichert.tabelle = QStringLiteral("Kassenbuch");
    gespeichert.konto = QStringLiteral("1000");
    gespeichert.bis = QDate(2024, 5, 31);
    gespeichert.speichern();
    {
        TFM_Kassenbuch_Imp form(nullptr, welt.verbindung, welt.journal());
        form.show();
        QCOMPARE(form.CB_Kassenbuch->currentText(), QStringLiteral("Kassenbuch"));
        QCOMPARE(form.ED_Kasse->text(), QStringLiteral("1000"));
        form.ED_Kasse->setText(QStringLiteral("1010"));
        form.DateEdit1->setDate(QDate(2025, 2, 1));
        form.DateEdit2->setDate(QDate(2025, 2, 28));
        // By the end of this block the dialog has written its current values, the edited account
        // and both dates in the form dd.MM.yyyy, as the reads below show.
        form.close();
    }
    const QString s = QStringLiteral("Verzeichnis");
    QCOMPARE(EinstellungLesen(s, QStringLiteral("Kassenbuch_Imp")), QStringLiteral("Kassenbuch"));
    QCOMPARE(EinstellungLesen(s, QStringLiteral("Kassenbuch_Konto")), QStringLiteral("1010"));
    QCOMPARE(EinstellungLesen(s, QStringLiteral("Kassenbuch_von")), QStringLiteral("01.02.2025"));
    QCOMPARE(EinstellungLesen(s, QStringLiteral("Kassenbuch_bis")), QStringLiteral("28.02.2025"));

    // Started with a registry configuration, the dialog keeps its values in its sub-section.
    einstellungen().RegistryKonfiguration = QStringLiteral("Filiale2");
    {
        TFM_Kassenbuch_Imp form(nullptr, welt.verbindung, welt.journal());
        form.show();
        // The sub-section holds no account yet, so the field starts at "0" instead of the main
        // section's 1010.
        QCOMPARE(form.ED_Kasse->text(), QStringLiteral("0"));
        form.ED_Kasse->setText(QStringLiteral("1020"));
        form.close();
    }
    // Cleared again so the global configuration does not carry over. The main section's 1010 stays
    // untouched by the run in the sub-section.
    einstellungen().RegistryKonfiguration.clear();
    QCOMPARE(EinstellungLesen(QStringLiteral("Verzeichnis\\Filiale2"), QStringLiteral("Kassenbuch_Konto")),
             QStringLiteral("1020"));
    QCOMPARE(EinstellungLesen(s, QStringLiteral("Kassenbuch_Konto")), QStringLiteral("1010"));
}

// Three cases for the end date stored by an earlier run. A past date becomes the start of the free
// period and also picks the year. With nothing stored, both fall back to today. A date after today
// leaves the free start at today but still picks its own year, so one year ahead gives 1 January
// to 31 December of next year.
void TstTfmKassenbuchImp::periodPresets_data()
{
    const QDate heute = QDate::currentDate();
    QTest::addColumn<QString>("bis");
    QTest::addColumn<QDate>("freiVon");
    QTest::addColumn<int>("jahr");
    QTest::newRow("stored end") << "15.03.2023" << QDate(2023, 3, 15) << 2023;
    QTest::newRow("nothing stored") << "" << heute << heute.year();
    QTest::newRow("end after today") << heute.addYears(1).toString(QStringLiteral("dd.MM.yyyy")) << heute
                                     << heute.year() + 1;
}

void TstTfmKassenbuchImp::periodPresets()
{
    QFETCH(QString, bis);
    QFETCH(QDate, freiVon);
    QFETCH(int, jahr);
    ImportWelt welt;
    QVERIFY(welt.bereit);
    // Written before the form is built, because the presets are already in the date fields before
    // show() is ever called.
    QVERIFY(EinstellungSchreiben(QStringLiteral("Verzeichnis"), QStringLiteral("Kassenbuch_bis"), bis));
    TFM_Kassenbuch_Imp form(nullptr, welt.verbindung, welt.journal());
    const QDate heute = QDate::currentDate();
    // The free period is the preset choice, and its end is today in all three rows.
    QVERIFY(form.RB_Frei->isChecked());
    QCOMPARE(form.DateEdit1->date(), freiVon);
    QCOMPARE(form.DateEdit2->date(), heute);
    // Choosing the year sets 1 January to 31 December of that year. Switching back to the free
    // period restores the same start and end, not the year's.
    form.RB_Jahr->click();
    QCOMPARE(form.DateEdit1->date(), QDate(jahr, 1, 1));
    QCOMPARE(form.DateEdit2->date(), QDate(jahr, 12, 31));
    form.RB_Frei->click();
    QCOMPARE(form.DateEdit1->date(), freiVon);
    QCOMPARE(form.DateEdit2->date(), heute);
}

void TstTfmKassenbuchImp::run()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    Wegklicker klicker;
    TFM_Kassenbuch_Imp form(nullptr, welt.verbindung, welt.journal());
    form.show();
    bisSeite3(form);
    const auto ergebnis = form.DatenEinlesenClick();
    // A finished run returns Ausgefuehrt, hides the dialog and accepts it. Error1 stays false when
    // no entry was refused.
    QCOMPARE(ergebnis, std::optional(KassenbuchLauf::Ergebnis::Ausgefuehrt));
    QVERIFY(form.isHidden());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.Error1());
    QCOMPARE(form.ProgressBar1->value(), 100);
    // Neither the message list nor a message box came up during the run.
    QCOMPARE(klicker.listeGezeigt, 0);
    QVERIFY(klicker.meldungen.isEmpty());
    // All nine bookings of the demo cash book land in the journal, each with a negative Auftrag,
    // account 1000 on the debit or credit side, client 1 and PrgNr 3.
    QCOMPARE(welt.buchungen(), 9);
    QCOMPARE(ImportWelt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag < 0 AND "
                                                             "(Soll = 1000 OR Haben = 1000) AND Mandant = 1 AND PrgNr = 3")).toInt(), 9);
    // The chosen table is stored again after the run.
    QCOMPARE(EinstellungLesen(QStringLiteral("Verzeichnis"), QStringLiteral("Kassenbuch_Imp")), QStringLiteral("Kassenbuch"));
}

void TstTfmKassenbuchImp::lockedEntryListed()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    // The entry with receipt number 1007 is looked up by that number, and the trigger makes every
    // UPDATE of that one row abort.
    const int gesperrt = ImportWelt::wert(welt.wawi(), QStringLiteral("SELECT Eintrag FROM Kassenbuch WHERE Belegnummer = '1007'")).toInt();
    welt.wawiAusfuehren(QStringLiteral("CREATE TRIGGER sperre BEFORE UPDATE ON Kassenbuch WHEN OLD.Eintrag = %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END").arg(gesperrt));
    Wegklicker klicker;
    TFM_Kassenbuch_Imp form(nullptr, welt.verbindung, welt.journal());
    form.show();
    bisSeite3(form);
    // A refused update does not stop the run: it still ends as Ausgefuehrt, but Error1 is set and
    // the message list is shown once, with a line naming the blocked entry.
    QCOMPARE(form.DatenEinlesenClick(), std::optional(KassenbuchLauf::Ergebnis::Ausgefuehrt));
    QVERIFY(form.Error1());
    QCOMPARE(klicker.listeGezeigt, 1);
    QVERIFY2(klicker.listenzeilen.contains(QStringLiteral("Kassenbucheintrag ist blockiert: %1").arg(gesperrt)),
             qPrintable(klicker.listenzeilen.join(QLatin1Char('|'))));
    // One booking fewer than the nine of the full run, so the blocked entry is the one left
    // unbooked.
    QCOMPARE(welt.buchungen(), 8);
}

QTEST_MAIN(TstTfmKassenbuchImp)
#include "tst_tfm_kassenbuch_imp.moc"
