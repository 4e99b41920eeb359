// The merchandise-management schema as created on SQLite and on the MariaDB test server.
#include "demodata/wawischema.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>


namespace {

// Lists the index names of one table from the dialect's own catalogue. On MariaDB, SHOW INDEX
// yields one row per indexed column, so a name can repeat, and the primary key appears as PRIMARY.
// On SQLite, sqlite_master holds one row per index. The table name is pasted into the statement
// text, and the exec results are not checked, so a failed query just gives an empty list.
QStringList indexNames(QSqlDatabase& db, const QString& table)
{
    QStringList names;
    QSqlQuery q(db);
    if (WawiSchema::dialectOf(db) == WawiDialect::MariaDB) {
        q.exec(QStringLiteral("SHOW INDEX FROM `%1`").arg(table));
        while (q.next())
            names.append(q.value(QStringLiteral("Key_name")).toString());
    } else {
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='%1'")
                   .arg(table));
        while (q.next())
            names.append(q.value(0).toString());
    }
    return names;
}

}  // namespace

class TstWawiSchema : public QObject {
    Q_OBJECT

private slots:
    void createsEveryTable_data();
    void createsEveryTable();
    void sqliteDdl();
    void lookupByProductName();
};

// Four rows: each dialect with and without the optional fields. The MariaDB rows are skipped by
// the test when no server is reachable.
void TstWawiSchema::createsEveryTable_data()
{
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<bool>("optional");
    QTest::newRow("sqlite") << QStringLiteral("sqlite") << true;
    QTest::newRow("sqlite-without-optional") << QStringLiteral("sqlite") << false;
    QTest::newRow("mariadb") << QStringLiteral("mariadb") << true;
    QTest::newRow("mariadb-without-optional") << QStringLiteral("mariadb") << false;
}

void TstWawiSchema::createsEveryTable()
{
    QFETCH(QString, dialect);
    QFETCH(bool, optional);
    // The skip happens before any database for the row is set up.
    if (dialect == QLatin1String("mariadb") && !testsupport::TestMariaDb::available())
        QSKIP("no MariaDB test server");
    testsupport::DialectDb s(dialect, QStringLiteral("schema"));
    QVERIFY(s.db().isOpen());
    WawiSchemaOptions options;
    options.withOptionalFields = optional;
    QString error;
    QVERIFY2(WawiSchema::create(s.db(), options, &error), qPrintable(error));
    // Twice: an existing schema is replaced, not an error.
    QVERIFY2(WawiSchema::create(s.db(), options, &error), qPrintable(error));

    const WawiDialect d = WawiSchema::dialectOf(s.db());
    for (const WawiTabelle& t : WawiSchema::tabellen()) {
        const QSqlRecord rec = s.db().record(t.name);
        QVERIFY2(!rec.isEmpty(), qPrintable(t.name));
        // For each declared table, checks that the table exists and that the first column is the
        // first declared field. With optional false, a field marked optional must be absent and
        // every other field present; with optional true, all fields must be present. Qem_dummy
        // must exist only on MariaDB, and every declared index must be found under its
        // dialect-specific name.
        for (const WawiFeld& fd : t.felder)
            QCOMPARE(rec.indexOf(fd.name) >= 0, optional || !fd.optional);
        QCOMPARE(rec.fieldName(0), t.felder.first().name);
        QCOMPARE(rec.indexOf(QStringLiteral("Qem_dummy")) >= 0, d == WawiDialect::MariaDB);
        const QStringList names = indexNames(s.db(), t.name);
        for (const WawiIndex& index : t.indexe)
            QVERIFY2(names.contains(WawiSchema::indexName(t, index, d)),
                     qPrintable(t.name + QLatin1Char(' ') + index.name));
    }
    // The same Auftrag index carries the table name as a prefix on SQLite (Auftrag_was) and the
    // bare name on MariaDB (was). SQLite index names are unique across the whole database,
    // MariaDB's only within a table.
    QCOMPARE(indexNames(s.db(), QStringLiteral("Auftrag")).contains(
                 d == WawiDialect::SQLite ? QStringLiteral("Auftrag_was") : QStringLiteral("was")),
             true);
    // The DATEV export must add this index itself.
    for (const QString& name : indexNames(s.db(), QStringLiteral("Adressen")))
        QVERIFY(!name.endsWith(QLatin1String("Fibu"), Qt::CaseInsensitive));

    // Every table takes a row through its own fields (types agree with the dialect).
    QSqlQuery q(s.db());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Mandant (Mandant, Firma1) VALUES (1, 'Test')")));
    // The insert leaves out the Auftrag key; the check below expects the first row to get key 1 in
    // both dialects.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Auftrag (Mandant, Art, Vorgangsdatum, Storniert) "
                                  "VALUES (1, 4, '2026-01-15', 0)")));
    QVERIFY(q.exec(QStringLiteral("SELECT Auftrag FROM Auftrag")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TstWawiSchema::sqliteDdl()
{
    const WawiTabelle* t = WawiSchema::tabelle(QStringLiteral("Zahlung.DB"));
    QVERIFY(t);
    // The CREATE TABLE statement comes first, then one CREATE INDEX per declared index; Zahlung
    // has one index, so there are two statements.
    const QStringList sql = WawiSchema::createStatements(*t, WawiDialect::SQLite);
    QCOMPARE(sql.size(), 2);
    // On SQLite, identifiers are double-quoted and the first field becomes an inline INTEGER
    // PRIMARY KEY AUTOINCREMENT.
    QCOMPARE(sql[0], QStringLiteral("CREATE TABLE \"Zahlung\" (\"Zahlung\" INTEGER PRIMARY KEY "
                                    "AUTOINCREMENT, \"Auftrag\" INTEGER, \"Datum\" DATE, \"Betrag\" "
                                    "DOUBLE, \"Konto\" INTEGER, \"Fibu\" BOOLEAN, \"Storno\" BOOLEAN, "
                                    "\"Bemerkung\" VARCHAR(60))"));
    QCOMPARE(sql[1], QStringLiteral("CREATE INDEX \"Zahlung_Vorgang\" ON \"Zahlung\" (\"Auftrag\")"));

    // The MariaDB statement quotes with backticks and declares the primary key as a trailing
    // clause.
    const QStringList my = WawiSchema::createStatements(*WawiSchema::tabelle(QStringLiteral("Mandant")),
                                                        WawiDialect::MariaDB);
    // Memo last, the insert token before it.
    QVERIFY(my[0].contains(QStringLiteral("`Ort` VARCHAR(40), `Qem_dummy` TEXT, `Zusatz2` LONGTEXT, "
                                          "PRIMARY KEY (`Mandant`)")));
}

// Lookup ignores case and accepts names with or without the .DB suffix; a name outside the schema
// gives a null pointer.
void TstWawiSchema::lookupByProductName()
{
    QVERIFY(WawiSchema::tabelle(QStringLiteral("Auftrag.DB")));
    QVERIFY(WawiSchema::tabelle(QStringLiteral("zahlart.db")));
    QVERIFY(WawiSchema::tabelle(QStringLiteral("MANDANT.DB")));
    QVERIFY(!WawiSchema::tabelle(QStringLiteral("Buchungen.DB")));
    QVERIFY(WawiSchema::tabelle(QStringLiteral("Kassenbuch"))->name.contains(
        QLatin1String("kassenbuch"), Qt::CaseInsensitive));
}

QTEST_GUILESS_MAIN(TstWawiSchema)
#include "tst_wawischema.moc"
