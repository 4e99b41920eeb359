#pragma once
// The cash-book import "Kassenbuch abgleich" (TFM_Kassenbuch_Imp): three pages that choose the
// cash-book table ("Verzeichnis"), the cash account ("Kassenkonto") and the period, then run the
// cash-book engine (import/kassenbuchlauf.h) with the wait window, the page's progress bar and
// the message list, and close. The settings Kassenbuch_Imp, Kassenbuch_Konto, Kassenbuch_von and
// Kassenbuch_bis (import/kassenbucheinstellungen.h) are loaded when the dialog is created and
// saved when it closes, whatever closed it.
//
// Call sequence: TFM_Kassenbuch_Imp form(parent, connection, journal); form.exec(); the caller
// refreshes the journal view afterwards. The connection and the journal are not owned.

#include "import/kassenbucheinstellungen.h"
#include "import/kassenbuchlauf.h"
#include "shell/main/laufsperre.h"

#include <QDialog>
#include <QSqlDatabase>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TQemConnection;

class TFM_Kassenbuch_Imp : public QDialog {
    Q_OBJECT
public:
    TFM_Kassenbuch_Imp(QWidget* parent, TQemConnection& connection, const QSqlDatabase& journal);
    ~TFM_Kassenbuch_Imp() override;

    // Page 1 "&weiter": a table must be chosen and MANDANT.DB must open; false (and the page
    // stays) otherwise, after the message.
    bool Weiter1Click();
    // Page 2 "&weiter": the cash account is taken from ED_Kasse.
    void Weiter2Click();
    void ZurueckClick();
    void RB_JahrClick();
    void RB_FreiClick();
    // "Daten einlesen": the run; the dialog closes after it unless the table could not be read.
    // Nothing while a run goes on (the dialog does not close then either).
    std::optional<fibuimport::KassenbuchLauf::Ergebnis> DatenEinlesenClick();

    int Kasse() const { return kasse_; }
    bool Error1() const { return error1_; }
    const fibuimport::KassenbuchZaehler& zaehler() const { return zaehler_; }

    // Controls, named as in the design where it names them (for the tests).
    QTabWidget* PageControl1 = nullptr;  // "Verzeichnis", "Kassenkonto", "Import"
    QComboBox* CB_Kassenbuch = nullptr;
    QLineEdit* ED_Kasse = nullptr;
    QRadioButton* RB_Jahr = nullptr;     // "&gesamtes Jahr"
    QRadioButton* RB_Frei = nullptr;     // "&freier Zeitraum"
    QDateEdit* DateEdit1 = nullptr;
    QDateEdit* DateEdit2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BT_Weiter1 = nullptr;   // "&weiter"
    QPushButton* BT_Abbruch = nullptr;   // "&Abbruch"
    QPushButton* BT_Weiter2 = nullptr;   // "&weiter"
    QPushButton* BT_Zurueck2 = nullptr;  // "&zurück"
    QPushButton* BT_Einlesen = nullptr;  // "Daten einlesen"
    QPushButton* BT_Zurueck3 = nullptr;  // "&zurück"

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* verzeichnisSeite();
    QWidget* kontoSeite();
    QWidget* importSeite();
    void seite(int index);
    void meldung(const QString& text);

    TQemConnection& connection_;
    QSqlDatabase journal_;
    fibuimport::KassenbuchEinstellungen gespeichert_;
    fibuimport::KassenbuchZaehler zaehler_;
    LaufSperre sperre_;
    int kasse_ = 0;
    bool error1_ = false;
    bool gezeigt_ = false;
    bool geschlossen_ = false;
};
