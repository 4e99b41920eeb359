#pragma once
// The plain text export of the journal (ASC_Export): a header line with every field name of
// the journal followed by the separator, then one line per booking in key order (BuchNr) with
// every value as display text followed by the separator. Nothing is quoted or escaped; dates
// "dd.MM.yyyy", numbers with a decimal comma, Booleans "True"/"False", empty fields empty.
// Code page 1252, CR LF. Bookings are not marked.
//
// Call sequence: AscExport run(journal, optionen, feedback); run.schreiben(device, separator).
// The dialog's filter applies ("Filter ist nicht anwendbar!" when it does not fit, then all
// rows). Progress is rows written x 100 / rows; feedback.cancelled() is asked once per row and
// stops the run after the current row. Errors throw.
// ASC_Export puts the file in place only when the run got through and wrote at least one row:
// after an error, a cancel, or with nothing to export an existing file stays as it was.

#include "export/exportoptionen.h"

#include <QSqlDatabase>
#include <QString>

class Buchungsauswahl;
class Feedback;
class QIODevice;

inline const QString kKeineBuchungenAscii = QStringLiteral(
    "Es gibt keine Buchungen zu exportieren.\rDie Datei wurde nicht geschrieben.");

class AscExport {
public:
    AscExport(const QSqlDatabase& journal, const ExportOptionen& optionen, Feedback& feedback);

    // Returns the number of rows written.
    qint64 schreiben(QIODevice& datei, const QString& trennzeichen);
    // ASC_Export on a file path: reads the journal, writes the file under a temporary name and
    // replaces the file of that name when the run is complete.
    qint64 ASC_Export(const QString& pfad, const QString& trennzeichen);

    bool abgebrochen() const { return abgebrochen_; }
    // Time of the last ASC_Export's all-or-nothing protocol (ExportFileSet::protokollNs).
    qint64 protokollNs() const { return protokollNs_; }

private:
    void oeffnen(Buchungsauswahl& tabelle);
    qint64 schreiben(Buchungsauswahl& tabelle, QIODevice& datei, const QString& trennzeichen);

    QSqlDatabase journal_;
    ExportOptionen opt_;
    Feedback& feedback_;
    bool abgebrochen_ = false;
    qint64 protokollNs_ = 0;
};
