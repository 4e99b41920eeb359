/*
 * Manages the application-wide Qt SQLite connection to the local journal file and maps old ".DB"
 * table spellings onto the names stored in it. Opening points the named connection at the file
 * under the data path. It then tries for a write lock once, to report a busy or unwritable file up
 * front, and puts the journal mode back to its resting value. The other helpers resolve names
 * case-insensitively through sqlite_master on a given connection, rewrite statement text outside
 * quoted literals, and derive the next voucher number from Buchungen.
 */
#include "store/lokaledatenbank.h"

#include "store/einstellungen.h"
#include "store/zahlen.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Trims and drops one trailing ".db" in any case: " MwStEin.DB " becomes "MwStEin".
QString ohneDbEndung(const QString& name)
{
    QString n = name.trimmed();
    if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        n.chop(3);
    return n;
}

// The stored name of a table, or null when the database holds none of that name.
QString gespeicherterName(const QString& name, const QSqlDatabase& db)
{
    // A closed connection gives null, so callers fall back to the name they passed.
    if (!db.isOpen())
        return QString();
    QSqlQuery q(db);
    // COLLATE NOCASE lets "mwstein" find a table stored as "MWSTEIN"; the stored spelling is what
    // comes back.
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    q.addBindValue(name);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return QString();
}

}  // namespace

QString LokaleDatenbankDatei(const QString& datenPfad)
{
    // An empty argument falls back to the configured data path; a missing separator is added, so
    // "C:/daten" gives "C:/daten/DateV.sqlite".
    QString pfad = datenPfad.isEmpty() ? einstellungen().DatenPfad : datenPfad;
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    return pfad + DateVDateiname;
}

namespace {

// Why the journal cannot be written, in words: held by another program, damaged, or read-only.
QString oeffnungsfehler(const QString& grund)
{
    // Matches the driver's message in lower case; text that names neither damage nor a read-only
    // or unopenable file falls through to the held-by-another-program message.
    const QString t = grund.toLower();
    if (t.contains(QLatin1String("not a database")) || t.contains(QLatin1String("malformed"))
        || t.contains(QLatin1String("corrupt")))
        return QStringLiteral("Die lokale Datenbank ist beschädigt oder keine Datenbank der Fibu Schnittstelle. "
                              "Bitte spielen Sie die Sicherung der Datei wieder ein.");
    if (t.contains(QLatin1String("readonly")) || t.contains(QLatin1String("read-only"))
        || t.contains(QLatin1String("unable to open")))
        return QStringLiteral("Die lokale Datenbank kann nicht beschrieben werden. Bitte prüfen Sie die Rechte an "
                              "der Datei und ihrem Verzeichnis.");
    return QStringLiteral("Die lokale Datenbank wird von einem anderen Programm benutzt (ist die Fibu "
                          "Schnittstelle schon gestartet?). Bitte beenden Sie das andere Programm und "
                          "starten Sie erneut.");
}

}  // namespace

bool LokaleDatenbankOeffnen(QString* fehler)
{
    // Reuses the named connection when it is registered, without opening it, and registers it
    // otherwise; closing first lets a re-open pick up a changed data path.
    QSqlDatabase db = QSqlDatabase::contains(DateVVerbindung)
                          ? QSqlDatabase::database(DateVVerbindung, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), DateVVerbindung);
    db.close();
    db.setDatabaseName(LokaleDatenbankDatei());
    if (!db.open()) {
        if (fehler)
            *fehler = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // Lets SQLite wait up to 5000 ms for another writer before a statement fails as busy.
    q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    // Another program holding the journal would make every booking of a run fail one by one;
    // say so once, at the start.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const QString grund = q.lastError().text();
        q.finish();
        db.close();
        if (fehler)
            *fehler = oeffnungsfehler(grund) + QStringLiteral("\r(") + grund + QLatin1Char(')');
        return false;
    }
    // The lock was only a test and nothing was written, so it is given up at once.
    q.exec(QStringLiteral("ROLLBACK"));
    if (q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next()
        && q.value(0).toString().compare(RuhenderJournalModus, Qt::CaseInsensitive) != 0) {
        // finish() drops the result of the mode query before the same query object runs the mode
        // change.
        q.finish();
        q.exec(QStringLiteral("PRAGMA journal_mode=") + RuhenderJournalModus);
    }
    return true;
}

void LokaleDatenbankSchliessen()
{
    if (!QSqlDatabase::contains(DateVVerbindung))
        return;
    {
        // The handle lives in its own scope, so no copy of the connection is alive when
        // removeDatabase runs, as Qt requires for a clean removal.
        QSqlDatabase db = QSqlDatabase::database(DateVVerbindung, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(DateVVerbindung);
}

QSqlDatabase LokaleDatenbank()
{
    return QSqlDatabase::database(DateVVerbindung, false);
}

QString LokalerTabellenname(const QString& name, const QSqlDatabase& db)
{
    const QString basis = ohneDbEndung(name);
    const QString gespeichert = gespeicherterName(basis, db);
    return gespeichert.isNull() ? basis : gespeichert;
}

QString LokalesSql(const QString& sql, const QSqlDatabase& db)
{
    // An identifier directly followed by ".db" between word boundaries, such as "MWSTEIN.DB";
    // group 1 is the name without the ending.
    static const QRegularExpression tabelle(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\.db\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString ergebnis;
    qsizetype pos = 0;
    // Only outside quoted literals.
    while (pos < sql.size()) {
        // Each pass rewrites the text up to the next quote, then copies the literal through its
        // closing quote unchanged; an unclosed quote copies the rest as it is. "SELECT * FROM
        // KoTrans.db WHERE x='a.db'" changes only the table reference.
        const qsizetype zitat = sql.indexOf(QLatin1Char('\''), pos);
        const qsizetype ende = zitat < 0 ? sql.size() : zitat;
        QString stueck = sql.mid(pos, ende - pos);
        QString ersetzt;
        qsizetype letzte = 0;
        QRegularExpressionMatchIterator it = tabelle.globalMatch(stueck);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString gespeichert = gespeicherterName(m.captured(1), db);
            // A name the database does not hold keeps its ".db" text.
            if (gespeichert.isNull())
                continue;
            // Copies the text between the previous match and this one, then the stored name in
            // place of the match.
            ersetzt += stueck.mid(letzte, m.capturedStart() - letzte) + gespeichert;
            letzte = m.capturedEnd();
        }
        ersetzt += stueck.mid(letzte);
        ergebnis += ersetzt;
        if (zitat < 0)
            break;
        const qsizetype zitatEnde = sql.indexOf(QLatin1Char('\''), zitat + 1);
        const qsizetype bis = zitatEnde < 0 ? sql.size() : zitatEnde + 1;
        ergebnis += sql.mid(zitat, bis - zitat);
        pos = bis;
    }
    return ergebnis;
}

int NaechsteNummer(const QString& feld, const QSqlDatabase& db)
{
    // The field name is put into the statement text, so only a plain identifier is accepted.
    static const QRegularExpression feldname(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!feldname.match(feld).hasMatch())
        return 1;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(") + feld + QStringLiteral(") As Summe FROM Buchungen")) || !q.next())
        return 1;
    // The alias Summe carries the maximum; a largest BuchNr of 41 gives 42.
    return TextZuGanzzahl(q.value(QStringLiteral("Summe")).toString()) + 1;
}
