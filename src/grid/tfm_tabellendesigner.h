#pragma once
// The table editor "Tabellen - Designer" (TFM_TabellenDesigner) of a TDBGridDesigner: which
// fields the grid shows and in which order ("verfügbare Felder", "sichtbare Felder"), title,
// width, alignments and edit kind of the selected column ("&Feldeinstellungen speichern"), the
// fields summed in group footers and grouped by, the row colours and the font, and whether the
// current filter is saved. It edits a copy of the layout; result() gives the edited layout,
// which the designer applies on "OK".

#include "grid/tdbgriddesigner.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class TFM_TabellenDesigner : public QDialog {
    Q_OBJECT
public:
    TFM_TabellenDesigner(QWidget* parent, TDBGridDesigner& designer);

    GridLayout result() const { return layout_; }
    bool saveFilter() const;

    // Controls, by their captions.
    QLineEdit* ED_FeldSuche = nullptr;
    QListWidget* LB_Felder = nullptr;        // "verfügbare Felder"
    QListWidget* LB_Spalten = nullptr;       // "sichtbare Felder"
    QLineEdit* ED_Titel = nullptr;           // "Titelzeile:"
    QSpinBox* SE_Breite = nullptr;           // "Breite:"
    QComboBox* CB_TitelAusrichtung = nullptr;
    QComboBox* CB_Ausrichtung = nullptr;
    QComboBox* CB_Editart = nullptr;         // "Editart"
    QListWidget* LB_Summen = nullptr;        // "Summenfelde(r)"
    QListWidget* LB_Gruppen = nullptr;       // "Gruppenfelde(r)"
    QPushButton* BT_Farbe1 = nullptr;        // "1. Farbe"
    QPushButton* BT_Farbe2 = nullptr;        // "2. Farbe"
    QPushButton* BT_Schriftfarbe = nullptr;  // "Schriftfarbe"
    QCheckBox* CB_Zebra = nullptr;           // "Zebramuster ein"
    QPushButton* BT_Schrift = nullptr;       // main font
    QCheckBox* CB_FilterSpeichern = nullptr; // "aktuellen Filter speichern"
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Abbruch = nullptr;

    // The commands, for the buttons and for tests.
    void feldHinzufuegen();
    void alleFelderHinzufuegen();
    void feldEntfernen();
    void alleFelderEntfernen();
    void feldeinstellungenSpeichern();
    void spalteVerschieben(int by);
    void summeHinzufuegen();
    void gruppeHinzufuegen();

private:
    QWidget* feldListen();
    QWidget* feldEinstellungen();
    QWidget* summenUndGruppen();
    QWidget* farbEinstellungen();
    QWidget* weitereEinstellungen();
    void fillLists();
    void showColumn(int row);
    void showColour(QPushButton* button, GridColor colour);
    void chooseColour(QPushButton* button, GridColor& colour);
    QString selectedField() const;

    TDBGridDesigner& designer_;
    GridLayout layout_;
    QStringList fields_;
};
