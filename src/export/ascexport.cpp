#include "export/ascexport.h"

#include "export/ansitextwriter.h"
#include "export/buchungsauswahl.h"
#include "export/exporterror.h"
#include "export/exportfileset.h"
#include "export/extfexport.h"
#include "export/feldbytes.h"
#include "store/feedback.h"
#include "store/zeichensatz.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The display text of a journal value (as the driver gives it) as the data access layer
// shows it, appended as the file's bytes: dates "dd.MM.yyyy", numbers with a decimal comma,
// Booleans "True"/"False". The value is converted by the column's kind as
// Buchungsauswahl::wert() does, without that copy per field.
void anhaengen(std::string& zeile, Buchungsauswahl::Art art, const QVariant& v)
{
    if (v.isNull())
        return;
    switch (art) {
    case Buchungsauswahl::Art::Ganzzahl:
        FeldBytes::ganzzahl(zeile, v.toLongLong());
        return;
    case Buchungsauswahl::Art::Text:
        FeldBytes::text(zeile, v.toString());
        return;
    case Buchungsauswahl::Art::Zahl:
        FeldBytes::zahl(zeile, v.toDouble());
        return;
    case Buchungsauswahl::Art::Schalter:
        zeile += v.toBool() ? "True" : "False";
        return;
    case Buchungsauswahl::Art::Datum: {
        const QDate d = Buchungsauswahl::datum(v);
        if (!d.isValid() || d.year() <= 0) {
            FeldBytes::text(zeile, QVariant(d).toString());
            return;
        }
        int jahr = 0, monat = 0, tag = 0;
        d.getDate(&jahr, &monat, &tag);
        FeldBytes::zweiStellen(zeile, tag);
        zeile += '.';
        FeldBytes::zweiStellen(zeile, monat);
        zeile += '.';
        if (jahr < 1000)
            zeile.append(jahr < 10 ? 3 : jahr < 100 ? 2 : 1, '0');
        FeldBytes::ganzzahl(zeile, jahr);
        return;
    }
    }
}

qint64 zeilen(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM Buchungen")) && q.next())
        return q.value(0).toLongLong();
    return 0;
}

}  // namespace

AscExport::AscExport(const QSqlDatabase& journal, const ExportOptionen& optionen, Feedback& feedback)
    : journal_(journal), opt_(optionen), feedback_(feedback)
{
}

qint64 AscExport::ASC_Export(const QString& pfad, const QString& trennzeichen)
{
    // The table first, the file after it: a journal that cannot be read leaves an existing
    // file of that name as it was; so does a failed write, a cancelled run and an empty one.
    Buchungsauswahl tabelle(journal_);
    oeffnen(tabelle);
    const QFileInfo ziel(pfad);
    ExportFileSet dateien(journal_, ziel.absolutePath());
    const qint64 geschrieben = schreiben(tabelle, dateien.add(ziel.fileName()), trennzeichen);
    tabelle.schliessen();
    if (abgebrochen_)
        return geschrieben;
    if (geschrieben == 0) {
        exportMelden(opt_, feedback_, kKeineBuchungenAscii);
        return 0;
    }
    dateien.commit();
    protokollNs_ = dateien.protokollNs();
    return geschrieben;
}

qint64 AscExport::schreiben(QIODevice& datei, const QString& trennzeichen)
{
    Buchungsauswahl tabelle(journal_);
    oeffnen(tabelle);
    return schreiben(tabelle, datei, trennzeichen);
}

void AscExport::oeffnen(Buchungsauswahl& tabelle)
{
    tabelle.oeffnen(QStringLiteral("SELECT * FROM Buchungen ORDER BY BuchNr"));
    if (!tabelle.offen())
        throw ExportError(tabelle.fehler());
    if (!opt_.filter.trimmed().isEmpty() && !tabelle.filterSetzen(opt_.filter))
        exportMelden(opt_, feedback_, kFilterNichtAnwendbar, MessageKind::Warning);
}

qint64 AscExport::schreiben(Buchungsauswahl& tabelle, QIODevice& datei, const QString& trennzeichen)
{
    abgebrochen_ = false;
    const qint64 gesamt = std::max<qint64>(1, zeilen(journal_));
    feedback_.setStatus(QStringLiteral("Datenexport ..."));
    feedback_.setProgress(0, 100);

    AnsiTextWriter out(datei);
    QString kopf;
    for (const QString& name : tabelle.spalten())
        kopf += name + trennzeichen;
    out.writeLine(kopf);

    const std::string trenner = ZuAnsi(trennzeichen).toStdString();
    const int spalten = static_cast<int>(tabelle.spalten().size());
    std::string zeile;
    zeile.reserve(1024);
    qint64 geschrieben = 0;
    int letzterStand = 0;
    while (!feedback_.cancelled() && tabelle.weiter()) {
        zeile.clear();
        for (int c = 0; c < spalten; ++c) {
            anhaengen(zeile, tabelle.art(c), tabelle.roh(c));
            zeile += trenner;
        }
        out.writeAnsiLine(zeile);
        ++geschrieben;
        const int stand = static_cast<int>(geschrieben * 100 / gesamt);
        if (stand != letzterStand) {
            feedback_.setProgress(stand, 100);
            letzterStand = stand;
        }
    }
    abgebrochen_ = feedback_.cancelled();
    out.flush();
    return geschrieben;
}
