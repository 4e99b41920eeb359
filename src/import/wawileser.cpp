/*
 * Runs the import's statements on the merchandise connection and counts each one with an
 * Anweisungsuhr on anweisungen_ and serverNs_, one count per timed scope. Reads go through
 * jedeZeile, which zeilen, the typed templates and the key-block reader jeBlock all feed into.
 * Writes go through ausfuehren or the prepared batch jeZeileAusfuehren. The transaktion_ flag ties
 * these together: transaktionBeginnen opens one transaction, jeZeileAusfuehren joins it instead of
 * opening its own, transaktionFestschreiben commits it, and the destructor rolls back one that is
 * still open.
 */
#include "import/wawileser.h"

#include "dataaccess/anweisungmitwerten.h"
#include "dataaccess/tqemconnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace fibuimport {

namespace {
// The most keys per IN list; 1000 keys give three statements of 400, 400 and 200 keys.
constexpr int kBlock = 400;
}  // namespace

WaWiLeser::WaWiLeser(TQemConnection& verbindung)
    : verbindung_(verbindung)
{
}

WaWiLeser::~WaWiLeser()
{
    // The flag is still set here when a block ended without transaktionFestschreiben, for example
    // after an exception, so its writes are discarded.
    if (transaktion_)
        verbindung_.Database().rollback();
}

void WaWiLeser::transaktionBeginnen()
{
    // A second call inside the same block does nothing, so callers may call it before each write.
    if (transaktion_)
        return;
    Anweisungsuhr uhr(anweisungen_, serverNs_);
    QSqlDatabase db = verbindung_.Database();
    if (!db.transaction())
        throw EQemDatabaseError(QStringLiteral("Transaktion der Warenwirtschaft nicht begonnen: ") + db.lastError().text());
    transaktion_ = true;
}

void WaWiLeser::transaktionFestschreiben()
{
    if (!transaktion_)
        return;
    Anweisungsuhr uhr(anweisungen_, serverNs_);
    // The flag is cleared before the commit because a failed commit is rolled back right here, and
    // the destructor must not roll back a second time.
    transaktion_ = false;
    QSqlDatabase db = verbindung_.Database();
    if (!db.commit()) {
        const QString fehler = db.lastError().text();
        db.rollback();
        throw EQemDatabaseError(QStringLiteral("Personenkonten nicht gespeichert: ") + fehler);
    }
}

int WaWiLeser::serverType() const
{
    // A non-negative SERVER_TYPE on the connection is used as it is; otherwise the connection is
    // asked through GetServer_Type.
    return verbindung_.SERVER_TYPE >= 0 ? verbindung_.SERVER_TYPE : verbindung_.GetServer_Type();
}

void WaWiLeser::jedeZeile(const QString& sql, const QVariantList& werte,
                          const std::function<void(const QSqlQuery&)>& zeile)
{
    Anweisungsuhr uhr(anweisungen_, serverNs_);
    QSqlQuery q(verbindung_.Database());
    // The rows are walked once in order, so forward-only lets the driver drop earlier rows.
    q.setForwardOnly(true);
    verbindung_.NoteStatement(sql);
    // A failed execution throws with the server text and the statement appended, and zeile is then
    // never called.
    if (!mitWertenAusfuehren(q, sql, werte))
        throw EQemDatabaseError(q.lastError().text() + QStringLiteral(" (") + sql + QStringLiteral(")"));
    while (q.next())
        zeile(q);
}

QVector<QSqlRecord> WaWiLeser::zeilen(const QString& sql, const QVariantList& werte)
{
    QVector<QSqlRecord> ergebnis;
    jedeZeile(sql, werte, [&](const QSqlQuery& q) { ergebnis.append(q.record()); });
    return ergebnis;
}

namespace {

// Whole-number keys go into the statement as literals: binding hundreds of placeholders costs
// some drivers a lookup per placeholder over all of them (SQLite names each one).
bool ganzeZahlen(const QVariantList& werte)
{
    for (const QVariant& v : werte) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            break;
        default:
            return false;
        }
    }
    return true;
}

}  // namespace

void WaWiLeser::jeBlock(const QString& tabelle, const QString& spalten, const QString& feld,
                        const QVariantList& schluessel, const QString& ordnung,
                        const std::function<void(const QSqlQuery&)>& zeile)
{
    // This is decided once for the whole key list: a single key of another type, such as a string,
    // makes every block use placeholders. An empty list sends no statement at all.
    const bool literal = ganzeZahlen(schluessel);
    for (int ab = 0; ab < schluessel.size(); ab += kBlock) {
        const QVariantList teil = schluessel.mid(ab, kBlock);
        QString liste;
        for (int i = 0; i < teil.size(); ++i) {
            if (i > 0)
                liste += QLatin1Char(',');
            // Keys are written through toLongLong, so the statement of each block carries no bound
            // values.
            if (literal)
                liste += QString::number(teil[i].toLongLong());
            else
                liste += QLatin1Char('?');
        }
        // spalten, tabelle, feld and ordnung go into the statement text as given.
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)").arg(spalten, tabelle, feld, liste);
        // The ordering applies within each block only; rows of different blocks follow the order
        // of the blocks.
        if (!ordnung.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + ordnung;
        jedeZeile(sql, literal ? QVariantList() : teil, zeile);
    }
}

QVector<QSqlRecord> WaWiLeser::zeilenMit(const QString& tabelle, const QString& feld,
                                         const QVariantList& schluessel, const QString& ordnung)
{
    QVector<QSqlRecord> ergebnis;
    jeBlock(tabelle, QStringLiteral("*"), feld, schluessel, ordnung,
            [&](const QSqlQuery& q) { ergebnis.append(q.record()); });
    return ergebnis;
}

int WaWiLeser::ausfuehren(const QString& sql, const QVariantList& werte)
{
    Anweisungsuhr uhr(anweisungen_, serverNs_);
    return verbindung_.ExecSQL(sql, werte);
}

bool WaWiLeser::lokal() const
{
    return verbindung_.Database().driverName() == QLatin1String("QSQLITE");
}

QVector<int> WaWiLeser::jeZeileAusfuehren(const QString& sql, const Platzhalter& platzhalter,
                                          const QVector<QVariantList>& zeilen, QStringList& fehler)
{
    Anweisungsuhr uhr(anweisungen_, serverNs_);
    QSqlDatabase db = verbindung_.Database();
    verbindung_.NoteStatement(sql);
    // Joins a transaction opened by transaktionBeginnen; only a transaction opened here is
    // committed or rolled back here.
    const bool eigeneTransaktion = !transaktion_;
    if (eigeneTransaktion && !db.transaction())
        throw EQemDatabaseError(TQemConnection::ErrorText(db.lastError()));
    // -1 marks rows that did not execute. fehler gets one empty entry per row, filled only where
    // exec failed, so a failing row does not stop the others.
    QVector<int> geaendert(zeilen.size(), -1);
    fehler = QStringList(zeilen.size(), QString());
    {
        QSqlQuery q(db);
        if (!q.prepare(sql)) {
            const QString text = TQemConnection::ErrorText(q.lastError());
            if (eigeneTransaktion)
                db.rollback();
            throw EQemDatabaseError(text + QStringLiteral(" (") + sql + QStringLiteral(")"));
        }
        for (int z = 0; z < zeilen.size(); ++z) {
            // Values bind by their position in the row to platzhalter[i], so platzhalter needs at
            // least as many entries as the longest row.
            for (int i = 0; i < zeilen[z].size(); ++i)
                q.bindValue(platzhalter[i], zeilen[z][i]);
            if (q.exec())
                geaendert[z] = q.numRowsAffected();
            else
                fehler[z] = TQemConnection::ErrorText(q.lastError());
        }
    }
    // Rows that failed on their own do not prevent the commit; only a failed commit throws, after
    // rolling back.
    if (eigeneTransaktion && !db.commit()) {
        const QString text = TQemConnection::ErrorText(db.lastError());
        db.rollback();
        throw EQemDatabaseError(text);
    }
    return geaendert;
}

QSqlRecord WaWiLeser::felder(const QString& tabelle)
{
    return verbindung_.Database().record(tabelle);
}

}  // namespace fibuimport
