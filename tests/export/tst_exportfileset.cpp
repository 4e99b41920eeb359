// The files of an export run and its marks, all or nothing: put in place together, left out
// together, and a rename that could not be done completed by the next start or run.

#include "export/exporterror.h"
#include "export/exportfileset.h"
#include "exportfixture.h"

#include <QDir>
#include <QtTest>

using namespace exportfixture;

namespace {

const QString kA = QStringLiteral("A.csv");
const QString kB = QStringLiteral("B.csv");

void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QStringList dateienIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
}

qint64 offeneEintraege(const World& w)
{
    QSqlQuery q(w.journal());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ExportDateien")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// A world with three bookings and the files of an earlier run in out/.
void vorbereiten(World& w)
{
    for (int i = 0; i < 3; ++i)
        w.buchen({});
    schreiben(w.out() + QLatin1Char('/') + kA, "alt A");
    schreiben(w.out() + QLatin1Char('/') + kB, "alt B");
}

void neueDateien(ExportFileSet& set)
{
    set.add(kA).write("neu A");
    set.add(kB).write("neu B");
}

}  // namespace

class TstExportFileSet : public QObject {
    Q_OBJECT

private slots:
    void commitPutsFilesInPlaceWithMarks();
    void failedRunLeavesNothing_data();
    void failedRunLeavesNothing();
    void blockedRenameCompletedLater();
};

void TstExportFileSet::commitPutsFilesInPlaceWithMarks()
{
    World w;
    vorbereiten(w);
    {
        ExportFileSet set(w.journal(), w.out());
        neueDateien(set);
        set.commit({1, 3});
    }
    QCOMPARE(lesen(w.out() + QLatin1Char('/') + kA), QByteArray("neu A"));
    QCOMPARE(lesen(w.out() + QLatin1Char('/') + kB), QByteArray("neu B"));
    QCOMPARE(dateienIn(w.out()), (QStringList{kA, kB}));
    QCOMPARE(w.exportiert(), (QList<qint64>{1, 3}));
    QCOMPARE(offeneEintraege(w), 0);
}

void TstExportFileSet::failedRunLeavesNothing_data()
{
    QTest::addColumn<QString>("fall");
    QTest::newRow("scope-left-without-commit") << "ohne-commit";
    QTest::newRow("journal-refuses-marks") << "marken";
    QTest::newRow("file-cannot-be-created") << "anlegen";
}

void TstExportFileSet::failedRunLeavesNothing()
{
    QFETCH(QString, fall);
    World w;
    vorbereiten(w);
    try {
        ExportFileSet set(w.journal(), w.out());
        if (fall == QLatin1String("anlegen")) {
            set.add(kA).write("neu A");
            set.add(QStringLiteral("fehlt/C.csv"));
            QFAIL("a file in a missing folder was created");
        }
        neueDateien(set);
        if (fall == QLatin1String("marken")) {
            QSqlQuery q(w.journal());
            QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER nein BEFORE UPDATE ON Buchungen "
                                          "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")));
            set.commit({1, 2});
            QFAIL("marks refused by the journal were committed");
        }
    } catch (const ExportError& e) {
        QVERIFY2(fall != QLatin1String("ohne-commit"), qPrintable(e.message()));
    }
    QCOMPARE(lesen(w.out() + QLatin1Char('/') + kA), QByteArray("alt A"));
    QCOMPARE(lesen(w.out() + QLatin1Char('/') + kB), QByteArray("alt B"));
    QCOMPARE(dateienIn(w.out()), (QStringList{kA, kB}));
    QVERIFY(w.exportiert().isEmpty());
    QCOMPARE(offeneEintraege(w), 0);
}

// The marks are committed, then a rename fails (here: a folder stands where the file goes).
// The file waits under its temporary name; a new run refuses to start until the earlier
// rename is done, and the next start (or run) completes it.
void TstExportFileSet::blockedRenameCompletedLater()
{
    World w;
    vorbereiten(w);
    const QString a = w.out() + QLatin1Char('/') + kA;
    QVERIFY(QFile::remove(a));
    QVERIFY(QDir(w.out()).mkpath(kA + QStringLiteral("/x")));
    {
        ExportFileSet set(w.journal(), w.out());
        neueDateien(set);
        QVERIFY_THROWS_EXCEPTION(ExportError, set.commit({2}));
    }
    QCOMPARE(w.exportiert(), QList<qint64>{2});
    QCOMPARE(offeneEintraege(w), 1);
    QCOMPARE(lesen(w.out() + QLatin1Char('/') + kB), QByteArray("neu B"));
    QVERIFY_THROWS_EXCEPTION(ExportError, ExportFileSet(w.journal(), w.out()));
    QCOMPARE(ExportFileSet::abschliessen(w.journal()).size(), 1);

    QVERIFY(QDir(a).removeRecursively());
    QVERIFY(ExportFileSet::abschliessen(w.journal()).isEmpty());
    QCOMPARE(lesen(a), QByteArray("neu A"));
    QCOMPARE(dateienIn(w.out()), (QStringList{kA, kB}));
    QCOMPARE(offeneEintraege(w), 0);
}

QTEST_GUILESS_MAIN(TstExportFileSet)
#include "tst_exportfileset.moc"
