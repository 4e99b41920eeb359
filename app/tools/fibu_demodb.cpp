// fibu-demodb: creates a merchandise-management database with demo or benchmark data.
//   fibu-demodb --sqlite FILE | --mariadb host:port:db [--user U --password P]
//               --demo | --bench N M  [--without-optional] [--list]
//               [--programmdir DIR]   also set up DIR as the demo program directory
#include "demodata/benchgenerator.h"
#include "demodata/demodaten.h"
#include "dataaccess/wawiauswahl.h"
#include "demodata/wawischema.h"
#include "store/einstellungen.h"
#include "store/registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// A function-local static, so every caller shares one stream on stdout, built on first use.
// QTextStream buffers, so text shows up when the stream is flushed or destroyed at exit.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// This is the stderr counterpart of out(). The bench progress callback in main flushes it
// explicitly, because a "\r" progress line must appear at once and not wait for the buffer.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Opens the MariaDB database, creating it when it does not exist yet.
bool openMariaDb(QSqlDatabase& db, const QString& address, const QString& user, const QString& password)
{
    // The address must split into exactly three parts with a non-empty database name. For example,
    // "localhost:3306:wawi" gives host localhost, port 3306 and database wawi. A host that itself
    // contains ':' yields more than three parts and is rejected.
    const QStringList parts = address.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[2].isEmpty()) {
        err() << "--mariadb erwartet host:port:datenbank\n";
        return false;
    }
    {
        // This is a second connection, named "admin", with no database name, because the target
        // database may not exist yet. The inner block ends admin and q before removeDatabase
        // below, since Qt expects no handles to a connection to be alive when it is removed.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("admin"));
        admin.setHostName(parts[0]);
        admin.setPort(parts[1].toInt());
        admin.setUserName(user);
        admin.setPassword(password);
        if (!admin.open()) {
            err() << "Keine Verbindung zum Server: " << admin.lastError().text() << "\n";
            return false;
        }
        QSqlQuery q(admin);
        // IF NOT EXISTS lets a rerun against an existing database pass this step. The new database
        // gets the utf8mb4 character set.
        if (!q.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4").arg(parts[2]))) {
            err() << q.lastError().text() << "\n";
            return false;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    // The working connection uses the name "wawi", the same name the SQLite branch in main uses,
    // so everything after opening is the same for both back ends.
    db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("wawi"));
    db.setHostName(parts[0]);
    db.setPort(parts[1].toInt());
    db.setDatabaseName(parts[2]);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open()) {
        err() << "Datenbank nicht geöffnet: " << db.lastError().text() << "\n";
        return false;
    }
    return true;
}

// The product Qem-Stavro SQL (kind 3) with the demo database and client 1, the export of the
// personal accounts' labels, the cash-book table and cash account, and QemDatev.ini
// with the DATEV target DIR/DATEV/ and the DATEV numbers, as the program reads them there.
// format "700" chooses the current EXTF layout; datevDir replaces DIR/DATEV/ as the target.
bool programmverzeichnisEinrichten(const QString& dir, const QString& verbindung, const QString& format,
                                   const QString& datevDir)
{
    // Both environment variables are set in this process before any registry or settings call
    // below runs. The registry file is DIR/registry.ini.
    const QString abs = QDir(dir).absolutePath();
    qputenv("QEM_PROGRAM_DIR", abs.toLocal8Bit());
    qputenv("QEM_REGISTRY", (abs + QStringLiteral("/registry.ini")).toLocal8Bit());
    // Product kind 3, the value the header comment names for the SQL product.
    constexpr int programm = 3;
    {
        // The SQL connection string and the active client 1 are written while wechsel exists. The
        // block ends it before the export and cash-book settings below are written.
        RegistryWechsel wechsel(WaWiAuswahl::produktSchluessel(programm));
        if (!EinstellungSchreiben(QStringLiteral("Verzeichnis"), QStringLiteral("SQLVerbindung"), verbindung)
            || !EinstellungSchreiben(QStringLiteral("Mandant"), QStringLiteral("Aktiv"), QStringLiteral("1"))) {
            err() << "Registry-Datei nicht geschrieben: " << RegistryDatei() << "\n";
            return false;
        }
    }
    // The demo's DATEV run also writes the account labels of its personal accounts; its
    // unattended cash-book run (-KASSE) books the demo cash book on the cash account 1000, as
    // the cash-book dialog would have stored them.
    if (!EinstellungSchreiben(QStringLiteral("TVK_Export"), QStringLiteral("KONTEN_EXP"), QStringLiteral("1"))
        || !EinstellungSchreiben(QStringLiteral("TVK_Export"), QStringLiteral("EXTF_VERSION"), format)
        || !EinstellungSchreiben(QStringLiteral("Verzeichnis"), QStringLiteral("Kassenbuch_Imp"), QStringLiteral("Kassenbuch"))
        || !EinstellungSchreiben(QStringLiteral("Verzeichnis"), QStringLiteral("Kassenbuch_Konto"), QStringLiteral("1000"))) {
        err() << "Registry-Datei nicht geschrieben: " << RegistryDatei() << "\n";
        return false;
    }
    // Called only after the registry entries above are in place, and before the Einstellungen
    // fields are filled and saved.
    PfadeSetzen();
    Einstellungen& e = einstellungen();
    e.Qem_Programm = programm;
    e.Aktiv_Mandant = 1;
    // The path always ends in '/'. For example, with dir "demo" and no datevDir it becomes
    // "<abs>/demo/DATEV/". With datevDir "out" it becomes the absolute path of "out" followed by
    // "/".
    e.DateV_Path = datevDir.isEmpty() ? abs + QStringLiteral("/DATEV/") : QDir(datevDir).absolutePath() + QLatin1Char('/');
    e.DateV_DFV = QStringLiteral("QE");
    e.DateV_Datennr = QStringLiteral("1");
    e.DateV_Abrechnr = QStringLiteral("1");
    e.DateV_Stnr = QStringLiteral("29098");
    e.DateV_MandantNr = QStringLiteral("55003");
    e.DateV_Berater = QStringLiteral("Hansen");  // the dialog keeps 9 characters of it
    // Creates the export target, parents included. The result is not checked, so a failed mkpath
    // shows up only later, when the export writes.
    QDir().mkpath(e.DateV_Path);
    // Writes the fields set above, which per the header comment go into QemDatev.ini.
    if (!EinstellungenSpeichern()) {
        err() << "QemDatev.ini nicht geschrieben in " << abs << "\n";
        return false;
    }
    out() << "Programmverzeichnis: " << abs << "\n  Registry: " << RegistryDatei()
          << "\n  SQLVerbindung: " << verbindung << "\n  DateV_Path: " << e.DateV_Path << "\n";
    return true;
}

// Runs one COUNT(*) per schema table. It prints -1 when the query yields no row, for example when
// that table is missing from the database. Names are padded to 14 columns so the counts line up.
void printCounts(QSqlDatabase& db)
{
    for (const WawiTabelle& t : WawiSchema::tabellen()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name));
        out() << "  " << t.name.leftJustified(14) << (q.next() ? q.value(0).toLongLong() : -1) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Legt eine Warenwirtschaftsdatenbank mit Demo- oder Benchmarkdaten an."));
    p.addHelpOption();
    // "user" defaults to root and "datev-format" to 510. "bench" takes N as its value, and M is a
    // separate positional argument.
    p.addOptions({{QStringLiteral("sqlite"), QStringLiteral("SQLite-Datei"), QStringLiteral("datei")},
                  {QStringLiteral("mariadb"), QStringLiteral("MariaDB-Datenbank"), QStringLiteral("host:port:db")},
                  {QStringLiteral("user"), QStringLiteral("MariaDB-Benutzer"), QStringLiteral("name"), QStringLiteral("root")},
                  {QStringLiteral("password"), QStringLiteral("MariaDB-Kennwort"), QStringLiteral("kennwort")},
                  {QStringLiteral("demo"), QStringLiteral("Demodaten für zwei Mandanten")},
                  {QStringLiteral("bench"), QStringLiteral("N Vorgänge mit je M Positionen (mit --bench N M)"), QStringLiteral("N")},
                  {QStringLiteral("without-optional"), QStringLiteral("Tabellen ohne die optionalen Felder")},
                  {QStringLiteral("list"), QStringLiteral("Demobelege mit ihrem Zustand ausgeben")},
                  {QStringLiteral("programmdir"), QStringLiteral("Demo-Programmverzeichnis einrichten (Registry, QemDatev.ini)"), QStringLiteral("dir")},
                  {QStringLiteral("datev-format"), QStringLiteral("DATEV-Format der EXTF-Dateien (510 oder 700)"), QStringLiteral("format"), QStringLiteral("510")},
                  {QStringLiteral("datev-verzeichnis"), QStringLiteral("Zielverzeichnis des DATEV-Exports (Vorgabe: dir/DATEV)"), QStringLiteral("dir")}});
    // M is optional. When it is absent, 5 is used further down.
    p.addPositionalArgument(QStringLiteral("M"), QStringLiteral("Positionen je Vorgang (nach --bench N)"), QStringLiteral("[M]"));
    // Handles --help and rejects unknown options before anything below runs; both of those end the
    // program.
    p.process(app);

    // --list reads only the built-in demo documents. It opens no database, so it needs neither a
    // back end nor --demo/--bench.
    if (p.isSet(QStringLiteral("list"))) {
        for (const DemoBeleg& b : DemoDaten::belege())
            out() << "Mandant " << b.mandant << "  Art " << QString::number(b.art).rightJustified(2) << "  "
                  << b.vorgangsnummer.leftJustified(12) << b.zustand << "\n";
        return 0;
    }
    const bool demo = p.isSet(QStringLiteral("demo"));
    const bool bench = p.isSet(QStringLiteral("bench"));
    // demo == bench is true when both or neither is set, and the same holds for the back ends. For
    // example, "--sqlite a.db --demo" passes, while "--demo --bench 10" or giving no back end
    // fails. showHelp(2) exits with status 2.
    if (demo == bench || p.isSet(QStringLiteral("sqlite")) == p.isSet(QStringLiteral("mariadb"))) {
        err() << "Genau eines von --sqlite/--mariadb und eines von --demo/--bench angeben.\n";
        p.showHelp(2);
    }
    QSqlDatabase db;
    if (p.isSet(QStringLiteral("sqlite"))) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wawi"));
        // Uses the absolute path, because this databaseName later becomes the connection string
        // written into the program directory.
        db.setDatabaseName(QFileInfo(p.value(QStringLiteral("sqlite"))).absoluteFilePath());
        if (!db.open()) {
            err() << "Datei nicht geöffnet: " << db.lastError().text() << "\n";
            return 1;
        }
    } else if (!openMariaDb(db, p.value(QStringLiteral("mariadb")), p.value(QStringLiteral("user")),
                            p.value(QStringLiteral("password")))) {
        return 1;
    }

    WawiSchemaOptions schema;
    // Optional fields are created unless --without-optional is given. The same options are passed
    // to both the demo and the bench path.
    schema.withOptionalFields = !p.isSet(QStringLiteral("without-optional"));
    QString error;
    // The timer covers schema creation and filling, or the bench generation. It does not cover
    // opening the connection. The value is printed with the table counts.
    QElapsedTimer timer;
    timer.start();
    if (demo) {
        // fill runs only when create succeeded. Both calls report into the same error string.
        if (!WawiSchema::create(db, schema, &error) || !DemoDaten::fill(db, schema, &error)) {
            err() << "Fehler: " << error << "\n";
            return 1;
        }
    } else {
        BenchOptions o;
        // A non-numeric N or M converts to 0. N = 0 is then rejected, while M = 0 (documents
        // without positions) is allowed. For example, "--bench 1000" gives 1000 documents with 5
        // positions each.
        o.belege = p.value(QStringLiteral("bench")).toInt();
        o.positionen = p.positionalArguments().value(0, QStringLiteral("5")).toInt();
        o.schema = schema;
        if (o.belege < 1 || o.positionen < 0) {
            err() << "--bench N M: N ab 1, M ab 0\n";
            return 2;
        }
        BenchErgebnis e;
        // The progress line is printed when done is a multiple of 10,000 or equals total; with
        // total 25,000 that is 10000, 20000 and 25000. The "\r" rewrites the same line.
        if (!BenchGenerator::generate(db, o, &error, &e, [](qint64 done, qint64 total) {
                if (done % 10000 == 0 || done == total)
                    err() << "\r" << done << " / " << total << " Vorgänge" << Qt::flush;
            })) {
            err() << "\nFehler: " << error << "\n";
            return 1;
        }
        // Ends the progress line so the table counts start on a new line.
        err() << "\n";
    }
    out() << "Tabellen (Zeilen), " << timer.elapsed() << " ms:\n";
    printCounts(db);
    // --programmdir is checked only after the data is written. A --mariadb run with --programmdir
    // therefore leaves a filled database and still exits with 2.
    if (p.isSet(QStringLiteral("programmdir"))) {
        if (!p.isSet(QStringLiteral("sqlite"))) {
            err() << "--programmdir nur mit --sqlite\n";
            return 2;
        }
        const QString format = p.value(QStringLiteral("datev-format"));
        // Only "510" and "700" are accepted. With no option the default is 510.
        if (format != QLatin1String("510") && format != QLatin1String("700")) {
            err() << "--datev-format: 510 oder 700\n";
            return 2;
        }
        // The connection string is built from the SQLite file's absolute path, so the program
        // directory points at this very file.
        if (!programmverzeichnisEinrichten(p.value(QStringLiteral("programmdir")),
                                           WawiSchema::sqliteConnectionString(db.databaseName()), format,
                                           p.value(QStringLiteral("datev-verzeichnis"))))
            return 1;
    }
    return 0;
}
