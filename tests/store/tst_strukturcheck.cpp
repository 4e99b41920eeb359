/*
 * Tests StrukturCheck, which compares the database tables in DateVDaten with the SQL templates in
 * DateVdb. It converts tables whose structure differs, fills empty tables with start data, and
 * compares the SHOP_DBV values of the two version.xxl files to decide whether any of this is due.
 * Most tests set up a program directory, often fill the journal through journalMitLuecken, edit a
 * template and raise the template version through vorlageAendern, then run Check_Version and look
 * at the result over a Db connection of their own. They check the feedback messages, that rows,
 * keys and the key counter are kept, and that a failed or killed conversion leaves the old table
 * with every row.
 */
#include "recordingfeedback.h"
#include "store/failpoint.h"
#include "store/strukturcheck.h"
#include "store/tabellendefinition.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Check_Version sends this notice before it converts anything; \r separates its lines.
const QString KonvertText = QStringLiteral(
    "WICHTIG: Die Datenbanken müssen konvertiert werden!\rBitte veranlassen Sie alle Netzwerkteilnehmer das Programm zu\r"
    "verlassen bzw. nicht zu Starten bis die Konvertierung beendet ist!");

// Creates the parent directories, then replaces the file's content with the raw bytes.
void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

// A missing or unreadable file reads as an empty array.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A connection of the test's own to a database file, removed with the object.
class Db {
public:
    // The static counter gives every instance its own connection name, so several Db objects can
    // be open at the same time.
    explicit Db(const QString& datei) : name_(QStringLiteral("tst_%1").arg(++zaehler()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(datei);
        db.open();
    }
    ~Db()
    {
        // Passing false keeps database() from opening the connection again just to close it.
        // Copies returned by db() must be gone before removeDatabase.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    void exec(const QString& sql) const
    {
        QSqlQuery q(db());
        // A failing statement fails the test with the driver's error and the SQL text; QFAIL
        // returns from this helper only.
        if (!q.exec(sql))
            QFAIL(qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
    }
    QVariant wert(const QString& sql) const
    {
        QSqlQuery q(db());
        // Gives the first column of the first row, or an invalid QVariant when the query fails or
        // returns no row.
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // All rows as text, one line per row, in key order.
    QStringList zeilen(const QString& tabelle, const QStringList& felder) const
    {
        QStringList ergebnis;
        QSqlQuery q(db());
        // Rows come in rowid order, and NULL is printed as <null> so that it differs from an empty
        // text.
        q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(felder.join(QLatin1Char(',')), tabelle));
        while (q.next()) {
            QStringList werte;
            for (int i = 0; i < felder.size(); ++i)
                werte.append(q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            ergebnis.append(werte.join(QLatin1Char('|')));
        }
        return ergebnis;
    }

private:
    static int& zaehler()
    {
        static int n = 0;
        return n;
    }
    QString name_;
};

// The journal columns compared before and after a conversion. Added columns such as Notiz are not
// among them, so rows still compare equal after a column is added.
const QStringList JournalFelder{QStringLiteral("BuchNr"),       QStringLiteral("Buchungsnummer"), QStringLiteral("Datum"),
                                QStringLiteral("Soll"),         QStringLiteral("Haben"),          QStringLiteral("Buchungstext"),
                                QStringLiteral("Brutto"),       QStringLiteral("Netto"),          QStringLiteral("USTBetrag"),
                                QStringLiteral("Export"),       QStringLiteral("Auftrag"),        QStringLiteral("ValutaDatum")};

}  // namespace

class TstStrukturCheck : public QObject {
    Q_OBJECT

    QString datenbank(const testsupport::TempProgramDir& dir) const
    {
        // The single SQLite file in the data directory holds every table.
        return dir.filePath(QStringLiteral("DateVDaten/DateV.sqlite"));
    }

    // Installs, then fills the journal with bookings 1..10 and deletes 3, 4, 7 and the last
    // two, so that the journal has gaps and a counter above its largest key.
    void journalMitLuecken(const testsupport::TempProgramDir& dir)
    {
        // Creates the tables first, so that Buchungen exists.
        StrukturCheck(dir.path(), nullptr).Check_Version();
        Db d(datenbank(dir));
        for (int i = 1; i <= 10; ++i) {
            // Row i gets Buchungsnummer 100 + i, day i zero-padded, Brutto 119 + i, Netto 100 + i,
            // Export i % 2 and Auftrag i, except -5 for row 5. Its text holds a comma, quotes and
            // '='.
            d.exec(QStringLiteral("INSERT INTO Buchungen (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto,"
                                  " USTBetrag, Export, Auftrag, ValutaDatum) VALUES (%1, '2024-03-%2', 10000, 8400,"
                                  " 'Rechnung %1 Müller, \"A=B\"', %3, %4, %5, %6, %7, NULL)")
                       .arg(100 + i).arg(i, 2, 10, QLatin1Char('0'))
                       .arg(119.0 + i).arg(100.0 + i).arg(19.0).arg(i % 2).arg(i == 5 ? -5 : i));
        }
        // Keys 1, 2, 5, 6 and 8 remain, while the key counter stays at 10.
        d.exec(QStringLiteral("DELETE FROM Buchungen WHERE BuchNr IN (3, 4, 7, 9, 10)"));
    }

    // The shipped version.xxl, and one of the next version.
    static QByteArray geliefert() { return lesen(testsupport::sourceDir() + QStringLiteral("/resources/DateVdb/version.xxl")); }
    // Version text one above the shipped template version, so a check treats the templates as an
    // update.
    static QByteArray naechste()
    {
        const double v = StrukturCheck::VersionLesen(testsupport::sourceDir() + QStringLiteral("/resources/DateVdb/version.xxl"));
        return "SHOP_DBV=" + QByteArray::number(v + 1) + "\r\n";
    }

    // The journal template changed; version: the templates' version afterwards (default: the next).
    void vorlageAendern(const testsupport::TempProgramDir& dir, const QString& alt, const QString& neu,
                        QByteArray version = {})
    {
        // QVERIFY reports an edit whose old text is no longer in the template, so the test fails
        // instead of changing nothing.
        const QString pfad = dir.filePath(QStringLiteral("DateVdb/Buchungen.sql"));
        QString ddl = QString::fromUtf8(lesen(pfad));
        QVERIFY(ddl.contains(alt));
        schreiben(pfad, ddl.replace(alt, neu).toUtf8());
        // An empty version argument writes naechste(), so the edit counts as an update.
        schreiben(dir.filePath(QStringLiteral("DateVdb/version.xxl")), version.isEmpty() ? naechste() : version);
    }

private slots:
    void firstInstallationCreatesTablesAndFillsStartData()
    {
        testsupport::TempProgramDir dir;
        RecordingFeedback fb;
        StrukturCheck check(dir.path(), &fb);
        // On an empty data directory, Check_Version succeeds and does not ask the program to end.
        QVERIFY(check.Check_Version());
        QVERIFY(!check.EndeAngefordert());
        // Even a first installation sends the conversion notice, exactly once.
        QCOMPARE(fb.messages, QStringList{KonvertText});
        // The data directory's version file ends up identical to the template's.
        QCOMPARE(lesen(dir.filePath(QStringLiteral("DateVDaten/version.xxl"))),
                 lesen(dir.filePath(QStringLiteral("DateVdb/version.xxl"))));

        Db d(datenbank(dir));
        // Exactly these four tables exist, leaving out the sqlite internal ones.
        QCOMPARE(d.wert(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master"
                                       " WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name)")).toString(),
                 QStringLiteral("Buchungen,KoTrans,MWSTEIN,Rueckschreibung"));
        // MWSTEIN receives its 8 start rows, and the journal starts empty.
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM MWSTEIN")).toInt(), 8);
        QCOMPARE(d.wert(QStringLiteral("SELECT MWSTKONTOV FROM mwstein WHERE MWSTSATZ=1")).toInt(), 1776);
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 0);

        // Built from the templates, the tables equal them; the next start finds all current.
        for (const QString& t : {QStringLiteral("Buchungen"), QStringLiteral("MWSTEIN"), QStringLiteral("KoTrans")})
            QVERIFY2(check.Struktur_Check(dir.filePath(QStringLiteral("DateVdb/") + t),
                                          dir.filePath(QStringLiteral("DateVDaten/") + t)), qPrintable(t));
        // A second StrukturCheck finds everything current and sends no message.
        RecordingFeedback zweiter;
        StrukturCheck erneut(dir.path(), &zweiter);
        QVERIFY(erneut.Check());
        QVERIFY(zweiter.messages.isEmpty());
    }

    void gainedFieldKeepsRowsKeysAndCounter()
    {
        testsupport::TempProgramDir dir;
        journalMitLuecken(dir);
        QStringList vorher;
        {
            Db d(datenbank(dir));
            vorher = d.zeilen(QStringLiteral("Buchungen"), JournalFelder);
        }
        QCOMPARE(vorher.size(), 5);
        // Adds a Notiz column after ValutaDatum and raises the template version.
        vorlageAendern(dir, QStringLiteral("  ValutaDatum DATE\n"), QStringLiteral("  ValutaDatum DATE,\n  Notiz VARCHAR(40)\n"));

        RecordingFeedback fb;
        StrukturCheck check(dir.path(), &fb);
        QVERIFY(check.Check_Version());
        // The conversion is announced once, before it starts.
        QCOMPARE(fb.messages, QStringList{KonvertText});

        Db d(datenbank(dir));
        // Every row keeps its values in the compared columns.
        QCOMPARE(d.zeilen(QStringLiteral("Buchungen"), JournalFelder), vorher);
        // The keys keep their gaps and are not renumbered.
        QCOMPARE(d.wert(QStringLiteral("SELECT group_concat(BuchNr) FROM Buchungen")).toString(), QStringLiteral("1,2,5,6,8"));
        // The added column is NULL in every old row.
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Notiz IS NULL")).toInt(), 5);
        // The three indexes of the template exist on the converted table.
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND tbl_name='Buchungen'"
                                       " AND name IN ('IX_Datum','IX_Vorgang','IX_Buchungsnummer')")).toInt(), 3);
        // No object with the NEW_ prefix is left over from the conversion.
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'NEW_%'")).toInt(), 0);
        d.exec(QStringLiteral("INSERT INTO Buchungen (Buchungsnummer) VALUES (999)"));
        // The key counter survives the conversion: the next key is 11, above the deleted 9 and 10,
        // and not 9 after the largest remaining key 8.
        QCOMPARE(d.wert(QStringLiteral("SELECT MAX(BuchNr) FROM Buchungen")).toInt(), 11);
        // The converted table now equals the changed template.
        QVERIFY(check.Struktur_Check(dir.filePath(QStringLiteral("DateVdb/Buchungen")),
                                     dir.filePath(QStringLiteral("DateVDaten/Buchungen"))));
    }

    void renamedFieldStartsEmpty()
    {
        testsupport::TempProgramDir dir;
        journalMitLuecken(dir);
        // A renamed column counts as a new one: its data is not carried over, so Text is NULL in
        // all 5 rows.
        vorlageAendern(dir, QStringLiteral("  Buchungstext VARCHAR(80),"), QStringLiteral("  Text VARCHAR(80),"));
        QVERIFY(StrukturCheck(dir.path(), nullptr).Check_Version());
        Db d(datenbank(dir));
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Text IS NULL AND Soll=10000")).toInt(), 5);
        // The other columns keep their values: Brutto 119 + i for the kept rows 1, 2, 5, 6 and 8
        // gives 120 to 127.
        QCOMPARE(d.wert(QStringLiteral("SELECT group_concat(Brutto) FROM Buchungen")).toString(),
                 QStringLiteral("120.0,121.0,124.0,125.0,127.0"));
    }

    void equalVersionsTouchNothing()
    {
        testsupport::TempProgramDir dir;
        journalMitLuecken(dir);
        // The template changes, but its version stays the shipped one, equal to the data version.
        vorlageAendern(dir, QStringLiteral("  ValutaDatum DATE\n"), QStringLiteral("  ValutaDatum DATE,\n  Notiz TEXT\n"),
                       geliefert());
        RecordingFeedback fb;
        StrukturCheck check(dir.path(), &fb);
        QVERIFY(check.Check_Version());
        // With equal versions nothing is announced and nothing is converted, so Notiz is missing.
        QVERIFY(fb.messages.isEmpty());
        Db d(datenbank(dir));
        QVERIFY(!d.db().record(QStringLiteral("Buchungen")).contains(QStringLiteral("Notiz")));
    }

    void versionFiles_data()
    {
        QTest::addColumn<QByteArray>("vorlage");   // null: file missing
        QTest::addColumn<QByteArray>("daten");     // null: file missing
        QTest::addColumn<bool>("aktuell");
        QTest::addColumn<bool>("ende");
        QTest::addColumn<QString>("meldung");

        const QString neuInstallieren = QStringLiteral(
            "WICHTIG: Bitte installieren Sie das Produkt nochmals!\rDamit die neue Version komplett übernommen werden kann!");
        const QString neuer = QStringLiteral(
            "Die Datenbank im gewählten Datenverzeichnis ist in\reiner neueren Version als die Version auf diesem "
            "Arbeitsplatz!\r\rInstallieren Sie das Update auch auf diesen Arbeitsplatz!");
        // Without a template version, Check reports current, so nothing is converted, but asks to
        // end with the reinstall message.
        QTest::newRow("template version missing") << QByteArray() << QByteArray("SHOP_DBV=1") << true << true << neuInstallieren;
        // Without a data version, the run counts as a first installation: not current, no end and
        // no message.
        QTest::newRow("first installation") << QByteArray("SHOP_DBV=1") << QByteArray() << false << false << QString();
        // Comma and point both serve as the decimal separator, so "1,5" equals "1.5".
        QTest::newRow("equal") << QByteArray("SHOP_DBV=1,5") << QByteArray("SHOP_DBV=1.5") << true << false << QString();
        QTest::newRow("update") << QByteArray("SHOP_DBV=2") << QByteArray("SHOP_DBV=1") << false << false << QString();
        // A database newer than the templates ends the program with a message.
        QTest::newRow("database newer") << QByteArray("SHOP_DBV=1") << QByteArray("SHOP_DBV=2") << true << true << neuer;
        // A template file without SHOP_DBV is treated as older than database version 1.
        QTest::newRow("template without SHOP_DBV") << QByteArray("garbage\nX=1") << QByteArray("SHOP_DBV=1") << true
                                                   << true << neuer;
        // An empty lower case shop_dbv in the data file counts as outdated, which gives an update,
        // not an error.
        QTest::newRow("database without SHOP_DBV") << QByteArray("SHOP_DBV=1") << QByteArray("[x]\n==\nshop_dbv=\n")
                                                   << false << false << QString();
        // When neither file yields a version, both count as equal and nothing happens.
        QTest::newRow("neither has SHOP_DBV") << QByteArray("") << QByteArray("\xff\xfe") << true << false << QString();
    }

    void versionFiles()
    {
        QFETCH(QByteArray, vorlage);
        QFETCH(QByteArray, daten);
        QFETCH(bool, aktuell);
        QFETCH(bool, ende);
        QFETCH(QString, meldung);
        testsupport::TempProgramDir dir;
        // The shipped template version file is removed first, so a null row value really means a
        // missing file.
        QFile::remove(dir.filePath(QStringLiteral("DateVdb/version.xxl")));
        if (!vorlage.isNull())
            schreiben(dir.filePath(QStringLiteral("DateVdb/version.xxl")), vorlage);
        if (!daten.isNull())
            schreiben(dir.filePath(QStringLiteral("DateVDaten/version.xxl")), daten);
        RecordingFeedback fb;
        StrukturCheck check(dir.path(), &fb);
        // Check only reports whether the database is current; EndeAngefordert tells whether the
        // program has to stop.
        QCOMPARE(check.Check(), aktuell);
        QCOMPARE(check.EndeAngefordert(), ende);
        QCOMPARE(fb.messages, meldung.isEmpty() ? QStringList() : QStringList{meldung});
        if (ende) {
            // Nothing is converted when the program is to end.
            QVERIFY(check.Check_Version());
            // Check_Version still returns true, and no database file is created.
            QVERIFY(!QFile::exists(datenbank(dir)));
        }
    }

    // A booking that cannot enter the new structure must not be lost: the table keeps its old
    // structure and every row, the run is reported, and the next start tries again.
    void rowThatCannotBeCopiedKeepsOldTable_data()
    {
        QTest::addColumn<QString>("vorbereitung");
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("neu");
        // Text in a column whose template type becomes DOUBLE cannot enter the new structure.
        QTest::newRow("text in a field that became a number")
            << QStringLiteral("UPDATE Buchungen SET Buchungstext='kein Betrag' WHERE BuchNr=5")
            << QStringLiteral("  Buchungstext VARCHAR(80),") << QStringLiteral("  Buchungstext DOUBLE,");
        // A NULL in a column that becomes NOT NULL cannot be copied either; the added Notiz column
        // makes the structure differ in any case.
        QTest::newRow("empty field that became required")
            << QStringLiteral("UPDATE Buchungen SET Haben=NULL WHERE BuchNr=6")
            << QStringLiteral("  Haben INTEGER,") << QStringLiteral("  Haben INTEGER NOT NULL,\n  Notiz TEXT,");
    }

    void rowThatCannotBeCopiedKeepsOldTable()
    {
        QFETCH(QString, vorbereitung);
        QFETCH(QString, alt);
        QFETCH(QString, neu);
        testsupport::TempProgramDir dir;
        journalMitLuecken(dir);
        QStringList vorher;
        QString struktur;
        {
            Db d(datenbank(dir));
            // The row is made unfit before the change, and the rows and the table's CREATE text
            // are recorded for the comparison afterwards.
            d.exec(vorbereitung);
            vorher = d.zeilen(QStringLiteral("Buchungen"), JournalFelder);
            struktur = d.wert(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='Buchungen'")).toString();
        }
        vorlageAendern(dir, alt, neu);
        // Another table changes too: it is converted all the same.
        const QString kotrans = dir.filePath(QStringLiteral("DateVdb/KoTrans.sql"));
        // KoTrans gains a column as well, to show that one failed table does not stop the others.
        schreiben(kotrans, lesen(kotrans).replace("Bemerkung TEXT", "Bemerkung TEXT,\n  Gueltig DATE"));

        RecordingFeedback fb;
        StrukturCheck check(dir.path(), &fb);
        // Check_Version reports the failure through its result.
        QVERIFY(!check.Check_Version());
        // The messages come in this order: the conversion notice, the table's error, then the
        // general conversion error.
        QCOMPARE(fb.messages, (QStringList{KonvertText, QStringLiteral("Es ist ein Fehler bei Datenbank: Buchungen aufgetreten!"),
                                           QStringLiteral("WICHTIG es ist ein Fehler bei der Datenkonvertierung aufgetreten!")}));
        // FehlerTabellen names only the table that failed.
        QCOMPARE(check.FehlerTabellen(), QStringList{QStringLiteral("Buchungen")});
        // Details of the failure reach the feedback as lines.
        QVERIFY(!fb.lines.isEmpty());

        Db d(datenbank(dir));
        // Buchungen keeps every row and its old CREATE text.
        QCOMPARE(d.zeilen(QStringLiteral("Buchungen"), JournalFelder), vorher);
        QCOMPARE(d.wert(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='Buchungen'")).toString(), struktur);
        // KoTrans was converted despite the failure in Buchungen.
        QVERIFY(d.db().record(QStringLiteral("KoTrans")).contains(QStringLiteral("Gueltig")));
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'NEW_%'")).toInt(), 0);
        // The data version stays at the shipped value below the raised template version, so the
        // next start sees an update and tries again.
        QCOMPARE(lesen(dir.filePath(QStringLiteral("DateVDaten/version.xxl"))), geliefert());
    }

    void unreadableTemplateAsksForReinstallation()
    {
        testsupport::TempProgramDir dir;
        journalMitLuecken(dir);
        // The template breaks off after its first column, so no table can be created from it.
        schreiben(dir.filePath(QStringLiteral("DateVdb/Buchungen.sql")), "CREATE TABLE Buchungen (BuchNr INTEGER PRIMARY KEY,");
        schreiben(dir.filePath(QStringLiteral("DateVdb/version.xxl")), naechste());
        RecordingFeedback fb;
        StrukturCheck check(dir.path(), &fb);
        // Conversion fails, and the program is asked to end with the reinstall message.
        QVERIFY(!check.Check_Version());
        QVERIFY(check.EndeAngefordert());
        QVERIFY(fb.messages.contains(QStringLiteral(
            "WICHTIG: Bitte installieren Sie das Produkt nochmals!\rDamit die neue Version komplett übernommen werden kann!")));
        // The template version file is kept in place.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("DateVdb/version.xxl"))));
        Db d(datenbank(dir));
        // The journal keeps its five rows.
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 5);
    }

    void rebuildAllWithoutDatabaseVersion()
    {
        testsupport::TempProgramDir dir;
        journalMitLuecken(dir);
        // Without a data version, every table is rebuilt from its template.
        QFile::remove(dir.filePath(QStringLiteral("DateVDaten/version.xxl")));
        QVERIFY(StrukturCheck(dir.path(), nullptr).Check_Version());
        Db d(datenbank(dir));
        // The rebuilt journal keeps the same keys with their gaps.
        QCOMPARE(d.wert(QStringLiteral("SELECT group_concat(BuchNr) FROM Buchungen")).toString(), QStringLiteral("1,2,5,6,8"));
        // sqlite_sequence keeps 10, the counter of the old table, not the largest remaining key 8.
        QCOMPARE(d.wert(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='Buchungen'")).toInt(), 10);
        // Start data is not added twice: MWSTEIN still holds 8 rows.
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM MWSTEIN")).toInt(), 8);
    }

    // A journal deleted or emptied behind the program's back, its version file left in place: the
    // next start builds it anew with its first rows.
    void lostJournalRebuilt_data()
    {
        QTest::addColumn<bool>("geloescht");
        QTest::newRow("file deleted") << true;
        QTest::newRow("file emptied") << false;
    }
    void lostJournalRebuilt()
    {
        QFETCH(bool, geloescht);
        testsupport::TempProgramDir dir;
        QVERIFY(StrukturCheck(dir.path(), nullptr).Check_Version());
        QFile datei(datenbank(dir));
        // Either removes the database file or truncates it to zero bytes.
        QVERIFY(geloescht ? datei.remove() : datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.close();
        // The version file still says current, yet the missing tables are built anew and MWSTEIN
        // gets its start rows.
        QVERIFY(StrukturCheck(dir.path(), nullptr).Check_Version());
        Db d(datenbank(dir));
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM MWSTEIN")).toInt(), 8);
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM Buchungen")).toInt(), 0);
    }

    // A first start that ends after the tables were created, before they received their first
    // rows: the next start fills them (the version was not yet recorded).
    void startKilledBeforeStartData()
    {
#ifndef FIBU_FAILPOINTS
        QSKIP("ohne FIBU_FAILPOINTS gebaut");
#else
        testsupport::TempProgramDir dir;
        {
            // Scharf arms the named failpoint for this block, and reaching it throws
            // failpoint::Ausgeloest out of Check_Version.
            failpoint::Scharf punkt("struktur.nach-konvert");
            QVERIFY_THROWS_EXCEPTION(failpoint::Ausgeloest, StrukturCheck(dir.path(), nullptr).Check_Version());
        }
        // The throw came before the version was recorded.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("DateVDaten/version.xxl"))));
        // The next start fills the start data and only then writes the version file.
        QVERIFY(StrukturCheck(dir.path(), nullptr).Check_Version());
        Db d(datenbank(dir));
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM MWSTEIN")).toInt(), 8);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("DateVDaten/version.xxl"))));
#endif
    }

    void startDataFillsOnlyEmptyTables()
    {
        testsupport::TempProgramDir dir;
        StrukturCheck(dir.path(), nullptr).Check_Version();
        {
            Db d(datenbank(dir));
            // One row is left and changed, so a refill would show as 8 rows or as the value 1776.
            d.exec(QStringLiteral("DELETE FROM MWSTEIN WHERE MWSTSATZ <> 1"));
            d.exec(QStringLiteral("UPDATE MWSTEIN SET MWSTKONTOV=1777"));
        }
        StrukturCheck check(dir.path(), nullptr);
        // ErstInsatll succeeds but leaves a table that has rows untouched.
        QVERIFY(check.ErstInsatll());
        {
            Db d(datenbank(dir));
            QCOMPARE(d.wert(QStringLiteral("SELECT group_concat(MWSTSATZ || ':' || MWSTKONTOV) FROM MWSTEIN")).toString(),
                     QStringLiteral("1:1777"));
            d.exec(QStringLiteral("DELETE FROM MWSTEIN"));
        }
        // Once the table is empty, the same object fills it again with 8 rows.
        QVERIFY(check.ErstInsatll());
        Db d(datenbank(dir));
        QCOMPARE(d.wert(QStringLiteral("SELECT COUNT(*) FROM MWSTEIN")).toInt(), 8);
    }

    // Field and index definitions that make a table differ from its template, and those that do not.
    void structureComparison_data()
    {
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<bool>("gleich");
        // Every row below compares a variant of this table definition with the unchanged template.
        const QString basis = QStringLiteral("CREATE TABLE T (Nr INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(40), Wert DOUBLE);"
                                             "CREATE INDEX IX_Name ON T (Name);");
        QTest::newRow("same") << basis << basis << true;
        // Index names do not count.
        QTest::newRow("index name only") << basis << QString(basis).replace(QStringLiteral("IX_Name"), QStringLiteral("X1")) << true;
        // The NOT NULL flag does not count.
        QTest::newRow("required flag only") << basis << QString(basis).replace(QStringLiteral("Wert DOUBLE"), QStringLiteral("Wert DOUBLE NOT NULL")) << true;
        // The width of a text column counts.
        QTest::newRow("text width") << basis << QString(basis).replace(QStringLiteral("VARCHAR(40)"), QStringLiteral("VARCHAR(60)")) << false;
        QTest::newRow("field type") << basis << QString(basis).replace(QStringLiteral("Wert DOUBLE"), QStringLiteral("Wert INTEGER")) << false;
        // Column names are compared case-sensitively.
        QTest::newRow("field name case") << basis << QString(basis).replace(QStringLiteral("Wert DOUBLE"), QStringLiteral("WERT DOUBLE")) << false;
        // The order of the columns counts.
        QTest::newRow("field order") << basis << QStringLiteral("CREATE TABLE T (Nr INTEGER PRIMARY KEY AUTOINCREMENT, Wert DOUBLE, Name VARCHAR(40));"
                                                               "CREATE INDEX IX_Name ON T (Name);") << false;
        QTest::newRow("extra field") << basis << QString(basis).replace(QStringLiteral("Wert DOUBLE"), QStringLiteral("Wert DOUBLE, X TEXT")) << false;
        // AUTOINCREMENT on the key counts.
        QTest::newRow("no autoincrement") << basis << QString(basis).replace(QStringLiteral(" AUTOINCREMENT"), QString()) << false;
        QTest::newRow("index missing") << basis << QString(basis).remove(QStringLiteral("CREATE INDEX IX_Name ON T (Name);")) << false;
        // The columns of an index, its uniqueness and its sort direction count.
        QTest::newRow("index fields") << basis << QString(basis).replace(QStringLiteral("T (Name)"), QStringLiteral("T (Name, Wert)")) << false;
        QTest::newRow("index unique") << basis << QString(basis).replace(QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE UNIQUE INDEX")) << false;
        QTest::newRow("index descending") << basis << QString(basis).replace(QStringLiteral("T (Name)"), QStringLiteral("T (Name DESC)")) << false;
        // An empty table text creates nothing, so the table is missing.
        QTest::newRow("table missing") << basis << QString() << false;
    }

    void structureComparison()
    {
        QFETCH(QString, vorlage);
        QFETCH(QString, tabelle);
        QFETCH(bool, gleich);
        QTemporaryDir dir;
        // The template is written as V/T.sql and the table into D/DateV.sqlite, matching the paths
        // V/T and D/T passed below.
        schreiben(dir.filePath(QStringLiteral("V/T.sql")), vorlage.toUtf8());
        QDir().mkpath(dir.filePath(QStringLiteral("D")));
        {
            Db d(dir.filePath(QStringLiteral("D/DateV.sqlite")));
            // SqlAnweisungen gives the text as single statements, since exec runs one statement at
            // a time.
            for (const QString& sql : SqlAnweisungen(tabelle))
                d.exec(sql);
        }
        StrukturCheck check(dir.path(), nullptr);
        QCOMPARE(check.Struktur_Check(dir.filePath(QStringLiteral("V/T")), dir.filePath(QStringLiteral("D/T"))), gleich);
        // A table created from the template equals it, whatever the differences were.
        QVERIFY(check.StrukturKopieren(dir.filePath(QStringLiteral("V/T")), dir.filePath(QStringLiteral("D/NEU"))));
        QVERIFY(check.Tab_Move(dir.filePath(QStringLiteral("D/NEU")), dir.filePath(QStringLiteral("D/T"))));
        QVERIFY(check.Struktur_Check(dir.filePath(QStringLiteral("V/T")), dir.filePath(QStringLiteral("D/T"))));
    }

#ifdef Q_OS_UNIX
    // A start killed while a table is converted leaves it readable with all its rows; the
    // next start converts it.
    void killedDuringConversionLosesNothing()
    {
        testsupport::TempProgramDir dir;
        journalMitLuecken(dir);
        QStringList vorher;
        {
            Db d(datenbank(dir));
            vorher = d.zeilen(QStringLiteral("Buchungen"), JournalFelder);
        }
        vorlageAendern(dir, QStringLiteral("  ValutaDatum DATE\n"), QStringLiteral("  ValutaDatum DATE,\n  Notiz TEXT\n"));
        // Only the child runs the conversion and gets killed; the parent waits and then inspects
        // the file.
        const pid_t kind = fork();
        if (kind == 0) {
            RecordingFeedback fb;
            // Killed right after the rows were copied into the new table.
            fb.onStatus = [](const QString& text) {
                // The first status text containing " von " raises SIGKILL in the child.
                if (text.contains(QStringLiteral(" von ")))
                    raise(SIGKILL);
            };
            StrukturCheck(dir.path(), &fb).Check_Version();
            // Reached only if no such status text came; _exit skips the destructors and exit
            // handlers of the forked copy.
            _exit(0);
        }
        int status = 0;
        waitpid(kind, &status, 0);
        // Killed where intended, not ended by a sanitizer or an assertion.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        {
            Db d(datenbank(dir));
            // The old table is still in place, with every row and without Notiz.
            QCOMPARE(d.zeilen(QStringLiteral("Buchungen"), JournalFelder), vorher);
            QVERIFY(!d.db().record(QStringLiteral("Buchungen")).contains(QStringLiteral("Notiz")));
        }
        // The next start completes the conversion and keeps every row.
        QVERIFY(StrukturCheck(dir.path(), nullptr).Check_Version());
        Db d(datenbank(dir));
        QCOMPARE(d.zeilen(QStringLiteral("Buchungen"), JournalFelder), vorher);
        QVERIFY(d.db().record(QStringLiteral("Buchungen")).contains(QStringLiteral("Notiz")));
    }
#endif
};

QTEST_GUILESS_MAIN(TstStrukturCheck)
#include "tst_strukturcheck.moc"
