// An export ended on the spot (as a kill would) at its file writes, its marks and its renames,
// then the program started again and the export run once more: the files and the marks equal
// those of a run that was never interrupted, and nothing else is left in the folder. Before the
// marks are committed a killed run leaves the earlier files and no mark; after it, the next
// start puts the new files in place.

#include "export/ascexport.h"
#include "export/exportfileset.h"
#include "export/extfexport.h"
#include "export/wawinachschlag.h"
#include "exportfixture.h"
#include "store/failpoint.h"

#include <QProcess>
#include <QtTest>

using namespace exportfixture;

namespace {

const QString kAscii = QStringLiteral("buchungen.txt");

ExportOptionen optionen(const QString& out)
{
    ExportOptionen o;
    o.von = QDate(2024, 1, 1);
    o.bis = QDate(2024, 12, 31);
    o.verzeichnis = out;
    o.mitKonten = true;
    o.aktivMandant = 1;
    o.unbeaufsichtigt = true;
    o.erstellt = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
    o.benutzer = QStringLiteral("tester");
    o.beraterNr = QStringLiteral("1001");
    o.mandantNr = QStringLiteral("2");
    return o;
}

// The run of one export kind on the journal and merchandise database of a world.
bool exportieren(const QString& art, const QSqlDatabase& journal, TQemConnection& conn, const QString& out)
{
    Recorder rec;
    const ExportOptionen o = optionen(out);
    if (art == QLatin1String("ascii")) {
        AscExport run(journal, o, rec);
        return run.ASC_Export(out + QLatin1Char('/') + kAscii, QStringLiteral(";")) > 0;
    }
    WaWiNachschlag wawi(conn);
    ExtfExport run(journal, wawi, o, rec);
    const bool ok = run.DateV_EXTF_Export();
    if (!ok)
        qWarning("%s", qPrintable((rec.messages + rec.lines).join(QLatin1Char('\n'))));
    return ok;
}

// The child process: the run on the files of the world in dir, ended by the armed failure point.
int kindLauf(const QString& art, const QString& dir)
{
    int rc = 1;
    {
        QSqlDatabase j = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("j"));
        j.setDatabaseName(dir + QStringLiteral("/DateV.sqlite"));
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("w"));
        w.setDatabaseName(dir + QStringLiteral("/wawi.sqlite"));
        if (!j.open() || !w.open())
            return 2;
        TQemConnection conn;
        conn.AttachDatabase(QStringLiteral("w"));
        rc = exportieren(art, j, conn, dir + QStringLiteral("/out")) ? 0 : 3;
        conn.Close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("j"));
    QSqlDatabase::removeDatabase(QStringLiteral("w"));
    return rc;
}

// Bookings of two personal accounts and an earlier run's files in out/.
void fuellen(World& w)
{
    w.adresse(1, 1, 10001, QStringLiteral("Meier"));
    w.adresse(2, 1, 10002, QStringLiteral("Schulze"));
    w.journal().transaction();
    for (int i = 0; i < 60; ++i) {
        Buchung b;
        b.buchungsnummer = 500 + i;
        b.soll = i % 3 == 0 ? 10001 : 1200;
        b.haben = i % 3 == 1 ? 10002 : 8400;
        b.brutto = 10 + i;
        w.buchen(b);
    }
    QVERIFY(w.journal().commit());
    for (const QString& name : {kDateiBuchungen, kDateiKonten, kAscii}) {
        QFile alt(w.out() + QLatin1Char('/') + name);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt\r\n");
    }
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> ordner(const QString& dir)
{
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        out.insert(name, lesen(dir + QLatin1Char('/') + name));
    return out;
}

}  // namespace

class TstExportAbsturz : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ausfallpunkte_data();
    void ausfallpunkte();
};

void TstExportAbsturz::initTestCase()
{
#ifndef FIBU_FAILPOINTS
    QSKIP("ohne FIBU_FAILPOINTS gebaut");
#endif
}

void TstExportAbsturz::ausfallpunkte_data()
{
    QTest::addColumn<QString>("art");
    // The points at which the runs one after the other end, each as name:n (the n-th pass).
    QTest::addColumn<QStringList>("punkte");
    // Whether the marks were committed when the last run ended.
    QTest::addColumn<bool>("markiert");
    QTest::newRow("extf, writing the label file") << "extf" << QStringList{"export.schreiben:1"} << false;
    QTest::newRow("extf, writing the booking file") << "extf" << QStringList{"export.schreiben:2"} << false;
    QTest::newRow("extf, first file synced") << "extf" << QStringList{"export.datei-gesichert:1"} << false;
    QTest::newRow("extf, both files synced") << "extf" << QStringList{"export.datei-gesichert:2"} << false;
    QTest::newRow("extf, marks set, not committed") << "extf" << QStringList{"export.vor-commit:1"} << false;
    QTest::newRow("extf, marks committed") << "extf" << QStringList{"export.nach-commit:1"} << true;
    QTest::newRow("extf, one file renamed") << "extf" << QStringList{"export.umbenannt:1"} << true;
    QTest::newRow("extf, killed again while completing")
        << "extf" << QStringList{"export.nach-commit:1", "export.umbenannt:1"} << true;
    QTest::newRow("extf, killed twice before the marks")
        << "extf" << QStringList{"export.schreiben:2", "export.vor-commit:1"} << false;
    QTest::newRow("ascii, writing") << "ascii" << QStringList{"export.schreiben:1"} << false;
    QTest::newRow("ascii, file synced") << "ascii" << QStringList{"export.datei-gesichert:1"} << false;
    QTest::newRow("ascii, committed") << "ascii" << QStringList{"export.nach-commit:1"} << true;
}

void TstExportAbsturz::ausfallpunkte()
{
    QFETCH(QString, art);
    QFETCH(QStringList, punkte);
    QFETCH(bool, markiert);

    World referenz;
    fuellen(referenz);
    QVERIFY(exportieren(art, referenz.journal(), referenz.conn, referenz.out()));
    const QMap<QString, QByteArray> erwartet = ordner(referenz.out());
    QCOMPARE(erwartet.size(), 3);

    World w;
    fuellen(w);
    const QMap<QString, QByteArray> vorher = ordner(w.out());
    for (const QString& punkt : punkte) {
        QProcess kind;
        kind.setProgram(QCoreApplication::applicationFilePath());
        kind.setArguments({QStringLiteral("--kind"), art, w.dir.path()});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIBU_FAILPOINT"), punkt);
        kind.setProcessEnvironment(env);
        kind.start();
        QVERIFY(kind.waitForFinished(60000));
        QVERIFY2(kind.exitCode() == failpoint::kProzessendeStatus,
                 qPrintable(punkt + QStringLiteral(" not reached, status %1\n").arg(kind.exitCode())
                            + QString::fromUtf8(kind.readAllStandardError())));
    }
    // The next start: what the killed run committed is put in place, the rest removed.
    QVERIFY(ExportFileSet::abschliessen(w.journal()).isEmpty());
    QCOMPARE(ordner(w.out()), markiert ? erwartet : vorher);
    QCOMPARE(w.exportiert(), markiert ? referenz.exportiert() : QList<qint64>{});

    // And the export once more: as if nothing had happened.
    exportieren(art, w.journal(), w.conn, w.out());
    QCOMPARE(ordner(w.out()), erwartet);
    QCOMPARE(w.exportiert(), referenz.exportiert());
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--kind") == 0) {
        QCoreApplication app(argc, argv);
        return kindLauf(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TstExportAbsturz test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exportabsturz.moc"
