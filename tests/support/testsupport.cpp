/*
 * Implements the test fixtures. Paths come from the environment, falling back to build-time
 * defaults. The other types are RAII guards: each constructor sets environment variables or
 * creates a database, and each destructor undoes it. OwnMariaDb may start a server and export
 * FIBU_TEST_MARIADB. TestMariaDb reads that variable to create a uniquely named database, so an
 * OwnMariaDb must exist before any TestMariaDb meant to use its server. DialectDb picks
 * TestMariaDb or an SQLite file by dialect name.
 */
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QCoreApplication>
#include <QProcess>

namespace testsupport {

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("FIBU_SOURCE_DIR");
    // An unset variable and an empty one both fall back to the compile-time default.
    return dir.isEmpty() ? QStringLiteral(FIBU_SOURCE_DIR_DEFAULT) : dir;
}

QString binDir()
{
    const QString dir = qEnvironmentVariable("FIBU_BIN_DIR");
    return dir.isEmpty() ? QStringLiteral(FIBU_BIN_DIR_DEFAULT) : dir;
}

bool copyDirectory(const QString& from, const QString& to)
{
    QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Mirrors the relative path, e.g. from/a/b.txt becomes to/a/b.txt.
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(file);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else {
            // QFile::copy does not overwrite an existing file, so any earlier copy is deleted
            // first.
            QFile::remove(target);
            if (!QFile::copy(file, target))
                return false;
        }
    }
    return true;
}

// qgetenv returns a null array for an unset variable, which lets the destructor tell unset apart
// from set-but-empty.
TempProgramDir::TempProgramDir(bool withShippedData)
    : oldProgramDir_(qgetenv("QEM_PROGRAM_DIR")), oldRegistry_(qgetenv("QEM_REGISTRY"))
{
    // Copy failures are not checked here; a missing resource folder just leaves the directory
    // without it.
    if (withShippedData) {
        const QString resources = sourceDir() + QStringLiteral("/resources");
        copyDirectory(resources + QStringLiteral("/DateVdb"), filePath(QStringLiteral("DateVdb")));
        copyDirectory(resources + QStringLiteral("/startdb"), filePath(QStringLiteral("startdb")));
    }
    qputenv("QEM_PROGRAM_DIR", path().toLocal8Bit());
    qputenv("QEM_REGISTRY", registryFile().toLocal8Bit());
}

TempProgramDir::~TempProgramDir()
{
    auto restore = [](const char* name, const QByteArray& old) {
        // A variable that was unset before construction is removed again, not left set to an empty
        // value.
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    };
    restore("QEM_PROGRAM_DIR", oldProgramDir_);
    restore("QEM_REGISTRY", oldRegistry_);
}

bool TestMariaDb::available()
{
    return !qEnvironmentVariable("FIBU_TEST_MARIADB").isEmpty();
}

TestMariaDb::TestMariaDb(const QString& prefix)
{
    // Exactly two parts are required, so a bare host or an IPv6 address such as ::1:3306 is
    // rejected; a non-numeric port becomes 0 through toInt.
    const QStringList address = qEnvironmentVariable("FIBU_TEST_MARIADB").split(QLatin1Char(':'));
    if (address.size() != 2) {
        error_ = QStringLiteral("FIBU_TEST_MARIADB is not set (host:port)");
        return;
    }
    host_ = address[0];
    port_ = address[1].toInt();
    // Gives names like t_4242_123456, so that processes and repeated fixtures in one process
    // rarely collide on the shared server.
    name_ = QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(1000000));

    const QString adminName = name_ + QStringLiteral("_admin");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), adminName);
        admin.setHostName(host_);
        admin.setPort(port_);
        admin.setUserName(QStringLiteral("root"));
        if (!admin.open()) {
            error_ = admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name_)))
                error_ = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(adminName);
    if (!error_.isEmpty())
        return;

    // The connection name equals the database name; raw() and the destructor look it up by that
    // name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
    db.setHostName(host_);
    db.setPort(port_);
    db.setUserName(QStringLiteral("root"));
    db.setDatabaseName(name_);
    valid_ = db.open();
    if (!valid_)
        error_ = db.lastError().text();
}

TestMariaDb::~TestMariaDb()
{
    // The database is dropped only when the connection opened, because otherwise there is no
    // handle to run the query on.
    if (valid_) {
        QSqlQuery q(raw());
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
    }
    // A connection can be registered even when opening failed, so it is removed regardless of
    // valid_.
    if (!name_.isEmpty() && QSqlDatabase::contains(name_)) {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
}

QString TestMariaDb::connectionString() const
{
    return QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"DRIVER={MariaDB ODBC 3.1 Driver};"
                          "SERVER=%1;PORT=%2;DATABASE=%3;UID=root;PWD=;\"")
        .arg(host_).arg(port_).arg(name_);
}

QSqlDatabase TestMariaDb::raw() const
{
    return QSqlDatabase::database(name_, false);
}

namespace {

QString serverScript()
{
    return sourceDir() + QStringLiteral("/scripts/mariadb-test-server.sh");
}

}  // namespace

OwnMariaDb::OwnMariaDb(const QString& name)
    : dir_(QCoreApplication::applicationDirPath() + QStringLiteral("/mariadb-") + name)
    // Per process and benchmark, so two benchmarks run side by side do not meet.
    , port_(QString::number(30000 + (QCoreApplication::applicationPid() + qHash(name)) % 20000))
{
    // An already named server is reused; started_ stays false, so the destructor neither stops it
    // nor clears the variable.
    if (TestMariaDb::available())
        return;
    // The script's exit code 0 is taken as a running server.
    started_ = QProcess::execute(QStringLiteral("bash"), {serverScript(), QStringLiteral("start"), dir_, port_}) == 0;
    if (started_)
        qputenv("FIBU_TEST_MARIADB", QByteArray("127.0.0.1:") + port_.toLatin1());
}

OwnMariaDb::~OwnMariaDb()
{
    if (!started_)
        return;
    QProcess::execute(QStringLiteral("bash"), {serverScript(), QStringLiteral("stop"), dir_, port_});
    qunsetenv("FIBU_TEST_MARIADB");
}

QString newSqliteConnection(const QString& path)
{
    QFile datei(path);
    // Only a missing file is created empty; an existing file is left with its contents.
    if (!datei.exists() && datei.open(QIODevice::WriteOnly))
        datei.close();
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
}

}  // namespace testsupport

namespace testsupport {

DialectDb::DialectDb(const QString& dialect, const QString& name)
{
    if (dialect == QLatin1String("mariadb")) {
        // The dialect name serves as the database name prefix, and the connection belongs to the
        // TestMariaDb.
        maria_ = std::make_unique<TestMariaDb>(name);
        db_ = maria_->raw();
        return;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // The file lives in this object's temporary directory, so it disappears with the object.
    db_.setDatabaseName(dir_.filePath(name + QStringLiteral(".sqlite")));
    db_.open();
}

QString DialectDb::connectionString() const
{
    return maria_ ? maria_->connectionString() : newSqliteConnection(db_.databaseName());
}

DialectDb::~DialectDb()
{
    if (maria_)
        return;  // the server's fixture closes and drops its database
    const QString name = db_.connectionName();
    db_.close();
    // Drops this handle to the connection before removeDatabase, which expects no copy to be
    // alive.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

}  // namespace testsupport
