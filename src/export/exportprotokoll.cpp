/*
 * Writes and reads the export protocol. Each eintragen() call adds one ExportProtokoll row and
 * records the run's bookings under its number; liste() returns all rows newest first, and
 * buchungen() returns the booking keys of one export in key order. Every entry point first creates
 * the tables and the index when they are missing. Every statement goes through ausfuehren, which
 * throws ExportError on a failed prepare or exec. Dates and times are stored as text in the fixed
 * formats below, and file names are joined by '|'.
 */
#include "export/exportprotokoll.h"

#include "export/exporterror.h"
#include "export/exportmarkierung.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString kDatum = QStringLiteral("yyyy-MM-dd");
// Milliseconds are kept, and liste() parses with this same format, so the stored text reads back
// to the same time.
const QString kZeit = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
const QChar kTrenner = QLatin1Char('|');

// Returns the executed, forward-only query, so callers can read rows with next() or take
// lastInsertId(); values bind by position in list order.
QSqlQuery ausfuehren(const QSqlDatabase& db, const QString& sql, const QVariantList& werte = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ExportError(q.lastError().text());
    for (const QVariant& v : werte)
        q.addBindValue(v);
    if (!q.exec())
        throw ExportError(q.lastError().text());
    return q;
}

void anlegen(const QSqlDatabase& db)
{
    ausfuehren(db, QStringLiteral("CREATE TABLE IF NOT EXISTS ExportProtokoll (ExportNr INTEGER PRIMARY KEY, "
                                  "Zeit TEXT, Format TEXT, Von TEXT, Bis TEXT, Buchungen INTEGER, Summe REAL, "
                                  "Dateien TEXT, Archiv TEXT)"));
    ausfuehren(db, QStringLiteral("CREATE TABLE IF NOT EXISTS ExportProtokollBuchung (ExportNr INTEGER, BuchNr INTEGER)"));
    ausfuehren(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ExportProtokollBuchungNr ON ExportProtokollBuchung "
                                  "(ExportNr)"));
}

}  // namespace

namespace ExportProtokoll {

qint64 eintragen(const QSqlDatabase& journal, ExportProtokollEintrag e, const QList<qint64>& buchNrn)
{
    anlegen(journal);
    QSqlQuery q = ausfuehren(journal,
                             QStringLiteral("INSERT INTO ExportProtokoll (Zeit, Format, Von, Bis, Buchungen, Summe, "
                                            "Dateien, Archiv) VALUES (?,?,?,?,?,?,?,?)"),
                             {e.zeit.toString(kZeit), e.format, e.von.toString(kDatum), e.bis.toString(kDatum),
                              e.buchungen, e.summe, e.dateien.join(kTrenner), e.archiv});
    // The generated ExportNr of the new row; it keys the booking rows below and is the return
    // value.
    const qint64 nr = q.lastInsertId().toLongLong();
    // A run of consecutive keys is recorded by one statement, the rest one by one.
    QSqlQuery einzeln(journal);
    QSqlQuery bereich(journal);
    // A range statement copies the keys between erste and letzte that exist in Buchungen, in key
    // order; single keys are inserted as given.
    if (!einzeln.prepare(QStringLiteral("INSERT INTO ExportProtokollBuchung (ExportNr, BuchNr) VALUES (?,?)"))
        || !bereich.prepare(QStringLiteral("INSERT INTO ExportProtokollBuchung (ExportNr, BuchNr) "
                                           "SELECT ?, BuchNr FROM Buchungen WHERE BuchNr BETWEEN ? AND ? ORDER BY BuchNr")))
        throw ExportError(einzeln.lastError().text() + bereich.lastError().text());
    const BuchNrGruppen gruppen = buchNrGruppen(buchNrn);
    for (const auto& [erste, letzte] : gruppen.bereiche) {
        bereich.bindValue(0, nr);
        bereich.bindValue(1, erste);
        bereich.bindValue(2, letzte);
        if (!bereich.exec())
            throw ExportError(bereich.lastError().text());
    }
    for (const qint64 buchNr : gruppen.einzeln) {
        einzeln.bindValue(0, nr);
        einzeln.bindValue(1, buchNr);
        if (!einzeln.exec())
            throw ExportError(einzeln.lastError().text());
    }
    return nr;
}

QList<ExportProtokollEintrag> liste(const QSqlDatabase& journal)
{
    anlegen(journal);
    QSqlQuery q = ausfuehren(journal, QStringLiteral("SELECT ExportNr, Zeit, Format, Von, Bis, Buchungen, Summe, "
                                                     "Dateien, Archiv FROM ExportProtokoll ORDER BY ExportNr DESC"));
    QList<ExportProtokollEintrag> out;
    while (q.next()) {
        ExportProtokollEintrag e;
        e.exportNr = q.value(0).toLongLong();
        e.zeit = QDateTime::fromString(q.value(1).toString(), kZeit);
        e.format = q.value(2).toString();
        e.von = QDate::fromString(q.value(3).toString(), kDatum);
        e.bis = QDate::fromString(q.value(4).toString(), kDatum);
        e.buchungen = q.value(5).toLongLong();
        e.summe = q.value(6).toDouble();
        // SkipEmptyParts turns an empty Dateien column back into an empty list, matching the empty
        // list that was joined into it.
        e.dateien = q.value(7).toString().split(kTrenner, Qt::SkipEmptyParts);
        e.archiv = q.value(8).toString();
        out << e;
    }
    return out;
}

QList<qint64> buchungen(const QSqlDatabase& journal, qint64 exportNr)
{
    anlegen(journal);
    QSqlQuery q = ausfuehren(journal, QStringLiteral("SELECT BuchNr FROM ExportProtokollBuchung WHERE ExportNr=? "
                                                     "ORDER BY BuchNr"),
                             {exportNr});
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

}  // namespace ExportProtokoll
