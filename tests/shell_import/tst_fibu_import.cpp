// build/bin/fibu -IN against a demo merchandise database whose documents lie in the last 30
// days, started without any display as a scheduled task would: the bookings reach the local
// journal and the documents are flagged, exactly as the import engine run in this process books
// the same data, on SQLite and on MariaDB; a run that cannot import ends with a non-zero status.

#include "fibuprogramm.h"

#include "demodata/demodaten.h"
#include "demodata/wawischema.h"
#include "import/kassenbucheinstellungen.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using fibuprogramm::anzahl;
using fibuprogramm::Ergebnis;
using fibuprogramm::starten;
using fibuprogramm::verbindungEintragen;
using fibuprogramm::zeilenText;

namespace {

// The demo merchandise database beside the program, entered as the product's connection.
void einrichten(const testsupport::TempProgramDir& programm, const QString& wawiDatei, bool mitGoBD)
{
    {
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
        w.setDatabaseName(programm.filePath(QStringLiteral("wawi.sqlite")));
        QVERIFY(w.open());
        QString fehler;
        QVERIFY2(WawiSchema::create(w, {}, &fehler), qPrintable(fehler));
        QVERIFY2(DemoDaten::fill(w, {}, &fehler), qPrintable(fehler));
        if (!mitGoBD)
            QVERIFY(QSqlQuery(w).exec(QStringLiteral("DROP TABLE Monate")));
        w.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo"));
    verbindungEintragen(WawiSchema::sqliteConnectionString(wawiDatei));
}

}  // namespace

class TstFibuImport : public QObject {
    Q_OBJECT
private slots:
    void importsTheLastThirtyDays();
    void booksAsTheEngineBooks_data();
    void booksAsTheEngineBooks();
    void failedImportEndsNonZero_data();
    void failedImportEndsNonZero();
    void cashBook_data();
    void cashBook();
};

void TstFibuImport::importsTheLastThirtyDays()
{
    testsupport::TempProgramDir programm;
    const QString wawi = programm.filePath(QStringLiteral("wawi.sqlite"));
    einrichten(programm, wawi, true);
    if (QTest::currentTestFailed())
        return;

    const Ergebnis e = starten(programm, {QStringLiteral("-IN")});
    QVERIFY2(e.beendet, "the unattended import did not end by itself");
    QVERIFY2(e.status == 0, qPrintable(QStringLiteral("status %1\n").arg(e.status) + e.ausgabe));

    const QString journal = programm.filePath(QStringLiteral("DateVDaten/DateV.sqlite"));
    const int buchungen = anzahl(journal, QStringLiteral("SELECT COUNT(*) FROM Buchungen"));
    QVERIFY2(buchungen > 0, qPrintable(e.ausgabe));
    QCOMPARE(anzahl(journal, QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Mandant <> 1 OR PrgNr <> 3")), 0);
    QCOMPARE(anzahl(journal, QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Datum < date('now', '-31 days')")), 0);
    QVERIFY(anzahl(wawi, QStringLiteral("SELECT COUNT(*) FROM Auftrag WHERE Fibu_Forderung = 1")) > 0);

    // A second run finds everything posted: no document is posted twice.
    const Ergebnis zweiter = starten(programm, {QStringLiteral("-in")});
    QCOMPARE(zweiter.status, 0);
    QCOMPARE(anzahl(journal, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), buchungen);
}

void TstFibuImport::booksAsTheEngineBooks_data()
{
    QTest::addColumn<bool>("mariaDb");
    QTest::newRow("SQLite") << false;
    QTest::newRow("MariaDB") << true;
}

// The unattended start books the demo data of the last 30 days exactly as the import engine does
// with the stored options and the client's settings: every field of every journal row, the
// transfer flags and FibuBuchung1 of the documents, the personal accounts of the addresses; and
// a second start posts nothing.
void TstFibuImport::booksAsTheEngineBooks()
{
    using importwelt::Dialekt;
    QFETCH(bool, mariaDb);
    if (mariaDb && !testsupport::TestMariaDb::available())
        QSKIP("kein MariaDB-Testserver");

    testsupport::TempProgramDir programm;
    std::unique_ptr<testsupport::TestMariaDb> maria;
    QSqlDatabase wawi;
    if (mariaDb) {
        maria = std::make_unique<testsupport::TestMariaDb>(QStringLiteral("fibuin"));
        QVERIFY2(maria->isValid(), qPrintable(maria->errorText()));
        wawi = maria->raw();
    } else {
        wawi = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fibu_in_wawi"));
        wawi.setDatabaseName(programm.filePath(QStringLiteral("wawi.sqlite")));
        QVERIFY(wawi.open());
    }
    QString fehler;
    QVERIFY2(importwelt::demoAnlegen(wawi, &fehler), qPrintable(fehler));
    verbindungEintragen(mariaDb ? maria->connectionString()
                                : WawiSchema::sqliteConnectionString(wawi.databaseName()));
    if (QTest::currentTestFailed())
        return;

    const Ergebnis e = starten(programm, {QStringLiteral("-IN")});
    QVERIFY2(e.beendet, "the unattended import did not end by itself");
    QVERIFY2(e.status == 0, qPrintable(QStringLiteral("status %1\n").arg(e.status) + e.ausgabe));
    const QString journalDatei = programm.filePath(QStringLiteral("DateVDaten/DateV.sqlite"));
    QStringList journal;
    {
        QSqlDatabase j = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fibu_in_journal"));
        j.setDatabaseName(journalDatei);
        QVERIFY(j.open());
        journal = zeilenText(j, QStringLiteral("SELECT * FROM Buchungen ORDER BY BuchNr"));
        j.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fibu_in_journal"));
    const QString belegeSql = QStringLiteral("SELECT Auftrag, Fibu_Forderung, FibuBuchung1, Fibu_Verbindlichkeit FROM Auftrag ORDER BY Auftrag");
    const QString adressenSql = QStringLiteral("SELECT Adresse, FibuKontonummer FROM Adressen ORDER BY Adresse");
    const QStringList belege = zeilenText(wawi, belegeSql);
    const QStringList adressen = zeilenText(wawi, adressenSql);
    QVERIFY2(journal.size() > 20, qPrintable(e.ausgabe));
    QVERIFY(!belege.isEmpty() && !adressen.isEmpty());

    {
        // The engine on the same demo data, with the options nothing was stored for.
        importwelt::Welt welt(mariaDb ? Dialekt::MariaDB : Dialekt::SQLite);
        QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
        QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()));
        QSqlDatabase w = welt.wawi();
        const fibuimport::ImportModus modus = fibuimport::ImportModus::Erloese;
        fibuimport::ImportLauf lauf(welt.verbindung, welt.journal(), importwelt::demoKontext(modus),
                                    fibuimport::ImportOptionen{}, fibuimport::PersonenkontoOptionen{});
        const QDate heute = QDate::currentDate();
        lauf.setZeitraum(heute.addDays(-30), heute);
        lauf.setOhnePosMod(false);
        // Split numbers count from 0 as in the fresh program run.
        fibuimport::SplittZaehler splitt;
        lauf.setSplittZaehler(splitt);
        importwelt::Recorder fb;
        QCOMPARE(int(lauf.ausfuehren(fb)), int(fibuimport::ImportLauf::Ergebnis::Ausgefuehrt));
        QCOMPARE(journal, zeilenText(welt.journal(), QStringLiteral("SELECT * FROM Buchungen ORDER BY BuchNr")));
        QCOMPARE(belege, zeilenText(w, belegeSql));
        QCOMPARE(adressen, zeilenText(w, adressenSql));
    }

    // A second start finds everything posted.
    const Ergebnis zweiter = starten(programm, {QStringLiteral("-IN")});
    QCOMPARE(zweiter.status, 0);
    QCOMPARE(anzahl(journalDatei, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), journal.size());
    QCOMPARE(zeilenText(wawi, belegeSql), belege);
    wawi = QSqlDatabase();
    if (!mariaDb)
        QSqlDatabase::removeDatabase(QStringLiteral("fibu_in_wawi"));
}

void TstFibuImport::failedImportEndsNonZero_data()
{
    QTest::addColumn<bool>("mitGoBD");
    QTest::addColumn<QString>("verbindungsDatei");  // relative to the program directory
    QTest::addColumn<QString>("meldung");
    QTest::newRow("merchandise database without Monate") << false << "wawi.sqlite" << "GoBD";
    QTest::newRow("merchandise database unreachable") << true << "fehlt/wawi.sqlite" << "Warenwirtschaft";
}

void TstFibuImport::failedImportEndsNonZero()
{
    QFETCH(bool, mitGoBD);
    QFETCH(QString, verbindungsDatei);
    QFETCH(QString, meldung);
    testsupport::TempProgramDir programm;
    einrichten(programm, programm.filePath(verbindungsDatei), mitGoBD);
    if (QTest::currentTestFailed())
        return;
    const Ergebnis e = starten(programm, {QStringLiteral("-IN")});
    QVERIFY(e.beendet);
    QVERIFY2(e.status > 0, qPrintable(e.ausgabe));
    QVERIFY2(e.ausgabe.contains(meldung), qPrintable(e.ausgabe));
    const QString journal = programm.filePath(QStringLiteral("DateVDaten/DateV.sqlite"));
    QCOMPARE(anzahl(journal, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), 0);
}

void TstFibuImport::cashBook_data()
{
    QTest::addColumn<QString>("tabelle");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("stored table and account") << "Kassenbuch" << "1000" << 0 << QString();
    QTest::newRow("no table stored") << "" << "1000" << 1 << "keine Kassenbuchtabelle";
    QTest::newRow("cash account 0") << "Kassenbuch" << "0" << 1 << "kein Kassenkonto";
}

// fibu -KASSE books the stored cash-book table of the last 30 days into the stored cash account;
// without a table or with cash account 0 it books nothing and ends non-zero.
void TstFibuImport::cashBook()
{
    QFETCH(QString, tabelle);
    QFETCH(QString, konto);
    QFETCH(int, status);
    QFETCH(QString, meldung);
    testsupport::TempProgramDir programm;
    const QString wawi = programm.filePath(QStringLiteral("wawi.sqlite"));
    einrichten(programm, wawi, true);
    fibuimport::KassenbuchEinstellungen kasse;
    kasse.tabelle = tabelle;
    kasse.konto = konto;
    kasse.speichern();
    if (QTest::currentTestFailed())
        return;
    const QString belegeSql = QStringLiteral("SELECT COUNT(*) FROM Auftrag WHERE Fibu_Forderung = 1");
    const int belege = anzahl(wawi, belegeSql);

    const Ergebnis e = starten(programm, {QStringLiteral("-KASSE")});
    QVERIFY2(e.beendet, "the unattended cash-book import did not end by itself");
    QVERIFY2(e.status == status, qPrintable(QStringLiteral("status %1\n").arg(e.status) + e.ausgabe));
    QVERIFY2(e.ausgabe.contains(meldung), qPrintable(e.ausgabe));
    const QString journal = programm.filePath(QStringLiteral("DateVDaten/DateV.sqlite"));
    QCOMPARE(anzahl(journal, QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Auftrag < 0 AND Soll <> 1000 AND Haben <> 1000")), 0);
    QCOMPARE(anzahl(journal, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), status == 0 ? 9 : 0);
    QCOMPARE(anzahl(wawi, QStringLiteral("SELECT COUNT(*) FROM Kassenbuch WHERE Fibu = 1")), status == 0 ? 10 : 1);
    // Only the cash book: no document was touched.
    QCOMPARE(anzahl(wawi, belegeSql), belege);
}

QTEST_GUILESS_MAIN(TstFibuImport)
#include "tst_fibu_import.moc"
