#include "import/journalschreibmodus.h"

#include "store/lokaledatenbank.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

namespace fibuimport {

JournalSchreibmodus::JournalSchreibmodus(QSqlDatabase journal)
    : journal_(std::move(journal))
{
    if (!journal_.isOpen() || journal_.driverName() != QLatin1String("QSQLITE"))
        return;
    // Write-ahead mode found here was left by a run that was killed: the journal's own mode is
    // the rollback journal.
    alterModus_ = pragma(QStringLiteral("PRAGMA journal_mode"));
    if (alterModus_.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        alterModus_ = RuhenderJournalModus;
    alteSynchronisation_ = pragma(QStringLiteral("PRAGMA synchronous"));
    // synchronous is lowered only when SQLite answers that WAL is now in force.
    if (pragma(QStringLiteral("PRAGMA journal_mode=WAL")).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        pragma(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

JournalSchreibmodus::~JournalSchreibmodus()
{
    // Empty when the journal was closed, not SQLite, or the mode query failed: nothing was
    // changed, so nothing is restored.
    if (alterModus_.isEmpty())
        return;
    if (!alteSynchronisation_.isEmpty())
        pragma(QStringLiteral("PRAGMA synchronous=") + alteSynchronisation_);
    pragma(QStringLiteral("PRAGMA journal_mode=") + alterModus_);
}

QString JournalSchreibmodus::pragma(const QString& text)
{
    QSqlQuery q(journal_);
    // Empty on a failed statement or a missing result row.
    if (!q.exec(text) || !q.next())
        return {};
    return q.value(0).toString();
}

}  // namespace fibuimport
