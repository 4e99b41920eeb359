#pragma once
// "Exportprotokoll": the completed DATEV exports, newest first (time, format, period, number
// of bookings, sum, files, archive directory). "Buchungen zeigen" closes the dialog with the
// bookings of the chosen export, which the main window then shows in the journal.
//
// Call sequence: TFM_Exportprotokoll(parent, journal); exec(); gewaehlteBuchungen().
// The journal connection is not owned.

#include "export/exportprotokoll.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>

class QPushButton;
class QTableWidget;

class TFM_Exportprotokoll : public QDialog {
    Q_OBJECT
public:
    TFM_Exportprotokoll(QWidget* parent, const QSqlDatabase& journal);

    QList<qint64> gewaehlteBuchungen() const { return gewaehlt_; }

    QTableWidget* Tabelle = nullptr;
    QPushButton* BuchungenBtn = nullptr;

private:
    void fuellen();
    void buchungenZeigen();

    QSqlDatabase journal_;
    QList<ExportProtokollEintrag> eintraege_;
    QList<qint64> gewaehlt_;
};
