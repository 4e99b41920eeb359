#include "dataaccess/leseabfrage.h"

#include <QtTest>

class TstLeseabfrage : public QObject {
    Q_OBJECT
private slots:
    void pruefen_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("erlaubt");
        QTest::newRow("select") << "SELECT * FROM Buchungen" << true;
        QTest::newRow("lower case, trailing semicolon") << "select Soll from Buchungen;" << true;
        QTest::newRow("parenthesised") << "(SELECT 1)" << true;
        QTest::newRow("with select") << "WITH a AS (SELECT 1 AS x) SELECT x FROM a" << true;
        QTest::newRow("show tables") << "SHOW TABLES" << true;
        QTest::newRow("word in a text") << "SELECT * FROM Buchungen WHERE Buchungstext = 'DELETE; UPDATE'" << true;
        QTest::newRow("word in a quoted name") << "SELECT [Update], `Set` FROM x" << true;
        QTest::newRow("word in a comment") << "SELECT 1 -- DELETE FROM x;\n" << true;
        QTest::newRow("update") << "UPDATE Buchungen SET Brutto = 0" << false;
        QTest::newRow("delete behind comment") << "/* SELECT */ DELETE FROM Buchungen" << false;
        QTest::newRow("second statement") << "SELECT 1; DROP TABLE Buchungen" << false;
        QTest::newRow("select into") << "SELECT * INTO Kopie FROM Buchungen" << false;
        QTest::newRow("into outfile") << "SELECT * FROM Buchungen INTO OUTFILE '/tmp/x'" << false;
        QTest::newRow("cte delete") << "WITH a AS (SELECT 1) DELETE FROM Buchungen" << false;
        QTest::newRow("pragma") << "PRAGMA journal_mode = DELETE" << false;
        QTest::newRow("empty") << "  " << false;
    }
    void pruefen()
    {
        QFETCH(QString, sql);
        QFETCH(bool, erlaubt);
        const QString fehler = leseabfrageFehler(sql);
        // The error text doubles as the failure message, so a query that is wrongly refused shows
        // why.
        QVERIFY2(fehler.isEmpty() == erlaubt, qPrintable(fehler));
    }
};

QTEST_GUILESS_MAIN(TstLeseabfrage)
#include "tst_leseabfrage.moc"
