/*
 * Manages one database connection. The connection is either its own Qt connection, built under a
 * fresh name from a connection string, or an attached Qt connection that is used by name. The
 * server type and user id are mirrored into the shared QemState values, which are reset before
 * each connect and refreshed from the connection string. Datasets register themselves, and Close
 * shuts the active ones before the database. Statements go through runStatement, which reports
 * each one, needs an open database and raises EQemDatabaseError with ErrorText on failure.
 */
#include "dataaccess/tqemconnection.h"

#include "dataaccess/anweisungmitwerten.h"
#include "dataaccess/sqlerrorlog.h"
#include "dataaccess/tqemdataset.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString newConnectionName()
{
    // The atomic counter gives unique names even across threads: the first is "QemConnection_1".
    // Reusing a name in addDatabase would replace another connection.
    static QAtomicInt counter;
    return QStringLiteral("QemConnection_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

int typeOfDriver(const QString& driverName)
{
    if (driverName == QLatin1String("QSQLITE"))
        return stSQLite;
    if (driverName == QLatin1String("QMYSQL") || driverName == QLatin1String("QMARIADB"))
        return stMySql;
    return stUnknown;
}

}  // namespace

QString TQemConnection::ErrorText(const QSqlError& error)
{
    // The two texts are merged without repeating one inside the other. Database text "no such
    // table: x" with driver text "Unable to execute statement" gives "Unable to execute statement:
    // no such table: x".
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + QStringLiteral(": ") + text;
    return maskPassword(text);
}

namespace {

// Why a connection failed, in words a user can act on; the driver's own text follows as detail.
QString verbindungsGrund(const QSqlError& error)
{
    // The checks run in order and the first phrase found wins. A MySQL "Access denied for user
    // ..." therefore gets the credentials message, whatever else the text contains.
    const QString t = (error.databaseText() + QLatin1Char(' ') + error.driverText()).toLower();
    const QString detail = TQemConnection::ErrorText(error);
    QString grund;
    if (t.contains(QLatin1String("access denied")) || t.contains(QLatin1String("login failed")))
        grund = QStringLiteral("Benutzername oder Kennwort wurden vom Datenbankserver abgelehnt.");
    else if (t.contains(QLatin1String("unknown database")) || t.contains(QLatin1String("cannot open database")))
        grund = QStringLiteral("Die angegebene Datenbank gibt es auf dem Server nicht.");
    else if (t.contains(QLatin1String("can't connect")) || t.contains(QLatin1String("unknown mysql server host"))
             || t.contains(QLatin1String("unknown server host")) || t.contains(QLatin1String("connection refused"))
             || t.contains(QLatin1String("lost connection")) || t.contains(QLatin1String("timed out")))
        grund = QStringLiteral("Der Datenbankserver ist nicht erreichbar. Bitte prüfen Sie Servername und Port "
                               "und ob der Server läuft.");
    else if (t.contains(QLatin1String("unable to open database file")))
        grund = QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden (fehlt sie, oder fehlen die Rechte?).");
    else if (t.contains(QLatin1String("data source name not found")))
        grund = QStringLiteral("Die ODBC-Datenquelle ist nicht eingerichtet.");
    else
        grund = QStringLiteral("Der Datenbanktreiber hat die Verbindung abgelehnt.");
    return detail.isEmpty() ? grund : grund + QStringLiteral("\r(") + detail + QLatin1Char(')');
}

}  // namespace

TQemConnection::TQemConnection(QObject* owner) : QObject(owner)
{
    // -1 leaves the date-literal conversion undecided; AskServerLanguage later stores 0 or 1.
    QemState::ConvertDateLiterals = -1;
}

TQemConnection::~TQemConnection()
{
    // Datasets hold a guarded pointer and see the connection vanish.
    dataSets_.clear();
    // Only an own Qt connection is removed here; an attached one is left open, and no
    // connectedChanged is emitted.
    closeOwnDatabase();
}

void TQemConnection::SetConnectionString(const QString& text)
{
    // An unchanged text keeps an open connection. A new text closes an own connection, whose
    // settings no longer match, but leaves an attached one open.
    if (text == connectionString_)
        return;
    if (Connected() && !attached_)
        Close();
    connectionString_ = text;
    GetServer_Type();
}

void TQemConnection::xBeforeConnect()
{
    // Every shared value from a previous connection is cleared, so nothing carries over to the new
    // server.
    QemState::CurrentServerType = -1;
    QemState::ConvertDateLiterals = -1;
    QemState::CurrentUserID = -1;
    userId_ = -1;
    SERVER_TYPE = -1;
}

void TQemConnection::Open()
{
    if (Connected())
        return;
    xBeforeConnect();
    // An attached connection already has its settings and only needs opening.
    if (attached_) {
        QSqlDatabase db = Database();
        if (!db.open())
            throw EQemDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank: ") + verbindungsGrund(db.lastError()));
        GetServer_Type();
        emit connectedChanged(true);
        return;
    }
    const QemDriverSettings s = QemDriverSettings::fromConnectionString(connectionString_);
    if (s.driver.isEmpty())
        throw EQemDatabaseError(QStringLiteral("Unbekannter Datenbank-Provider in der Verbindung: ")
                                + maskPassword(connectionString_));
    if (!QSqlDatabase::isDriverAvailable(s.driver))
        throw EQemDatabaseError(QStringLiteral("Der Datenbanktreiber %1 ist nicht installiert.").arg(s.driver));
    // SQLite would quietly create an empty database in place of a missing file.
    if (s.driver == QLatin1String("QSQLITE") && s.databaseName != QLatin1String(":memory:")
        && !s.databaseName.startsWith(QLatin1String("file:")) && !QFileInfo::exists(s.databaseName))
        throw EQemDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank: Die Datenbankdatei ist nicht "
                                               "vorhanden:\r")
                                + QDir::toNativeSeparators(s.databaseName));
    // Each open creates a new Qt connection name, after any earlier one has been removed.
    closeOwnDatabase();
    qtName_ = newConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(s.driver, qtName_);
    db.setDatabaseName(s.databaseName);
    // The host is set only for drivers other than QODBC, and the port only when it is positive.
    if (!s.hostName.isEmpty() && s.driver != QLatin1String("QODBC"))
        db.setHostName(s.hostName);
    if (s.port > 0)
        db.setPort(s.port);
    db.setUserName(s.userName);
    db.setPassword(s.password);
    db.setConnectOptions(s.connectOptions);
    if (!db.open()) {
        // The reason is taken first, then the handle is dropped so that closeOwnDatabase can
        // remove the connection. A failed open leaves qtName_ empty and Connected() false.
        const QString message = verbindungsGrund(db.lastError());
        db = QSqlDatabase();
        closeOwnDatabase();
        throw EQemDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank: ") + message);
    }
    ownOpen_ = true;
    GetServer_Type();
    emit connectedChanged(true);
}

void TQemConnection::Close()
{
    // The signal is emitted only when a connection was actually open before.
    const bool was = Connected();
    // Active datasets are closed before their database goes away.
    for (TQemDataSet* ds : std::as_const(dataSets_))
        if (ds->Active())
            ds->Close();
    if (attached_)
        Database().close();
    else
        closeOwnDatabase();
    if (was)
        emit connectedChanged(false);
}

void TQemConnection::closeOwnDatabase()
{
    // An attached connection is never removed, since it belongs elsewhere.
    if (attached_ || qtName_.isEmpty())
        return;
    if (QSqlDatabase::contains(qtName_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(qtName_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(qtName_);
    }
    qtName_.clear();
    ownOpen_ = false;
}

bool TQemConnection::Connected() const
{
    if (qtName_.isEmpty() || !QSqlDatabase::contains(qtName_))
        return false;
    // Passing false makes database() only look the connection up, without trying to open it.
    return QSqlDatabase::database(qtName_, false).isOpen();
}

void TQemConnection::SetConnected(bool value)
{
    if (value)
        Open();
    else
        Close();
}

void TQemConnection::AttachDatabase(const QString& qtConnectionName, int serverType)
{
    closeOwnDatabase();
    attached_ = true;
    qtName_ = qtConnectionName;
    const QSqlDatabase db = QSqlDatabase::database(qtConnectionName, false);
    // A serverType of -1 or more is taken as given, so -1 stays unknown. Anything below -1 is
    // derived from the driver name, e.g. -2 on QSQLITE gives stSQLite.
    attachedType_ = serverType >= -1 ? serverType : typeOfDriver(db.driverName());
    // The built connection string lets GetServer_Type and GetDataBaseName work as for an own
    // connection. For MySQL it ends in "DATABASE=<name>;", which DataBaseNameOf can cut at the
    // ";". Other types keep the previous string.
    if (attachedType_ == stSQLite)
        connectionString_ = QStringLiteral("Provider=SQLite;Data Source=") + db.databaseName();
    else if (attachedType_ == stMySql)
        connectionString_ = QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"DRIVER={MySQL};SERVER=%1;PORT=%2;DATABASE=%3;\"")
                                .arg(db.hostName()).arg(db.port()).arg(db.databaseName());
    GetServer_Type();
}

QSqlDatabase TQemConnection::Database() const
{
    if (qtName_.isEmpty())
        return QSqlDatabase();
    return QSqlDatabase::database(qtName_, false);
}

int TQemConnection::DetectServerType(const QString& connectionString)
{
    return QemDriverSettings::detectServerType(connectionString);
}

int TQemConnection::GetServer_Type()
{
    int type = DetectServerType(connectionString_);
    // The type read from the connection string wins; the attached type is used only when the
    // string gives a negative type.
    if (type < 0 && attached_)
        type = attachedType_;
    SERVER_TYPE = type;
    QemState::CurrentServerType = type;
    return type;
}

void TQemConnection::ServerTypeOff()
{
    // Unlike xBeforeConnect, this leaves the user id alone.
    QemState::CurrentServerType = -1;
    QemState::ConvertDateLiterals = -1;
    SERVER_TYPE = -1;
}

void TQemConnection::SetUserID(int id)
{
    userId_ = id;
    QemState::CurrentUserID = id;
}

QString TQemConnection::DataBaseNameOf(const QString& s)
{
    auto after = [&s](const QString& key) {
        const int at = s.indexOf(key);
        // At most 255 characters after the first occurrence of the key are read, and the match is
        // case-sensitive. For "DRIVER={MySQL};SERVER=h;DATABASE=kasse;" the result is "kasse".
        QString part = s.mid(at + key.size(), 255);
        const int semicolon = part.indexOf(QLatin1Char(';'));
        // An entry that ends the text has no ";" to cut at and gives an empty name.
        return semicolon >= 0 ? part.left(semicolon) : QString();
    };
    QString result;
    if (s.contains(QLatin1String("{MySQL")) || s.contains(QLatin1String("{MariaDB")))
        if (s.contains(QLatin1String("DATABASE=")))
            result = after(QStringLiteral("DATABASE="));
    // A SQLOLEDB string is checked last, so its Initial Catalog, or an empty name, replaces any
    // result found above.
    if (s.contains(QLatin1String("Provider=SQLOLEDB")))
        result = s.contains(QLatin1String("Initial Catalog=")) ? after(QStringLiteral("Initial Catalog=")) : QString();
    return result;
}

QString TQemConnection::GetDataBaseName() const
{
    return DataBaseNameOf(connectionString_);
}

bool TQemConnection::Reconnect()
{
    // reconnectStatus_ is 1 only while the attempt runs.
    reconnectStatus_ = 1;
    WriteSqlErrorLog(QStringLiteral("RECONNECT Start"));
    // A connection to a server that went away stays dead in the client library; our own
    // connection is opened afresh so that the datasets' reopen can succeed.
    if (!attached_ && !connectionString_.isEmpty()) {
        try {
            closeOwnDatabase();
            Open();
        } catch (const EQemDatabaseError& e) {
            WriteSqlErrorLog(QStringLiteral("RECONNECT Fehler: ") + e.message());
        }
    }
    reconnectStatus_ = 0;
    return false;
}

void TQemConnection::AskServerLanguage()
{
    int convert = 1;
    try {
        const QVariant answer = QueryValue(QStringLiteral("select @@LANGUAGE"));
        // Only the answer "Deutsch", ignoring case and spaces, turns conversion off. Any other
        // answer, no row or an error leaves it at 1.
        if (answer.isValid() && answer.toString().trimmed().toUpper() == QLatin1String("DEUTSCH"))
            convert = 0;
    } catch (const EQemDatabaseError&) {
        convert = 1;
    }
    QemState::ConvertDateLiterals = convert;
}

TQemDataSet* TQemConnection::GetDataSet(int index) const
{
    // An index outside the list gives nullptr instead of an error.
    return index >= 0 && index < dataSets_.size() ? dataSets_.at(index) : nullptr;
}

int TQemConnection::GetDataSetCount() const
{
    return int(dataSets_.size());
}

void TQemConnection::registerDataSet(TQemDataSet* dataSet)
{
    // Duplicates are skipped, so Close closes each dataset once.
    if (!dataSets_.contains(dataSet))
        dataSets_.append(dataSet);
}

void TQemConnection::unregisterDataSet(TQemDataSet* dataSet)
{
    dataSets_.removeAll(dataSet);
}

void TQemConnection::NoteStatement(const QString& sql) const
{
    if (OnStatement)
        OnStatement(sql);
}

namespace {

QSqlQuery runStatement(const TQemConnection& conn, const QString& sql, const QVariantList& values)
{
    // Each statement is reported before it runs, including those that then fail.
    conn.NoteStatement(sql);
    QSqlDatabase db = conn.Database();
    if (!db.isOpen())
        throw EQemDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank."));
    QSqlQuery q(db);
    // Forward-only mode is enough because every caller reads the result once, front to back.
    q.setForwardOnly(true);
    if (!mitWertenAusfuehren(q, sql, values))
        throw EQemDatabaseError(TQemConnection::ErrorText(q.lastError()));
    return q;
}

}  // namespace

int TQemConnection::ExecSQL(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runStatement(*this, sql, values);
    // The value is Qt's numRowsAffected, which is -1 when the driver cannot tell.
    return q.numRowsAffected();
}

QVariant TQemConnection::QueryValue(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runStatement(*this, sql, values);
    // Only the first column of the first row is returned. A result with no rows gives an invalid
    // QVariant.
    if (q.next())
        return q.value(0);
    return QVariant();
}
