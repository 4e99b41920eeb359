#pragma once
// build/bin/fibu as a child process for the tests of the unattended start: started in a program
// directory without any display, as a scheduled task would; the product's connection entered as
// an installation has it; rows of either database as text for comparing.

#include "../import/importwelt.h"

#include "dataaccess/wawiauswahl.h"
#include "store/einstellungen.h"
#include "store/registry.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace fibuprogramm {

constexpr int kProgramm = 3;

struct Ergebnis {
    bool beendet = false;
    int status = -1;  // -1: killed or crashed
    QString ausgabe;
    qint64 dauerMs = 0;
};

// Runs fibu with the parameters; zusatz: further environment variables ("NAME=value");
// killNachMs >= 0 kills it (SIGKILL) after that many milliseconds unless it ended before.
inline Ergebnis starten(const testsupport::TempProgramDir& programm, const QStringList& parameter,
                        const QStringList& zusatz = {}, int killNachMs = -1)
{
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        umgebung.remove(QLatin1String(name));
    umgebung.insert(QStringLiteral("QEM_PROGRAM_DIR"), programm.path());
    umgebung.insert(QStringLiteral("QEM_REGISTRY"), programm.registryFile());
    for (const QString& z : zusatz)
        umgebung.insert(z.section(QLatin1Char('='), 0, 0), z.section(QLatin1Char('='), 1));
    QProcess prozess;
    prozess.setProcessEnvironment(umgebung);
    prozess.setWorkingDirectory(programm.path());
    QElapsedTimer uhr;
    uhr.start();
    prozess.start(testsupport::binDir() + QStringLiteral("/fibu"), parameter);
    Ergebnis e;
    if (killNachMs >= 0 && !prozess.waitForFinished(killNachMs)) {
        prozess.kill();
        prozess.waitForFinished(10000);
        e.beendet = true;
        e.dauerMs = uhr.elapsed();
        e.ausgabe = QString::fromUtf8(prozess.readAllStandardOutput() + prozess.readAllStandardError());
        return e;
    }
    e.beendet = prozess.state() == QProcess::NotRunning || prozess.waitForFinished(120000);
    if (!e.beendet)
        prozess.kill();
    e.dauerMs = uhr.elapsed();
    e.status = prozess.exitStatus() == QProcess::NormalExit ? prozess.exitCode() : -1;
    e.ausgabe = QString::fromUtf8(prozess.readAllStandardOutput() + prozess.readAllStandardError());
    return e;
}

// The product's connection and client in the registry, and product and client in QemDatev.ini,
// as an installation has them (QEM_PROGRAM_DIR and QEM_REGISTRY point into the program directory).
inline void verbindungEintragen(const QString& verbindung)
{
    {
        RegistryWechsel wechsel(WaWiAuswahl::produktSchluessel(kProgramm));
        QVERIFY(EinstellungSchreiben(QStringLiteral("Verzeichnis"), QStringLiteral("SQLVerbindung"), verbindung));
        QVERIFY(EinstellungSchreiben(QStringLiteral("Mandant"), QStringLiteral("Aktiv"), QStringLiteral("1")));
    }
    PfadeSetzen();
    einstellungen().Qem_Programm = kProgramm;
    einstellungen().Aktiv_Mandant = 1;
    QVERIFY(EinstellungenSpeichern());
}

// Every row of a query as "field=value" lines, for comparing two databases row by row.
inline QStringList zeilenText(const QSqlDatabase& db, const QString& sql)
{
    QStringList zeilen;
    for (const QSqlRecord& r : importwelt::Welt::lesen(db, sql)) {
        QStringList felder;
        for (int i = 0; i < r.count(); ++i)
            felder << r.fieldName(i) + QLatin1Char('=') + r.value(i).toString();
        zeilen << felder.join(QLatin1Char(' '));
    }
    return zeilen;
}

// A connection to an SQLite file of the program directory for the length of one look.
class Datei {
public:
    explicit Datei(const QString& pfad)
        : name_(QStringLiteral("fibuprogramm_%1").arg(++zaehler()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(pfad);
        db.open();
    }
    ~Datei()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    Datei(const Datei&) = delete;
    Datei& operator=(const Datei&) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    static int& zaehler()
    {
        static int z = 0;
        return z;
    }
    QString name_;
};

// The first value of a query on an SQLite file; -1 when it fails.
inline int anzahl(const QString& datei, const QString& sql)
{
    Datei d(datei);
    QSqlQuery q(d.db());
    if (q.exec(sql) && q.next())
        return q.value(0).toInt();
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return -1;
}

}  // namespace fibuprogramm
