#pragma once
// The export protocol: one row per completed DATEV export in the local database (table
// ExportProtokoll: time, format, period, number of bookings, sum of the amounts, files and the
// archive directory that keeps a copy of them), and the bookings of each export (table
// ExportProtokollBuchung), so an exported booking can be found again by its export.
//
// Call sequence: eintragen(journal, eintrag, buchNrn) inside the transaction that marks the
// bookings (the row exists exactly when the marks do); liste() for the protocol dialog,
// buchungen(nr) for the journal view. The tables are created when missing. Errors throw
// ExportError. The connection is not owned.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct ExportProtokollEintrag {
    qint64 exportNr = 0;     // given by eintragen()
    QDateTime zeit;
    QString format;          // "EXTF 510", "EXTF 700", "OBE", "KNE"
    QDate von;
    QDate bis;
    qint64 buchungen = 0;
    double summe = 0;        // sum of the amounts written (absolute gross amounts)
    QStringList dateien;     // file names in the target directory
    QString archiv;          // directory of the archive copy, empty when none
};

namespace ExportProtokoll {

qint64 eintragen(const QSqlDatabase& journal, ExportProtokollEintrag eintrag, const QList<qint64>& buchNrn);
// Newest first.
QList<ExportProtokollEintrag> liste(const QSqlDatabase& journal);
QList<qint64> buchungen(const QSqlDatabase& journal, qint64 exportNr);

}  // namespace ExportProtokoll
