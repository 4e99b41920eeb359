#pragma once
// The export run behind the Export button (OKBtnClick) and the unattended -AUS start.
//
// datev(): copies the dialog's DATEV texts into the settings, runs the chosen format (OBE when
// CB_OBE is checked, else KNE when CB_KNE is, else EXTF) and sets DateV_Abrechnr to AbrechNr
// plus one, whether the writer succeeded or not. ascii(): the plain text export into a file.
// Errors that escape a writer (a file that cannot be created) are reported here with the
// error's text and make the result false.
// A KNE run takes accounting number "99" as "01"; abrechNr() is the number the last DATEV run
// used (the dialog shows it), and DateV_Abrechnr becomes that number plus one.

#include "export/exporteinstellungen.h"
#include "export/exportoptionen.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class Feedback;
class TQemConnection;

class ExportLauf {
public:
    ExportLauf(TQemConnection& wawi, const QSqlDatabase& journal, Feedback& feedback);

    // werte: what the dialog shows; optionen: the run's options built from them.
    bool datev(const ExportEinstellungen& werte, const ExportOptionen& optionen);
    bool ascii(const ExportOptionen& optionen, const QString& pfad, const QString& trennzeichen);

    // The bookings that broke a field rule of the EXTF format in the last datev() run: the
    // export stopped before writing; the journal view can show them.
    const QList<qint64>& verstossBuchNrn() const { return verstossBuchNrn_; }

    // Writers of the older fixed-record formats (OBE DV01/DE001, KNE EV01/ED00001).
    bool DateV_Export(const ExportOptionen& optionen);
    bool DateV_KNE_Export(const ExportOptionen& optionen);

    QString abrechNr() const { return abrechNr_; }

private:
    TQemConnection& wawi_;
    QSqlDatabase journal_;
    Feedback& feedback_;
    QList<qint64> verstossBuchNrn_;
    QString abrechNr_;
};
