#pragma once
// The DATEV EXTF export: the label file EXTF_Sachkontobeschriftungen.csv (when the personal
// accounts are to go with the bookings) and the booking batch EXTF_Buchungsstapel.csv, the
// bookings marked as exported.
//
// Call sequence: ExtfExport run(journal, wawi, optionen, feedback); run.DateV_EXTF_Export().
// All files of a run go into one ExportFileSet: they are put in place together with the marks
// of all bookings walked, or (after any error, also a full disk) nothing is written and
// nothing marked, and the files of the last run stay as they were. So does a run that finds
// no booking to export; it says so.
// The bodies can be run on any device (tests): write the header line, then
// DateV_EXTF_Konten(writer) or DateV_EXTF_Buchungen(writer).
// Progress and the three status lines go to feedback; messages as the export dialog shows
// them, suppressed in the unattended run except the "(Konten)" error.

#include "export/exportoptionen.h"
#include "export/extfdurchlauf.h"
#include "export/extfformat.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class AnsiTextWriter;
class ExportFileSet;
class ExtfPruefung;
class Feedback;
class QIODevice;
class QSqlRecord;
class StatusZeilen;
class WaWiNachschlag;

inline const QString kExportFehler = QStringLiteral("Während des Exports ist ein Fehler aufgetreten!\r");
inline const QString kExportErfolg = QStringLiteral("Der DateV-Export war erfolgreich!");
inline const QString kFilterNichtAnwendbar = QStringLiteral("Filter ist nicht anwendbar!");
inline const QString kKeinZugriffAdressen = QStringLiteral("Keinen Zugriff auf die Warenwirtschafsadressen!\r");
inline const QString kKeineNeuenBuchungen = QStringLiteral(
    "Es gibt keine neuen Buchungen im gewählten Zeitraum.\rDie Dateien der letzten Ausgabe bleiben unverändert.");
inline const QString kKeineBuchungen = QStringLiteral(
    "Es gibt keine Buchungen im gewählten Zeitraum.\rDie Dateien der letzten Ausgabe bleiben unverändert.");
inline const QString kDateiBuchungen = QStringLiteral("EXTF_Buchungsstapel.csv");
inline const QString kDateiKonten = QStringLiteral("EXTF_Sachkontobeschriftungen.csv");
inline const QString kDateiDebKred = QStringLiteral("EXTF_Debitoren_Kreditoren.csv");

class ExtfExport {
public:
    ExtfExport(const QSqlDatabase& journal, WaWiNachschlag& wawi, const ExportOptionen& optionen,
               Feedback& feedback);
    ~ExtfExport();
    ExtfExport(const ExtfExport&) = delete;
    ExtfExport& operator=(const ExtfExport&) = delete;

    // The whole run. True when the files were put in place (or there was nothing to export);
    // a failure to create a file or to complete an earlier run throws ExportError (the
    // caller's general error report).
    bool DateV_EXTF_Export();
    // Column line and account lines. Throws on error; the caller reports "(Konten)".
    void DateV_EXTF_Konten(AnsiTextWriter& out);
    // Column line and booking lines; buchungen() then holds the keys of the bookings walked.
    // Throws on error; the caller reports "(Buchungen)".
    void DateV_EXTF_Buchungen(AnsiTextWriter& out);

    // Debtor/creditor lines of the personal accounts the checked bookings use (700).
    void DateV_EXTF_DebKred(AnsiTextWriter& out);

    ExtfKopf kopf() const;
    // The bookings that broke a field rule in the last check (the journal can show them).
    const QList<qint64>& verstossBuchNrn() const { return verstossBuchNrn_; }
    // What the booking file holds after a run: the bookings walked (also those left out, all
    // of them marked) and the sum of the amounts written.
    const QList<qint64>& buchungen() const { return buchungen_; }
    double summe() const { return summe_; }
    // The final path of the file being written (the dialog's FileName).
    QString fileName() const { return fileName_; }
    qint64 buchungenGeschrieben() const { return geschrieben_; }
    const ExtfPhasen& phasen() const { return phasen_; }

private:
    // After the booking pass: false (and the list reported) when the header or a booking broke
    // a field rule. The pass also gathers the personal accounts for the debtor/creditor file.
    bool verstoesseMelden();
    ExtfDurchlauf durchlauf();
    QIODevice& anlegen(ExportFileSet& dateien, const QString& name);
    bool kontenDatei(ExportFileSet& dateien);
    QString archivName() const;
    bool debKredDatei(ExportFileSet& dateien);
    bool buchungsDatei(ExportFileSet& dateien);

    QSqlDatabase journal_;
    WaWiNachschlag& wawi_;
    ExportOptionen opt_;
    Feedback& feedback_;
    std::unique_ptr<StatusZeilen> status_;
    QString fileName_;
    qint64 geschrieben_ = 0;
    ExtfPhasen phasen_;
    std::unique_ptr<ExtfPruefung> pruefung_;
    QSet<qint64> personenkonten_;
    QList<qint64> verstossBuchNrn_;
    QList<qint64> buchungen_;
    double summe_ = 0;
};
