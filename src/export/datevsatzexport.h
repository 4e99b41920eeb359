#pragma once
// The DATEV export in the fixed-record formats OBE (DateV_Export: DV01, DE001, DE002) and KNE
// (DateV_KNE_Export: EV01, ED00001, ED00002): the account file with the personal accounts and
// their labels (unless "&keine Konten exportieren"), the booking file, then the control file
// that describes them; the bookings visited are marked as exported.
//
// Call sequence: DatevSatzExport run(format, journal, wawi, optionen, feedback); run.lauf().
// All files go into one ExportFileSet: they are put in place together with the marks, or
// after any error nothing is written and nothing marked (the files of the last run stay).
// So does a run that finds no booking to export; it says so. KNE runs accounting number "99"
// as "01" (abrechNr() gives the number used). A value that does not fit its field fails the
// run with a message naming the booking. Status lines, progress and messages as the export
// dialog shows them; the unattended run shows none but the "(Konten)" error.

#include "export/datevdatendateien.h"
#include "export/datevsatz.h"
#include "export/exportoptionen.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class Feedback;
class StatusZeilen;
class WaWiNachschlag;

class DatevSatzExport {
public:
    DatevSatzExport(DatevFormat format, const QSqlDatabase& journal, WaWiNachschlag& wawi,
                    const ExportOptionen& optionen, Feedback& feedback);
    ~DatevSatzExport();
    DatevSatzExport(const DatevSatzExport&) = delete;
    DatevSatzExport& operator=(const DatevSatzExport&) = delete;

    // The whole run. True when the files were put in place (or there was nothing to export);
    // a failure to create a file or to complete an earlier run throws ExportError.
    bool lauf();

    // The account files (DateV_Konten / DateV_KNE_Konten) from file number `nummer` on.
    // Throws on error; the run reports "(Konten)".
    QList<DatevDateiInfo> DateV_Konten(int nummer, const DatevDatenDateien::Oeffner& oeffnen);
    // The booking files (DateV_Buchungen / DateV_KNE_Buchungen); marken receives the keys of
    // all bookings visited. Throws on error; the run reports "(Buchungen)".
    QList<DatevDateiInfo> DateV_Buchungen(int nummer, const DatevDatenDateien::Oeffner& oeffnen,
                                          QList<qint64>& marken);

    DatevKennung kennung() const { return kennung_; }
    QString abrechNr() const { return kennung_.abrechNr; }
    qint64 buchungenGeschrieben() const { return geschrieben_; }
    // Time of the last run's all-or-nothing protocol (ExportFileSet::protokollNs).
    qint64 protokollNs() const { return protokollNs_; }

private:
    QSqlDatabase journal_;
    WaWiNachschlag& wawi_;
    ExportOptionen opt_;
    Feedback& feedback_;
    std::unique_ptr<StatusZeilen> status_;
    DatevKennung kennung_;
    qint64 geschrieben_ = 0;
    qint64 protokollNs_ = 0;
};
