#pragma once
// The search dialog "Suchen ..." (TFM_Suche): the user picks a column ("Suchfeld:"), types a
// search text ("Suchbegriff:") and the grid moves to the first row whose field begins with it,
// ignoring case ("mül" finds "Müller"). Memo-like fields are searched by contents from the
// current row on. Where the data can be sorted on the server, "Sortierfeld:" is offered too.
// The grid remembers the last choices (Last_Sort, Last_Search, Last_Input).
//
// Call sequence: TFM_Suche::Suchen(owner, grid) runs the dialog and the search; suchen() runs
// the search of given choices without the dialog (used after the dialog and by tests).

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TDBBGrid;

class TFM_Suche : public QDialog {
    Q_OBJECT
public:
    TFM_Suche(QWidget* owner, bool withSort);

    static void Suchen(QWidget* owner, TDBBGrid* grid);
    // Sorts (sortIndex >= 0 and sorting offered), remembers the choices and searches.
    static void suchen(TDBBGrid* grid, int sortIndex, int searchIndex, const QString& text);
    // Fills the lists from the grid and preselects the remembered choices.
    void vorbereiten(const TDBBGrid& grid);

    QLabel* Label_Sort = nullptr;
    QComboBox* CB_Sort = nullptr;
    QComboBox* CB_Suche = nullptr;
    QLineEdit* ED_Suche = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
