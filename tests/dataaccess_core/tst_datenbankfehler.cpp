// Refusals of the drivers as German sentences: the wordings of SQLite, MariaDB, SQL Server and
// Jet, and the texts Qt's SQLite driver really gives for a refused row.
#include "dataaccess/datenbankfehler.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Each test builds a Datenbankfehler from a QSqlError whose second argument is the database's own
// text, then checks the German sentence from satz() or meldung().
class TstDatenbankfehler : public QObject {
    Q_OBJECT
private slots:
    // An empty expectation means the text is not recognised. Values quoted in the driver text,
    // such as '5', come from the text itself. The SQLite unique wording carries no value, so its 7
    // comes from Feldbenennung::wert.
    void satz_data()
    {
        QTest::addColumn<QString>("datenbanktext");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("sqlite unique") << "UNIQUE constraint failed: MWSTEIN.MWSTSATZ"
                                       << "Der Wert 7 im Feld MWSTSATZ ist schon vorhanden.";
        // With two fields, the names lose their table prefix and are joined with "und".
        QTest::newRow("sqlite unique two fields") << "UNIQUE constraint failed: KoTrans.D_Konto, KoTrans.Land"
                                                  << "Ein Datensatz mit denselben Werten in D_Konto und Land ist schon vorhanden.";
        QTest::newRow("sqlite not null") << "NOT NULL constraint failed: Buchungen.Datum"
                                         << "Das Feld Datum muss ausgefüllt werden.";
        QTest::newRow("sqlite locked") << "database is locked"
                                       << "Die Datenbank ist gerade von einem anderen Programm gesperrt. Bitte versuchen Sie es gleich noch einmal.";
        QTest::newRow("sqlite read-only") << "attempt to write a readonly database"
                                          << "Die Datenbank ist schreibgeschützt. Bitte prüfen Sie die Rechte an der Datei.";
        QTest::newRow("sqlite full") << "database or disk is full" << "Der Datenträger ist voll.";
        QTest::newRow("sqlite no table") << "no such table: MWSTEIN" << "Die Tabelle MWSTEIN fehlt in der Datenbank.";
        QTest::newRow("mariadb duplicate") << "Duplicate entry '5' for key 'PRIMARY'" << "Der Wert 5 ist schon vorhanden.";
        QTest::newRow("mariadb null") << "Column 'Datum' cannot be null" << "Das Feld Datum muss ausgefüllt werden.";
        QTest::newRow("mariadb too long") << "Data too long for column 'Buchungstext' at row 1"
                                          << "Der Text im Feld Buchungstext ist zu lang.";
        // The field is the last part of the qualified column name: Adresse1.
        QTest::newRow("mariadb wrong kind") << "Incorrect integer value: 'abc' for column `fibu`.`Auftrag`.`Adresse1` at row 1"
                                            << "Der Wert abc passt nicht in das Feld Adresse1.";
        QTest::newRow("mariadb gone") << "MySQL server has gone away" << "Die Verbindung zum Datenbankserver ist unterbrochen.";
        QTest::newRow("mariadb unknown column") << "Unknown column 'Faktor' in 'field list'" << "Das Feld Faktor fehlt in der Tabelle.";
        QTest::newRow("sql server duplicate")
            << "[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Violation of PRIMARY KEY constraint 'PK_MWSTEIN'. "
               "Cannot insert duplicate key in object 'dbo.MWSTEIN'. The duplicate key value is (5)."
            << "Der Wert 5 ist schon vorhanden.";
        QTest::newRow("sql server null") << "Cannot insert the value NULL into column 'Datum', table 'fibu.dbo.Buchungen'"
                                         << "Das Feld Datum muss ausgefüllt werden.";
        QTest::newRow("jet duplicate") << "The changes you requested to the table were not successful because they would "
                                          "create duplicate values in the index, primary key, or relationship."
                                       << "Ein solcher Datensatz ist schon vorhanden.";
        // Unrecognised text yields an empty sentence.
        QTest::newRow("unknown") << "something else entirely" << "";
    }
    void satz()
    {
        QFETCH(QString, datenbanktext);
        QFETCH(QString, erwartet);
        // Only wert is set here, and it always answers "7".
        Feldbenennung b;
        b.wert = [](const QString&) { return QStringLiteral("7"); };
        const Datenbankfehler f(QSqlError(QStringLiteral("Unable to fetch row"), datenbanktext));
        QCOMPARE(f.satz(b), erwartet);
        // detail() keeps the driver text, checked by its first 20 characters.
        QVERIFY(f.detail().contains(datenbanktext.left(20)));
    }

    // The caller names the row and the field in the user's words; the message keeps what
    // failed first and the driver's text last.
    void benennungUndMeldung()
    {
        Feldbenennung b;
        // titel maps MWSTSATZ to the user's title and returns an empty string for any other field.
        b.titel = [](const QString& feld) { return feld == QLatin1String("MWSTSATZ") ? QStringLiteral("MWST-Satz") : QString(); };
        b.eintrag = [](const QString&, const QString& wert) { return QStringLiteral("Der MwSt-Schlüssel ") + wert; };
        const Datenbankfehler doppelt(QSqlError(QString(), QStringLiteral("Duplicate entry '5' for key 'PRIMARY'")));
        // With only key 'PRIMARY' named, the plain value sentence is kept.
        QCOMPARE(doppelt.satz(b), QStringLiteral("Der Wert 5 ist schon vorhanden."));
        const Datenbankfehler sqlite(QSqlError(QString(), QStringLiteral("UNIQUE constraint failed: MWSTEIN.MWSTSATZ")));
        b.wert = [](const QString&) { return QStringLiteral("5"); };
        // meldung joins the caller's sentence, the sentence built with eintrag in place of "Der
        // Wert", and the driver text in parentheses, separated by newlines.
        QCOMPARE(sqlite.meldung(QStringLiteral("Der Datensatz konnte nicht gespeichert werden."), b),
                 QStringLiteral("Der Datensatz konnte nicht gespeichert werden.\nDer MwSt-Schlüssel 5 ist schon vorhanden.\n"
                                "(UNIQUE constraint failed: MWSTEIN.MWSTSATZ)"));
        const Datenbankfehler leer(QSqlError(QString(), QStringLiteral("NOT NULL constraint failed: MWSTEIN.MWSTSATZ")));
        // The title from titel replaces the raw field name.
        QCOMPARE(leer.satz(b), QStringLiteral("Das Feld MWST-Satz muss ausgefüllt werden."));
    }

    // What Qt's SQLite driver really reports for refused rows.
    void sqliteTreiber()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fehler"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (Schluessel INTEGER PRIMARY KEY, Name TEXT NOT NULL)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO T VALUES (1, 'a')")));
        // A second row with key 1 is refused, and the driver's text names the key column.
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO T VALUES (1, 'b')")));
        Datenbankfehler doppelt(q.lastError());
        QCOMPARE(doppelt.art(), Datenbankfehler::Art::SchonVorhanden);
        QCOMPARE(doppelt.felder(), QStringList{QStringLiteral("Schluessel")});
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO T VALUES (2, NULL)")));
        // Without a Feldbenennung, the raw column name is used.
        QCOMPARE(Datenbankfehler(q.lastError()).satz(), QStringLiteral("Das Feld Name muss ausgefüllt werden."));
        // The query and the handle are released first, since Qt warns when removeDatabase finds
        // the connection still in use.
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fehler"));
    }
};

QTEST_GUILESS_MAIN(TstDatenbankfehler)
#include "tst_datenbankfehler.moc"
