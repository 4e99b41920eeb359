/*
 * Runs the query window over its own connection, attached to DateVVerbindung, rather than over a
 * connection shared with the caller.
 */
#include "shell/dialogs/tfm_bdesql.h"

#include "dataaccess/tqemconnection.h"
#include "store/lokaledatenbank.h"

namespace {

std::unique_ptr<TQemConnection> attachedLocal()
{
    auto connection = std::make_unique<TQemConnection>();
    connection->AttachDatabase(DateVVerbindung);
    return connection;
}

}  // namespace

// Passing nullptr as the shared connection makes the base run the query on the owned one; true
// builds the full navigator.
TFM_BDESQL::TFM_BDESQL(QWidget* parent)
    : TFM_SqlFenster(QStringLiteral("DateV SQL-Editor"), Anfangsanweisung, nullptr, attachedLocal(), true, parent)
{
    setObjectName(QStringLiteral("FM_BDESQL"));
}
