/*
 * Runs named SQLite savepoints on a connection. A Sicherungspunkt sets its savepoint on
 * construction and releases it in commit(); if that has not succeeded, the destructor rolls back
 * to the savepoint and releases it. Sicherungspunkte holds the SAVEPOINT and RELEASE statements
 * prepared once, for many units in a row. A unit built from it runs those two statements, while
 * its rollback still builds fresh queries.
 */
#include "store/sicherungspunkt.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString anweisung(const char* befehl, const QString& name)
{
    // The name goes in double quotes as an SQL identifier: "beleg" gives SAVEPOINT "beleg".
    return QString::fromLatin1(befehl) + QStringLiteral(" \"") + name + QLatin1Char('"');
}

}  // namespace

Sicherungspunkte::Sicherungspunkte(const QSqlDatabase& db, const QString& name)
    : db_(db),
      name_(name),
      setzen_(std::make_unique<QSqlQuery>(db)),
      freigeben_(std::make_unique<QSqlQuery>(db))
{
    // A statement that does not prepare is tried again by exec(), which then reports the error.
    setzen_->prepare(anweisung("SAVEPOINT", name_));
    freigeben_->prepare(anweisung("RELEASE", name_));
}

Sicherungspunkte::~Sicherungspunkte() = default;

Sicherungspunkt::Sicherungspunkt(const QSqlDatabase& db, const QString& name)
    : db_(db), name_(name)
{
    QSqlQuery q(db_);
    aktiv_ = q.exec(anweisung("SAVEPOINT", name_));
    if (!aktiv_)
        fehler_ = q.lastError().text();
}

Sicherungspunkt::Sicherungspunkt(Sicherungspunkte& anweisungen)
    : db_(anweisungen.db_), name_(anweisungen.name_), anweisungen_(&anweisungen)
{
    // aktiv_ is false when the savepoint could not be set, so commit() and the destructor then do
    // nothing.
    aktiv_ = anweisungen.setzen_->exec();
    if (!aktiv_)
        fehler_ = anweisungen.setzen_->lastError().text();
}

Sicherungspunkt::~Sicherungspunkt()
{
    if (!aktiv_)
        return;
    QSqlQuery q(db_);
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow to remove
    // it from the transaction stack.
    q.exec(anweisung("ROLLBACK TO", name_));
    q.exec(anweisung("RELEASE", name_));
}

bool Sicherungspunkt::commit()
{
    if (!aktiv_)
        return false;
    if (anweisungen_) {
        QSqlQuery& q = *anweisungen_->freigeben_;
        if (!q.exec()) {
            fehler_ = q.lastError().text();
            return false;
        }
    } else {
        QSqlQuery q(db_);
        if (!q.exec(anweisung("RELEASE", name_))) {
            fehler_ = q.lastError().text();
            return false;
        }
    }
    // Cleared only after a successful release, so a failed commit still leaves the rollback to the
    // destructor.
    aktiv_ = false;
    return true;
}
