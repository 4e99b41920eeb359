/*
 * Collects rows for one schema table and writes them as multi-row INSERT statements with
 * positional placeholders, sending a statement each time rowsPerStatement rows are buffered. Rows
 * arrive either as a name-keyed hash through add or as a positional list built from leereZeile and
 * spalte and passed to addZeile; fields not given get a type default. The caller must call flush
 * after the last row so a final short batch is written. Transaktion rolls back when destroyed
 * unless commit was called.
 */
#include "demodata/wawiinserter.h"

#include <QDate>
#include <QSqlError>

// A rowsPerStatement below 1 becomes 1; an unknown table leaves felder_ empty, so every later
// addZeile fails and keeps this error.
WawiInserter::WawiInserter(QSqlDatabase& db, const QString& tabelle,
                           const WawiSchemaOptions& options, int rowsPerStatement)
    : db_(db), tabelle_(tabelle), dialect_(WawiSchema::dialectOf(db)),
      rowsPerStatement_(qMax(1, rowsPerStatement)), fullQuery_(db)
{
    if (const WawiTabelle* t = WawiSchema::tabelle(tabelle)) {
        tabelle_ = t->name;
        felder_ = WawiSchema::felder(*t, options);
    } else {
        error_ = QStringLiteral("Unbekannte Tabelle: ") + tabelle;
    }
}

// Date and DateTime columns default to NULL rather than to an invalid date, and numeric types
// other than Float default to 0.
QVariant WawiInserter::defaultFor(const WawiFeld& feld) const
{
    switch (feld.typ) {
    case WawiFeldTyp::AutoInc:
    case WawiFeldTyp::Date:
    case WawiFeldTyp::DateTime:
        return QVariant();
    case WawiFeldTyp::String:
    case WawiFeldTyp::Memo:
        return QString();
    case WawiFeldTyp::Float:
        return 0.0;
    default:
        return 0;
    }
}

// Hash keys that are not fields of the table are ignored, and the values are ordered by felder_,
// not by the hash.
bool WawiInserter::add(const QVariantHash& row)
{
    QVariantList werte;
    werte.reserve(felder_.size());
    for (const WawiFeld& feld : felder_) {
        const auto it = row.constFind(feld.name);
        werte.append(it == row.constEnd() ? defaultFor(feld) : it.value());
    }
    return addZeile(werte);
}

// Returns -1 for a field that is not in felder_, for example an optional field left out by the
// options.
int WawiInserter::spalte(const QString& feld) const
{
    for (qsizetype i = 0; i < felder_.size(); ++i)
        if (felder_[i].name == feld)
            return int(i);
    return -1;
}

QVariantList WawiInserter::leereZeile() const
{
    QVariantList werte;
    werte.reserve(felder_.size());
    for (const WawiFeld& feld : felder_)
        werte.append(defaultFor(feld));
    return werte;
}

bool WawiInserter::addZeile(const QVariantList& werte)
{
    if (felder_.isEmpty() || werte.size() != felder_.size()) {
        if (error_.isEmpty())
            error_ = tabelle_ + QStringLiteral(": falsche Spaltenzahl");
        return false;
    }
    for (const QVariant& value : werte) {
        // Bound as text so both drivers store a DATE column as yyyy-MM-dd.
        if (value.typeId() == QMetaType::QDate)
            pending_.append(value.toDate().isValid() ? QVariant(value.toDate().toString(Qt::ISODate))
                                                     : QVariant());
        else
            pending_.append(value);
    }
    ++pendingRows_;
    // With rowsPerStatement 50, rows 1 to 49 are only buffered and return true, and the 50th
    // triggers flush.
    return pendingRows_ < rowsPerStatement_ || flush();
}

QString WawiInserter::statementFor(int rows) const
{
    const QChar q = dialect_ == WawiDialect::MariaDB ? QLatin1Char('`') : QLatin1Char('"');
    QStringList columns;
    for (const WawiFeld& feld : felder_)
        columns.append(q + feld.name + q);
    const QString one = QLatin1Char('(')
                        + QStringList(felder_.size(), QStringLiteral("?")).join(QLatin1Char(','))
                        + QLatin1Char(')');
    // For 2 rows of fields a, b and c on PostgreSQL-style quoting this gives INSERT INTO "T"
    // ("a","b","c") VALUES (?,?,?),(?,?,?).
    return QStringLiteral("INSERT INTO %1%2%1 (%3) VALUES %4")
        .arg(q)
        .arg(tabelle_, columns.join(QLatin1Char(',')),
             QStringList(rows, one).join(QLatin1Char(',')));
}

bool WawiInserter::flush()
{
    // With nothing buffered, success depends only on whether an earlier error was recorded.
    if (pendingRows_ == 0)
        return error_.isEmpty();
    // Full batches reuse one prepared statement; the last, shorter one gets its own.
    QSqlQuery shortQuery(db_);
    QSqlQuery* query = &fullQuery_;
    if (pendingRows_ == rowsPerStatement_) {
        if (!fullPrepared_) {
            fullPrepared_ = fullQuery_.prepare(statementFor(rowsPerStatement_));
            if (!fullPrepared_) {
                error_ = tabelle_ + QStringLiteral(": ") + fullQuery_.lastError().text();
                return false;
            }
        }
    } else {
        query = &shortQuery;
        if (!shortQuery.prepare(statementFor(pendingRows_))) {
            error_ = tabelle_ + QStringLiteral(": ") + shortQuery.lastError().text();
            return false;
        }
    }
    for (qsizetype i = 0; i < pending_.size(); ++i)
        query->bindValue(int(i), pending_[i]);
    const bool ok = query->exec();
    if (!ok)
        error_ = tabelle_ + QStringLiteral(": ") + query->lastError().text();
    else
        written_ += pendingRows_;
    // The buffer is cleared even when exec failed, so those rows are dropped rather than retried.
    pending_.clear();
    pendingRows_ = 0;
    return ok;
}

WawiInserter::Transaktion::Transaktion(QSqlDatabase& db) : db_(db), open_(db.transaction()) {}

WawiInserter::Transaktion::~Transaktion()
{
    if (open_)
        db_.rollback();
}

bool WawiInserter::Transaktion::commit()
{
    if (!open_)
        return false;
    // Cleared before committing, so the destructor never rolls back, even when commit fails.
    open_ = false;
    return db_.commit();
}
