/*
 * Checks speicherortFehler against three paths in a fresh temporary folder: it returns an empty
 * string for a usable file path and otherwise a message naming the problem.
 */
#include "shell/main/speicherdialog.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TstSpeicherdialog : public QObject {
    Q_OBJECT
private slots:
    // A file in a folder that does not exist is refused with the folder's name.
    void speicherortFehler_data()
    {
        QTest::addColumn<QString>("relativ");
        QTest::addColumn<QString>("meldung");  // empty: accepted
        QTest::newRow("file in existing folder") << "buchungen.txt" << QString();
        QTest::newRow("missing folder") << "fehlt/buchungen.txt" << "existiert nicht";
        // "." resolves to the temporary folder itself, which cannot be a file target.
        QTest::newRow("folder itself") << "." << "ist ein Ordner";
    }
    void speicherortFehler()
    {
        QFETCH(QString, relativ);
        QFETCH(QString, meldung);
        QTemporaryDir ordner;
        // The global-scope :: calls the free function rather than the test slot of the same name.
        const QString fehler = ::speicherortFehler(ordner.filePath(relativ));
        if (meldung.isEmpty())
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        else
            QVERIFY2(fehler.contains(meldung), qPrintable(fehler));
    }
};

QTEST_MAIN(TstSpeicherdialog)
#include "tst_speicherdialog.moc"
