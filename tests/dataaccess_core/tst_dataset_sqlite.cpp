// The dataset core and the query on a real SQLite file: cursor, typed fields, write-back by key,
// auto-increment keys, locate, filters, parameters, master and detail, the local dialect, row
// limits, open recovery and the SQL error log, fallback posting and deleting on joins.

#include "dataaccess/datasethelpers.h"
#include "dataaccess/sqlerrorlog.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemdatasource.h"
#include "dataaccess/tqemquery.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// Runs the dataset and query classes against a fresh SQLite file made for each test. init creates
// three seeded tables and collects every statement the connection reports into sent. Each test
// builds queries through query() and checks three things: cursor position, typed field values, and
// what actually reached the tables, read through rawValue. raw() also lets a test play another
// user by writing behind the dataset's back. The seed data fixes the expectations throughout:
// Adressen rows 1 to 3 are Müller, Meier and Schmidt, Land has keys 1 and 2, and Positionen holds
// six rows for orders 1, 2 and 3.
const char* const schema[] = {
    "CREATE TABLE Land (LandID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(40), Kurz VARCHAR(3))",
    "CREATE TABLE Adressen (AdrNr INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(40), Ort TEXT, Land INTEGER,"
    " Aktiv BOOLEAN, Umsatz REAL, Seit DATE, Geaendert DATETIME, Notiz MEMO)",
    "CREATE TABLE Positionen (PosNr INTEGER PRIMARY KEY AUTOINCREMENT, Auftrag INTEGER, Artikel TEXT, Menge REAL)",
    "INSERT INTO Land (Name, Kurz) VALUES ('Deutschland','D'), ('Österreich','A')",
    "INSERT INTO Adressen (Name, Ort, Land, Aktiv, Umsatz, Seit, Geaendert, Notiz) VALUES"
    " ('Müller','Köln',1,1,1234.5,'2024-12-31','2024-02-01 13:05:00','erste'),"
    " ('Meier','Wien',2,0,99.25,'2023-01-15',NULL,NULL),"
    " ('Schmidt','Bonn',1,1,NULL,NULL,NULL,NULL)",
    "INSERT INTO Positionen (Auftrag, Artikel, Menge) VALUES (1,'A1',1),(1,'A2',2),(2,'B1',5),(3,'C1',1),(3,'C2',1),(3,'C3',1)",
};

// A query whose opens fail a given number of times with a given message.
class FlakyQuery : public TQemQuery {
public:
    // Number of leading OpenCursor calls that throw; attempts counts every call, including the one
    // that finally succeeds.
    int failures = 0;
    int attempts = 0;
    // Default text of the thrown error; syncRetries swaps it for another text to compare how the
    // two kinds of failure are retried.
    QString message = QStringLiteral("Commands out of sync; you can't run this command now");

protected:
    // Each call counts itself first and throws while attempts is still at or below failures, so
    // failures = 3 throws three times and opens on the fourth call.
    void OpenCursor() override
    {
        ++attempts;
        if (attempts <= failures)
            throw EQemDatabaseError(message);
        TQemQuery::OpenCursor();
    }
};

}  // namespace

class TstDatasetSqlite : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void navigation();
    void typedFields_data();
    void typedFields();
    void fieldLookupAndState();
    void editSendsOnlyAssignedColumns();
    void appendReadsBackKey();
    void deleteAndCancel();
    void rowGoneReachesCaller();
    void locate_data();
    void locate();
    void filter();
    void parametersAndMasterDetail();
    void localDialect();
    void rowLimit();
    void brokenStatementLogged();
    void syncRetries();
    void fallbackPostOnJoin();
    void deleteOnJoin();
    void attachedLocalDatabase();
    void fetchOnDemand();
    void helpers();

private:
    // The connection's own QSqlDatabase, used to read and write rows without going through any
    // dataset.
    QSqlDatabase raw() const { return conn->Database(); }
    // Gives the first column of the first row, or an invalid QVariant when the statement fails or
    // returns nothing; toInt and toString then yield 0 or an empty string, so such cases show up
    // as value mismatches.
    QVariant rawValue(const QString& sql) const
    {
        QSqlQuery q(raw());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    // Builds a closed query on the test connection; the name shows up in error texts, as
    // brokenStatementLogged checks.
    std::unique_ptr<TQemQuery> query(const QString& sql, const QString& name = QStringLiteral("QU_Test"))
    {
        auto q = std::make_unique<TQemQuery>();
        q->SetName(name);
        q->SetConnection(conn.get());
        q->SetSQL(sql);
        return q;
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testsupport::TempProgramDir> program;
    std::unique_ptr<TQemConnection> conn;
    // Statement texts reported by conn->OnStatement since the last clear().
    QStringList sent;
};

void TstDatasetSqlite::init()
{
    QemState::reset();
    // brokenStatementLogged expects the SQL error log in this directory, so each test starts
    // without a log file and syncRetries can test whether one appears.
    program = std::make_unique<testsupport::TempProgramDir>(false);
    dir = std::make_unique<QTemporaryDir>();
    conn = std::make_unique<TQemConnection>();
    conn->SetConnectionString(testsupport::newSqliteConnection(dir->filePath(QStringLiteral("wawi.sqlite"))));
    conn->Open();
    QCOMPARE(conn->SERVER_TYPE, 3);
    // Runs the schema through the raw handle; the failing statement is the failure message.
    for (const char* statement : schema)
        QVERIFY2(QSqlQuery(raw()).exec(QString::fromUtf8(statement)), statement);
    sent.clear();
    // Hooked only after the schema is built, so sent holds just the statements the test itself
    // causes.
    conn->OnStatement = [this](const QString& sql) { sent << sql; };
}

void TstDatasetSqlite::cleanup()
{
    // The connection goes before the temporary directory that holds its database file.
    conn.reset();
    dir.reset();
    program.reset();
}

void TstDatasetSqlite::navigation()
{
    auto q = query(QStringLiteral("SELECT * FROM Adressen ORDER BY AdrNr"));
    QVERIFY(!q->Active());
    QVERIFY(q->Eof());
    q->Open();
    QCOMPARE(q->State(), dsBrowse);
    // RecordCount is known right after Open: all three seed rows.
    QCOMPARE(q->RecordCount(), 3);
    QCOMPARE(q->RecNo(), 1);
    QVERIFY(q->Bof());
    QVERIFY(!q->Eof());
    QStringList names;
    for (q->First(); !q->Eof(); q->Next())
        names << q->FieldByName(QStringLiteral("Name"))->AsString();
    QCOMPARE(names, (QStringList{QStringLiteral("Müller"), QStringLiteral("Meier"), QStringLiteral("Schmidt")}));
    QCOMPARE(q->RecNo(), 3);  // Eof leaves the cursor on the last row

    // Walking backwards from Last, as the journal's clean-up does.
    names.clear();
    // Prior from row 1 sets Bof and ends the loop, so each of the three rows is visited once, from
    // Schmidt back to Müller.
    for (q->Last(); !q->Bof(); q->Prior())
        names << q->FieldByName(QStringLiteral("Name"))->AsString();
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.first(), QStringLiteral("Schmidt"));

    q->SetRecNo(2);
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Meier"));
    // From row 2 only one step is possible, so MoveBy(5) returns 1, the number of rows actually
    // moved, and sets Eof.
    QCOMPARE(q->MoveBy(5), 1);
    QVERIFY(q->Eof());
    int scrolls = 0;
    // First and Next each fire AfterScroll once, giving 2.
    q->AfterScroll = [&scrolls](TQemDataSet&) { ++scrolls; };
    q->First();
    q->Next();
    QCOMPARE(scrolls, 2);
    q->Close();
    QCOMPARE(q->State(), dsInactive);

    // An empty result has Eof and Bof both set and RecNo 0, and its fields read as null instead of
    // throwing.
    auto empty = query(QStringLiteral("SELECT * FROM Adressen WHERE AdrNr < 0"));
    empty->Open();
    QVERIFY(empty->IsEmpty());
    QVERIFY(empty->Eof() && empty->Bof());
    QCOMPARE(empty->RecNo(), 0);
    QCOMPARE(empty->RecordCount(), 0);
    QVERIFY(empty->FieldByName(QStringLiteral("Name"))->IsNull());
}

void TstDatasetSqlite::typedFields_data()
{
    // Each row names a 1-based seed row, a column, the expected AsString text in German notation
    // and the typed value; an invalid QVariant stands for NULL with empty text.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("string") << 1 << "Name" << "Müller" << QVariant(QStringLiteral("Müller"));
    QTest::newRow("integer") << 1 << "Land" << "1" << QVariant(1);
    QTest::newRow("boolean-true") << 1 << "Aktiv" << "True" << QVariant(true);
    QTest::newRow("boolean-false") << 2 << "Aktiv" << "False" << QVariant(false);
    // The decimal point turns into a comma: 99.25 reads as "99,25".
    QTest::newRow("float-german") << 2 << "Umsatz" << "99,25" << QVariant(99.25);
    // The stored ISO date 2024-12-31 comes back as "31.12.2024".
    QTest::newRow("date") << 1 << "Seit" << "31.12.2024" << QVariant(QDate(2024, 12, 31));
    QTest::newRow("date-time") << 1 << "Geaendert" << "01.02.2024 13:05:00" << QVariant(QDateTime(QDate(2024, 2, 1), QTime(13, 5)));
    QTest::newRow("null-float") << 3 << "Umsatz" << "" << QVariant();
    QTest::newRow("memo") << 1 << "Notiz" << "erste" << QVariant(QStringLiteral("erste"));
}

void TstDatasetSqlite::typedFields()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    auto q = query(QStringLiteral("SELECT * FROM Adressen ORDER BY AdrNr"));
    q->Open();
    q->SetRecNo(row);
    TQemField* f = q->FieldByName(field);
    QCOMPARE(f->AsString(), text);
    QCOMPARE(f->IsNull(), !value.isValid());
    // A NULL field has no typed value to compare.
    if (!value.isValid())
        return;
    // The expected value's type picks the typed accessor to test; strings and memos fall back to
    // Value().toString().
    switch (value.typeId()) {
    case QMetaType::Bool: QCOMPARE(f->AsBoolean(), value.toBool()); break;
    case QMetaType::Int: QCOMPARE(f->AsInteger(), value.toInt()); break;
    case QMetaType::Double: QCOMPARE(f->AsFloat(), value.toDouble()); break;
    case QMetaType::QDate: QCOMPARE(f->AsDate(), value.toDate()); break;
    case QMetaType::QDateTime: QCOMPARE(f->AsDateTime(), value.toDateTime()); break;
    default: QCOMPARE(f->Value().toString(), value.toString());
    }
}

void TstDatasetSqlite::fieldLookupAndState()
{
    auto q = query(QStringLiteral("SELECT * FROM Adressen ORDER BY AdrNr"));
    q->Open();
    // FindField answers an unknown name with nullptr, while FieldByName throws for it.
    QCOMPARE(q->FindField(QStringLiteral("gibtsnicht")), nullptr);
    // The lookup ignores case and returns the column's declared spelling.
    QCOMPARE(q->FindField(QStringLiteral("umsatz"))->FieldName(), QStringLiteral("Umsatz"));
    QCOMPARE(q->Fields(0)->FieldName(), QStringLiteral("AdrNr"));
    QVERIFY(q->Fields(0)->IsAutoIncrement());
    try {
        q->FieldByName(QStringLiteral("Gibtsnicht"));
        QFAIL("unknown field found");
    } catch (const EQemDatabaseError& e) {
        QVERIFY2(e.message().contains(QLatin1String("Feld 'Gibtsnicht' nicht gefunden")), qPrintable(e.message()));
    }
    // Writing needs edit state.
    QVERIFY_THROWS_EXCEPTION(EQemDatabaseError, q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x")));
    // Display format of the journal.
    TQemField* umsatz = q->FieldByName(QStringLiteral("Umsatz"));
    // The format shows thousands dots and two decimals, 1234.5 → "1.234,50", while AsString stays
    // unformatted as "1234,5".
    ZahlFormatSetzen(umsatz, QStringLiteral("#,###,###,##0.00"));
    QCOMPARE(umsatz->DisplayText(), QStringLiteral("1.234,50"));
    QCOMPARE(umsatz->AsString(), QStringLiteral("1234,5"));
    // A number format on a text column leaves its display unchanged.
    ZahlFormatSetzen(q->FieldByName(QStringLiteral("Name")), QStringLiteral("0.00"));
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->DisplayText(), QStringLiteral("Müller"));
    // Typed assignment from German texts.
    q->Edit();
    // German input parses with the dot as thousands separator: "1.500,75" → 1500.75.
    umsatz->SetAsString(QStringLiteral("1.500,75"));
    QCOMPARE(umsatz->AsFloat(), 1500.75);
    q->FieldByName(QStringLiteral("Seit"))->SetAsString(QStringLiteral("01.03.2025"));
    q->FieldByName(QStringLiteral("Aktiv"))->SetAsString(QStringLiteral("FALSCH"));
    // Non-numeric text for an integer column throws; the edit goes on and the Post below still
    // succeeds.
    QVERIFY_THROWS_EXCEPTION(EQemDatabaseError, q->FieldByName(QStringLiteral("Land"))->SetAsString(QStringLiteral("abc")));
    q->Post();
    // The stored forms are an ISO date, 0 for the German "FALSCH", and the plain double.
    QCOMPARE(rawValue(QStringLiteral("SELECT Seit FROM Adressen WHERE AdrNr=1")).toString(), QStringLiteral("2025-03-01"));
    QCOMPARE(rawValue(QStringLiteral("SELECT Aktiv FROM Adressen WHERE AdrNr=1")).toInt(), 0);
    QCOMPARE(rawValue(QStringLiteral("SELECT Umsatz FROM Adressen WHERE AdrNr=1")).toDouble(), 1500.75);
}

void TstDatasetSqlite::editSendsOnlyAssignedColumns()
{
    auto q = query(QStringLiteral("SELECT * FROM Adressen ORDER BY AdrNr"));
    q->Open();
    // Moves to row 2, Meier.
    q->Next();
    // Another user changes the name meanwhile; our post of Ort must not overwrite it.
    QVERIFY(QSqlQuery(raw()).exec(QStringLiteral("UPDATE Adressen SET Name='Maier' WHERE AdrNr=2")));
    int before = 0, after = 0;
    q->BeforePost = [&before](TQemDataSet&) { ++before; };
    q->AfterPost = [&after](TQemDataSet&) { ++after; };
    sent.clear();
    q->Edit();
    QCOMPARE(q->State(), dsEdit);
    q->FieldByName(QStringLiteral("Ort"))->SetAsString(QStringLiteral("Graz"));
    q->FieldByName(QStringLiteral("Land"))->SetValue(2);  // unchanged value: not sent
    QVERIFY(q->Modified());
    q->Post();
    QCOMPARE(q->State(), dsBrowse);
    // Only the assigned column and the key are sent, bracket-quoted with placeholders, so the
    // outside change of Name to Maier survives.
    QCOMPARE(sent, QStringList{QStringLiteral("UPDATE [Adressen] SET [Ort]=? WHERE [AdrNr]=?")});
    QCOMPARE(before, 1);
    QCOMPARE(after, 1);
    QCOMPARE(rawValue(QStringLiteral("SELECT Name || '/' || Ort FROM Adressen WHERE AdrNr=2")).toString(), QStringLiteral("Maier/Graz"));
    QCOMPARE(q->FieldByName(QStringLiteral("Ort"))->AsString(), QStringLiteral("Graz"));
    // Post keeps the cursor on the edited row.
    QCOMPARE(q->RecNo(), 2);

    // An edit without changes sends nothing.
    sent.clear();
    q->Edit();
    q->Post();
    QVERIFY(sent.isEmpty());
}

void TstDatasetSqlite::appendReadsBackKey()
{
    auto q = query(QStringLiteral("SELECT * FROM Adressen ORDER BY AdrNr"));
    q->Open();
    q->Append();
    QCOMPARE(q->State(), dsInsert);
    // A quote and a backslash must arrive unchanged in the table.
    q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("O'Neill \\ Söhne"));
    q->FieldByName(QStringLiteral("Aktiv"))->SetAsBoolean(true);
    q->FieldByName(QStringLiteral("Geaendert"))->SetAsDateTime(QDateTime(QDate(2025, 1, 2), QTime(8, 30)));
    q->Post();
    // The new key is read back after the insert: AUTOINCREMENT continues after the seeds 1 to 3
    // with 4.
    QCOMPARE(q->FieldByName(QStringLiteral("AdrNr"))->AsInteger(), 4);
    QCOMPARE(q->RecordCount(), 4);
    QCOMPARE(q->RecNo(), 4);
    QCOMPARE(rawValue(QStringLiteral("SELECT Name FROM Adressen WHERE AdrNr=4")).toString(), QStringLiteral("O'Neill \\ Söhne"));
    QCOMPARE(rawValue(QStringLiteral("SELECT Geaendert FROM Adressen WHERE AdrNr=4")).toString(), QStringLiteral("2025-01-02 08:30:00"));

    // Insert goes in front of the current row.
    q->First();
    // Insert on row 1 puts the new row in front, so it becomes row 1 with key 5 and Müller moves
    // to row 2.
    q->Insert();
    q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Vorne"));
    q->Post();
    QCOMPARE(q->RecNo(), 1);
    QCOMPARE(q->FieldByName(QStringLiteral("AdrNr"))->AsInteger(), 5);
    q->Next();
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Müller"));
}

void TstDatasetSqlite::deleteAndCancel()
{
    auto q = query(QStringLiteral("SELECT * FROM Adressen ORDER BY AdrNr"));
    q->Open();
    q->Append();
    q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("weg"));
    // Cancel drops the pending row both from the dataset and from the table.
    q->Cancel();
    QCOMPARE(q->RecordCount(), 3);
    QCOMPARE(rawValue(QStringLiteral("SELECT COUNT(*) FROM Adressen")).toInt(), 3);

    q->Edit();
    q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("anders"));
    // Cancel on an edit restores the buffered value.
    q->Cancel();
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Müller"));

    bool vetoed = true;
    // A throwing BeforeDelete vetoes the delete: the EAbort reaches the caller and the row count
    // stays 3.
    q->BeforeDelete = [&vetoed](TQemDataSet&) {
        if (vetoed)
            throw EAbort();
    };
    QVERIFY_THROWS_EXCEPTION(EAbort, q->Delete());
    QCOMPARE(q->RecordCount(), 3);
    vetoed = false;
    q->SetRecNo(2);
    // Deleting row 2 moves the cursor onto the following row, Schmidt, which is now row 2.
    q->Delete();
    QCOMPARE(q->RecordCount(), 2);
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Schmidt"));  // the following row
    q->Delete();  // the last row: the cursor goes back
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Müller"));
    q->Delete();
    QVERIFY(q->IsEmpty());
    // Delete on an empty dataset throws.
    QVERIFY_THROWS_EXCEPTION(EQemDatabaseError, q->Delete());
    QCOMPARE(rawValue(QStringLiteral("SELECT COUNT(*) FROM Adressen")).toInt(), 0);
}

void TstDatasetSqlite::rowGoneReachesCaller()
{
    // "SELECT * FROM Adressen" ends with its table name: the query has no TableName, so a post
    // the layer rejects (row deleted by another user) reaches the caller.
    auto q = query(QStringLiteral("SELECT * FROM Adressen"));
    q->Open();
    QVERIFY(q->TableName().isEmpty());
    // The row vanishes behind the dataset's back, as if another user deleted it.
    QVERIFY(QSqlQuery(raw()).exec(QStringLiteral("DELETE FROM Adressen WHERE AdrNr=1")));
    q->Edit();
    q->FieldByName(QStringLiteral("Ort"))->SetAsString(QStringLiteral("Neu"));
    try {
        q->Post();
        QFAIL("post of a deleted row succeeded");
    } catch (const EQemDatabaseError& e) {
        QVERIFY2(e.message().contains(QLatin1String("nicht gefunden")), qPrintable(e.message()));
    }
    // The failed post leaves the dataset in edit state, so the caller can still Cancel.
    QCOMPARE(q->State(), dsEdit);
    q->Cancel();
}

void TstDatasetSqlite::locate_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    // options carries the lo flags combined into an int.
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expectedAdrNr");  // 0: not found
    QTest::newRow("exact") << "Name" << QVariantList{QStringLiteral("Meier")} << 0 << 2;
    QTest::newRow("case-sensitive-miss") << "Name" << QVariantList{QStringLiteral("meier")} << 0 << 0;
    QTest::newRow("case-insensitive") << "Name" << QVariantList{QStringLiteral("MÜLLER")} << int(loCaseInsensitive) << 1;
    // The partial key matches a prefix: "sch" ignoring case finds Schmidt.
    QTest::newRow("partial") << "Name" << QVariantList{QStringLiteral("sch")} << int(loCaseInsensitive | loPartialKey) << 3;
    // Fields are separated by ';' and the values follow in the same order; Land 1 with Ort "bonn"
    // is row 3.
    QTest::newRow("two-fields") << "Land;Ort" << QVariantList{1, QStringLiteral("bonn")} << int(loCaseInsensitive) << 3;
    // The text "2" matches the integer key.
    QTest::newRow("number-as-text") << "AdrNr" << QVariantList{QStringLiteral("2")} << 0 << 2;
    QTest::newRow("date") << "Seit" << QVariantList{QDate(2023, 1, 15)} << 0 << 2;
    QTest::newRow("not-found") << "Name" << QVariantList{QStringLiteral("Niemand")} << int(loCaseInsensitive) << 0;
}

void TstDatasetSqlite::locate()
{
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, expectedAdrNr);
    auto q = query(QStringLiteral("SELECT * FROM Adressen ORDER BY AdrNr"));
    q->Open();
    // Starting from the last row makes a miss visible: the cursor stays on AdrNr 3, and only a hit
    // moves it.
    q->Last();
    const bool found = q->Locate(fields, values, options);
    QCOMPARE(found, expectedAdrNr != 0);
    QCOMPARE(q->FieldByName(QStringLiteral("AdrNr"))->AsInteger(), found ? expectedAdrNr : 3);
}

void TstDatasetSqlite::filter()
{
    auto q = query(QStringLiteral("SELECT * FROM Adressen ORDER BY AdrNr"));
    q->Open();
    // The German "wahr" is rewritten to TRUE, and Filter() returns the rewritten text.
    q->SetFilter(QStringLiteral("Aktiv = wahr AND Umsatz > 100"));
    QCOMPARE(q->Filter(), QStringLiteral("Aktiv = TRUE AND Umsatz > 100"));
    QCOMPARE(q->RecordCount(), 3);  // not yet switched on
    q->SetFiltered(true);
    // Only Müller passes: Meier is inactive, and Schmidt's Umsatz is NULL.
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Müller"));
    // Changing the filter while Filtered applies it at once; the 'M*' wildcard keeps Müller and
    // Meier.
    q->SetFilter(QStringLiteral("Name = 'M*'"));
    QCOMPARE(q->RecordCount(), 2);
    q->Last();
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Meier"));
    try {
        // An unknown column is rejected when the filter is set, not when rows are read.
        q->SetFilter(QStringLiteral("Gibtsnicht = 1"));
        QFAIL("filter on an unknown field accepted");
    } catch (const EQemDatabaseError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    // An empty filter while Filtered shows all rows.
    q->SetFilter(QString());
    QCOMPARE(q->RecordCount(), 3);
    q->SetFilter(QStringLiteral("Ort = 'Köln'"));
    // Switching Filtered off ignores the stored filter text.
    q->SetFiltered(false);
    QCOMPARE(q->RecordCount(), 3);
}

void TstDatasetSqlite::parametersAndMasterDetail()
{
    auto master = query(QStringLiteral("SELECT DISTINCT Auftrag FROM Positionen ORDER BY Auftrag"), QStringLiteral("QU_Master"));
    auto detail = query(QStringLiteral("SELECT * FROM Positionen WHERE Auftrag=:Auftrag ORDER BY PosNr"), QStringLiteral("QU_Detail"));
    // The :Auftrag placeholder is the query's single parameter.
    QCOMPARE(detail->Parameters().Count(), 1);
    QVERIFY_THROWS_EXCEPTION(EQemDatabaseError, detail->ParamByName(QStringLiteral("Kunde")));
    // Parameter lookup ignores case, while an unknown name throws.
    detail->ParamByName(QStringLiteral("auftrag")).SetValue(2);
    detail->Open();
    QCOMPARE(detail->RecordCount(), 1);
    detail->Close();

    // The data source ties the detail to the master; the master's Auftrag column supplies the
    // detail's :Auftrag.
    TQemDataSource source(master.get());
    detail->SetMasterSource(&source);
    detail->SetMasterFields(QStringLiteral("Auftrag"));
    master->Open();
    detail->Open();
    // The detail follows the master's scrolling without an explicit reopen: order 1 has 2
    // positions, order 2 has 1 (B1), order 3 has 3.
    QCOMPARE(detail->RecordCount(), 2);
    master->Next();
    QCOMPARE(detail->RecordCount(), 1);
    QCOMPARE(detail->FieldByName(QStringLiteral("Artikel"))->AsString(), QStringLiteral("B1"));
    master->Last();
    QCOMPARE(detail->RecordCount(), 3);
    // A quote in a parameter value is a value, never statement text.
    auto byName = query(QStringLiteral("SELECT * FROM Adressen WHERE Name=:Name"));
    byName->ParamByName(QStringLiteral("Name")).SetValue(QStringLiteral("x' OR '1'='1"));
    byName->Open();
    QVERIFY(byName->IsEmpty());
}

void TstDatasetSqlite::localDialect()
{
    // Before sending, the local dialect drops the ".db" suffix, turns WAHR into 1 and ISNULL into
    // IFNULL; SQL() returns this rewritten text, and exactly that text is sent.
    auto q = query(QStringLiteral("SELECT [Name], IFNULL(Umsatz,0) AS U FROM Adressen.db WHERE Aktiv=WAHR AND  ISNULL(Umsatz,0)>=0 ORDER BY [Name]"));
    q->Open();
    QCOMPARE(q->SQL(), QStringLiteral("SELECT [Name], IFNULL(Umsatz,0) AS U FROM Adressen WHERE Aktiv=1 AND  IFNULL(Umsatz,0)>=0 ORDER BY [Name]"));
    QCOMPARE(sent.last(), q->SQL());
    // TableName comes from the rewritten FROM clause.
    QCOMPARE(q->TableName(), QStringLiteral("Adressen"));
    QCOMPARE(q->RecordCount(), 2);
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Müller"));

    auto exec = query(QStringLiteral("UPDATE Adressen.db SET Aktiv=FALSCH WHERE Land=1"));
    // ExecSQL returns the affected rows: Land 1 is rows 1 and 3. FALSCH becomes 0, and Meier was
    // already 0, so the sum ends at 0.
    QCOMPARE(exec->ExecSQL(), 2);
    QCOMPARE(rawValue(QStringLiteral("SELECT SUM(Aktiv) FROM Adressen")).toInt(), 0);
}

void TstDatasetSqlite::rowLimit()
{
    auto q = query(QStringLiteral("select * from Positionen order by PosNr"));
    // SetTopSelect appends LIMIT to SQL() at once.
    q->SetTopSelect(2);
    QCOMPARE(q->SQL(), QStringLiteral("select * from Positionen order by PosNr LIMIT 2"));
    q->Open();
    QCOMPARE(q->RecordCount(), 2);
    // Clearing the limit takes effect only after the close and reopen.
    q->SetTopSelect(-1);
    q->Close();
    q->Open();
    QCOMPARE(q->RecordCount(), 6);
    // On an open query, SetMaxRecords changes CommandText and the row count without an explicit
    // reopen.
    q->SetMaxRecords(4);
    QCOMPARE(q->CommandText(), QStringLiteral("select * from Positionen order by PosNr LIMIT 4"));
    QCOMPARE(q->RecordCount(), 4);
    // The connection's limit applies when the query's own is 0.
    auto r = query(QStringLiteral("SELECT * FROM Positionen"));
    // A connection-wide limit of 3.
    conn->MaxRecords = 3;
    r->Open();
    QCOMPARE(r->RecordCount(), 3);
}

void TstDatasetSqlite::brokenStatementLogged()
{
    auto q = query(QStringLiteral("SELECT * FROM Gibtsnicht.db WHERE x=1"), QStringLiteral("QU_Kunden"));
    try {
        q->Open();
        QFAIL("broken statement opened");
    } catch (const EQemDatabaseError& e) {
        // The message starts with "Open Fehler:" and the query name, followed by the driver's
        // text.
        QVERIFY2(e.message().startsWith(QLatin1String("Open Fehler: QU_Kunden; ")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QLatin1String("Gibtsnicht")));
    }
    QVERIFY(!q->Active());
    QFile log(sqlErrorLogPath());
    // The log lives in the program directory set up in init.
    QCOMPARE(QFileInfo(log).absolutePath(), QFileInfo(program->path()).absoluteFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Log lines end in CRLF.
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One failure writes two lines: a timestamped error line starting with a space, and the
    // statement as sent, with the ".db" suffix already removed.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(QRegularExpression(QStringLiteral("^ \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d: Open Fehler: QU_Kunden; .*Gibtsnicht"))
                 .match(lines[0]).hasMatch(), qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(QLatin1String(": SELECT * FROM Gibtsnicht WHERE x=1")), qPrintable(lines[1]));
}

void TstDatasetSqlite::syncRetries()
{
    FlakyQuery q;
    q.SetName(QStringLiteral("QU_Sync"));
    q.SetConnection(conn.get());
    q.SetSQL(QStringLiteral("SELECT * FROM Land"));
    // A 1 ms pause keeps the retry loop fast.
    q.RecoveryPauseMs = 1;
    // Three sync failures are retried until the fourth attempt opens; a recovered open writes
    // nothing to the log.
    q.failures = 3;
    q.Open();
    QVERIFY(q.Active());
    QCOMPARE(q.attempts, 4);
    QCOMPARE(q.RecordCount(), 2);
    QVERIFY(!QFile::exists(sqlErrorLogPath()));
    q.Close();

    // A lasting "sync" failure gives up after the recovery time.
    q.attempts = 0;
    // A sync failure that never ends is retried until RecoveryTimeoutMs runs out; then Open throws
    // and the failure is logged.
    q.failures = 1000000;
    q.RecoveryTimeoutMs = 60;
    QVERIFY_THROWS_EXCEPTION(EQemDatabaseError, q.Open());
    QVERIFY(q.attempts > 3);
    QVERIFY(QFile::exists(sqlErrorLogPath()));

    // Any other failure is tried once more, without waiting.
    q.attempts = 0;
    q.failures = 1;
    // With a different text there is one immediate retry, which succeeds, so 2 attempts.
    q.message = QStringLiteral("Deadlock");
    q.Open();
    QCOMPARE(q.attempts, 2);
}

void TstDatasetSqlite::fallbackPostOnJoin()
{
    auto q = query(QStringLiteral("SELECT a.*, l.Name AS LandName FROM Adressen.db a JOIN Land.db l ON l.LandID=a.Land ORDER BY a.AdrNr"));
    q->Open();
    // Table aliases and ".db" suffixes still yield the first table as TableName.
    QCOMPARE(q->TableName(), QStringLiteral("Adressen"));
    q->SetRecNo(2);
    q->Edit();
    q->FieldByName(QStringLiteral("Ort"))->SetAsString(QStringLiteral("O'Brien \\ Nord"));
    q->Post();  // the core cannot write a join: the fallback statement does
    QVERIFY(q->PostCompletedByFallback());
    QVERIFY(q->PostErrorFlag());
    QCOMPARE(rawValue(QStringLiteral("SELECT Ort FROM Adressen WHERE AdrNr=2")).toString(), QStringLiteral("O'Brien \\ Nord"));
    // The fallback statement carries values as literals: the quote is doubled, the backslash
    // unchanged, and the key is unbracketed.
    QVERIFY(sent.contains(QStringLiteral("UPDATE [Adressen] SET [Ort]='O''Brien \\ Nord' WHERE AdrNr=2")));
    // After the fallback, the cursor stays on row 2 and the buffer shows the new value.
    QCOMPARE(q->RecNo(), 2);
    QCOMPARE(q->FieldByName(QStringLiteral("Ort"))->AsString(), QStringLiteral("O'Brien \\ Nord"));

    // An insert into the join writes the base table's columns; the auto-increment key is left out.
    q->Append();
    q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Neu"));
    q->FieldByName(QStringLiteral("Land"))->SetValue(1);
    q->Post();
    QCOMPARE(rawValue(QStringLiteral("SELECT COUNT(*) FROM Adressen WHERE Name='Neu' AND Land=1")).toInt(), 1);
    // The appended row is counted and becomes the current row.
    QCOMPARE(q->RecordCount(), 4);
    QCOMPARE(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Neu"));
}

void TstDatasetSqlite::deleteOnJoin()
{
    auto q = query(QStringLiteral("SELECT a.AdrNr, a.Name, l.Name AS LandName FROM Adressen a JOIN Land l ON l.LandID=a.Land ORDER BY a.AdrNr"));
    q->Open();
    q->SetRecNo(2);
    q->Delete();
    // A delete through the join goes to the base table only, with the key as a literal.
    QVERIFY(sent.contains(QStringLiteral("DELETE FROM [Adressen] WHERE [AdrNr]=2")));
    QCOMPARE(rawValue(QStringLiteral("SELECT COUNT(*) FROM Adressen")).toInt(), 2);
    QCOMPARE(q->RecordCount(), 2);
    // The cursor moves to the following row, AdrNr 3.
    QCOMPARE(q->FieldByName(QStringLiteral("AdrNr"))->AsInteger(), 3);
}

void TstDatasetSqlite::attachedLocalDatabase()
{
    const QString name = QStringLiteral("DateV_tst");
    {
        // A separate named handle on the same file; the block ends so this local handle is gone
        // before the wrapper takes it over.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir->filePath(QStringLiteral("wawi.sqlite")));
        QVERIFY(db.open());
    }
    {
        TQemConnection local;
        // AttachDatabase takes over an already open connection by name, so it reports Connected
        // without an Open.
        local.AttachDatabase(name);
        QCOMPARE(local.SERVER_TYPE, 3);
        QVERIFY(local.Connected());
        TQemQuery q;
        q.SetConnection(&local);
        // SetConnection registers the query with the connection.
        QCOMPARE(local.GetDataSetCount(), 1);
        QCOMPARE(local.GetDataSet(0), &q);
        // The upper-case ".DB" suffix is stripped as well.
        q.SetSQL(QStringLiteral("SELECT * FROM Land.DB WHERE Kurz='A'"));
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Österreich"));
        q.Edit();
        q.FieldByName(QStringLiteral("Kurz"))->SetAsString(QStringLiteral("AT"));
        q.Post();
    }
    QVERIFY(QSqlDatabase::database(name, false).isOpen());  // the wrapper never closes it
    QCOMPARE(rawValue(QStringLiteral("SELECT Kurz FROM Land WHERE LandID=2")).toString(), QStringLiteral("AT"));
    // Close and remove the named connection so it does not outlive this test.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void TstDatasetSqlite::fetchOnDemand()
{
    QSqlQuery fill(raw());
    QVERIFY(raw().transaction());
    // Adds 95 rows in one transaction, giving 101 with the six seeds.
    for (int i = 0; i < 95; ++i)
        QVERIFY(fill.exec(QStringLiteral("INSERT INTO Positionen (Auftrag, Artikel, Menge) VALUES (9, 'X%1', %1)").arg(i)));
    QVERIFY(raw().commit());
    auto q = query(QStringLiteral("SELECT * FROM Positionen ORDER BY PosNr"));
    // With blocks of 10, Open reads only part of the result.
    q->SetFetchOnDemand(true);
    q->FetchBlockSize = 10;
    q->Open();
    QVERIFY(!q->AllFetched());
    int rows = 0;
    // Walking to Eof fetches the remaining blocks.
    for (q->First(); !q->Eof(); q->Next())
        ++rows;
    QCOMPARE(rows, 101);
    QVERIFY(q->AllFetched());
    q->Close();
    q->Open();
    // RowValue takes a 0-based row and column: row 50, column PosNr, holds 51, and reading it does
    // not fetch every block.
    QCOMPARE(q->RowValue(50, 0).toInt(), 51);
    QVERIFY(!q->AllFetched());
    QCOMPARE(q->RecordCount(), 101);
}

void TstDatasetSqlite::helpers()
{
    TQemQuery q;
    q.SetConnection(conn.get());
    // AbfrageOeffnen sets the statement, opens the query and returns true.
    QVERIFY(AbfrageOeffnen(q, QStringLiteral("SELECT * FROM Land")));
    QCOMPARE(q.RecordCount(), 2);
    // On failure it returns false instead of throwing and leaves the query closed.
    QVERIFY(!AbfrageOeffnen(q, QStringLiteral("SELECT * FROM Gibtsnicht")));
    QVERIFY(!q.Active());
    QVERIFY(AbfrageOeffnen(q, QStringLiteral("SELECT * FROM Land")));
    QVERIFY(BearbeitenStarten(q));
    QCOMPARE(q.State(), dsEdit);
    // Calling it again while already in edit state still returns true.
    QVERIFY(BearbeitenStarten(q));
    q.Cancel();
    q.Close();
    QVERIFY(BearbeitenStarten(q));  // nothing to start on a closed dataset
    QCOMPARE(q.State(), dsInactive);
}

QTEST_GUILESS_MAIN(TstDatasetSqlite)
#include "tst_dataset_sqlite.moc"
