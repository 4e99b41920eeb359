/*
 * Tests the settings store. It covers the paths derived from the program directory, saving and
 * loading the general settings through the ini file, and reading client settings from ini text. It
 * also covers registry values under a switchable key, and the local SQLite journal database,
 * including a file locked by another connection and a damaged one. Each slot works in a fresh
 * testsupport::TempProgramDir, and most call PfadeSetzen first, because einstellungen() returns
 * one shared object whose paths are derived from that directory and used by the other calls.
 */
#include "recordingfeedback.h"
#include "store/einstellungen.h"
#include "store/inidatei.h"
#include "store/lokaledatenbank.h"
#include "store/registry.h"
#include "store/strukturcheck.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Replaces the file's content with the raw bytes; when the open fails, QVERIFY records the failure
// and returns from this helper only.
void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

}  // namespace

class TstEinstellungen : public QObject {
    Q_OBJECT
private slots:
    // Runs before every slot. On Unix QDir::tempPath reads TMPDIR, so temporary directories of the
    // code under test land inside tmp_, which is removed together with the test object.
    void init() { qputenv("TMPDIR", tmp_.path().toLocal8Bit()); }

    void pathsFromProgramDirectory()
    {
        testsupport::TempProgramDir dir;
        PfadeSetzen();
        const Einstellungen& e = einstellungen();
        // Every path ends in a slash, and the data, template and start database paths sit directly
        // below the program directory.
        QCOMPARE(e.ProgrammPfad, dir.path() + QStringLiteral("/"));
        QCOMPARE(e.DatenPfad, dir.path() + QStringLiteral("/DateVDaten/"));
        QCOMPARE(e.VorlagenPfad, dir.path() + QStringLiteral("/DateVdb/"));
        QCOMPARE(e.StartdbPfad, dir.path() + QStringLiteral("/startdb/"));
        QVERIFY(e.TempPfad.endsWith(QStringLiteral("/QemDateV/")));
        QVERIFY(QDir(e.TempPfad).exists());
        // Even with an empty argument TempPfadAus yields a path ending in QemTEMP/QemDateV/.
        QVERIFY(TempPfadAus(QString()).endsWith(QStringLiteral("QemTEMP/QemDateV/")));
    }

    // Values with commas, "=", quotes and umlauts come back as they were written.
    void settingsRoundTrip()
    {
        testsupport::TempProgramDir dir;
        PfadeSetzen();
        Einstellungen& e = einstellungen();
        e.Komma1 = 4;
        e.Aktiv_Mandant = 17;
        e.DateV_Path = QStringLiteral("C:\\Export, \"neu\"");
        e.DateV_Filter = QStringLiteral("(Soll=1200) AND Text='Müller; Söhne'");
        e.DateV_nurNeue = false;
        e.ImportText = QStringLiteral("%K %N=äöüß");
        e.ExportText_ON = true;
        QVERIFY(EinstellungenSpeichern());
        // A copy is kept because Vorgaben resets the shared object to its defaults, and the
        // reloaded values are compared with what was written.
        const Einstellungen gespeichert = e;
        Vorgaben();
        // The defaults differ from the written values (Komma1 2, DateV_Path "A:"), so the loaded
        // values below cannot come from Vorgaben.
        QCOMPARE(e.Komma1, 2);
        QCOMPARE(e.DateV_Path, QStringLiteral("A:"));
        QVERIFY(EinstellungenLaden());
        QCOMPARE(e.Komma1, 4);
        QCOMPARE(e.Aktiv_Mandant, 17);
        QCOMPARE(e.DateV_Path, gespeichert.DateV_Path);
        QCOMPARE(e.DateV_Filter, gespeichert.DateV_Filter);
        QCOMPARE(e.DateV_nurNeue, false);
        QCOMPARE(e.ImportText, gespeichert.ImportText);
        QCOMPARE(e.ExportText_ON, true);

        // The file is read back raw to check the key order in the section, which is fixed no
        // matter in which order the fields were set.
        IniDatei ini(dir.filePath(QStringLiteral("QemDatev.ini")));
        QVERIFY(ini.laden());
        QStringList schluessel;
        for (const QString& zeile : ini.sektion(QStringLiteral("Allgemeine_Einstellung")))
            schluessel.append(zeile.section(QLatin1Char('='), 0, 0));
        QCOMPARE(schluessel.join(QLatin1Char(',')),
                 QStringLiteral("Komma1,Qem_Programm,Aktiv_Mandant,DateV_Path,DateV_DFV,DateV_Datennr,DateV_Abrechnr,"
                                "DateV_Stnr,DateV_MandantNr,DateV_Berater,DateV_Filter,DateV_nurNeue,DateV_mitKonten,"
                                "DateV_Kostenstelle1,DateV_Kostenstelle2,ImportText,ImportText_ON,ExportText,"
                                "ExportText_ON,Adresskontn"));
        // Booleans are written as 0 or 1, and lines end in CR LF.
        QVERIFY(ini.text().contains(QStringLiteral("DateV_nurNeue=0\r\n")));
    }

    // Garbage lines are ignored, an integer key holding text keeps its default and is
    // reported, a file in Windows-1252 is read.
    void brokenSettingsFile()
    {
        testsupport::TempProgramDir dir;
        PfadeSetzen();
        // The file starts with control bytes outside any section, has a key without a name, a line
        // without '=', text in the integer key Komma1 and non-UTF-8 bytes, and repeats Komma1 in
        // another section.
        schreiben(dir.filePath(QStringLiteral("QemDatev.ini")),
                  "\x01\x02 M\xfcll\r\n[Allgemeine_Einstellung]\r\n=ohne Name\r\nKomma1=zwei\r\nAdresskontn=7\r\n"
                  "DateV_Berater=J\xfcrgen\r\nnur Text\r\n[Andere]\r\nKomma1=9\r\n");
        RecordingFeedback fb;
        // Loading reports failure because Komma1 could not be read, yet the keys after it are
        // still taken.
        QVERIFY(!EinstellungenLaden(&fb));
        // Komma1 keeps its default of 2; the value 9 from the section [Andere] is not taken over.
        QCOMPARE(einstellungen().Komma1, 2);
        QCOMPARE(einstellungen().Adresskontn, 7);
        QCOMPARE(einstellungen().DateV_Berater, QStringLiteral("Jürgen"));
        // Exactly one line goes to the feedback, and it names the key that failed.
        QCOMPARE(fb.lines.size(), 1);
        QVERIFY(fb.lines[0].contains(QStringLiteral("Komma1")));
        // Writing keeps the other section and the unknown lines.
        QVERIFY(EinstellungenSpeichern());
        IniDatei ini(dir.filePath(QStringLiteral("QemDatev.ini")));
        QVERIFY(ini.laden());
        QCOMPARE(ini.wert(QStringLiteral("Andere"), QStringLiteral("Komma1")), QStringLiteral("9"));
        // The key that failed is written back with its default value, while the other section
        // keeps its own Komma1.
        QCOMPARE(ini.wert(QStringLiteral("Allgemeine_Einstellung"), QStringLiteral("Komma1")), QStringLiteral("2"));
    }

    void clientSettings()
    {
        testsupport::TempProgramDir dir;
        PfadeSetzen();
        Einstellungen& e = einstellungen();
        e.Frei2Multi = true;
        // Client settings arrive as ini text with a [MANDANT] section; Frei2Multi is set to true
        // beforehand to see what an empty value does.
        QVERIFY(MandantEinstellungenLaden(QStringLiteral("[MANDANT]\r\nFrei1Multi=ja\r\nFrei2Multi=\r\nVersand_MWST=2\r\n"
                                                         "E_FreiUmrech1=2,5\r\nE_FreiUmrech2=-1\r\nEuroumstell=0\r\n")));
        // "ja" counts as true, and the empty Frei2Multi value leaves the earlier true in place.
        QCOMPARE(e.Frei1Multi, true);
        QCOMPARE(e.Frei2Multi, true);
        QCOMPARE(e.Versand_MWST, 2);
        // The decimal comma is read, so "2,5" gives 2.5.
        QCOMPARE(e.E_FreiUmrech1, 2.5);
        // The factor -1 comes back as 1.0, and E_FreiUmrech3, which the text does not contain,
        // also reads 1.0.
        QCOMPARE(e.E_FreiUmrech2, 1.0);
        QCOMPARE(e.E_FreiUmrech3, 1.0);
        QCOMPARE(e.Euroumstell, false);
    }

    void registryValues()
    {
        testsupport::TempProgramDir dir;
        // The value contains '=', ';', quotes, braces and commas, all of which must survive a
        // write and a read.
        const QString wert = QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"DRIVER={X};SERVER=a,b\"");
        QVERIFY(EinstellungSchreiben(QStringLiteral("TVK_Export"), QStringLiteral("Pfad"), wert));
        QCOMPARE(EinstellungLesen(QStringLiteral("TVK_Export"), QStringLiteral("Pfad")), wert);
        // A missing name reads as an empty string, while EinstellungLesenVorgabe returns the given
        // default instead.
        QCOMPARE(EinstellungLesen(QStringLiteral("TVK_Export"), QStringLiteral("fehlt")), QString());
        QCOMPARE(EinstellungLesenVorgabe(QStringLiteral("TVK_Export"), QStringLiteral("fehlt"), QStringLiteral("v")),
                 QStringLiteral("v"));
        {
            // For the lifetime of the RegistryWechsel object, reads and writes go to the other
            // key, where the program key's value is not visible.
            RegistryWechsel produkt(QStringLiteral("Software\\Qem-Software\\Torvik\\Filiale2"));
            QVERIFY(RegSchreiben(QStringLiteral("Mandant"), QStringLiteral("Aktiv"), QStringLiteral("3")));
            QCOMPARE(EinstellungLesen(QStringLiteral("TVK_Export"), QStringLiteral("Pfad")), QString());
        }
        // Leaving the block restores the program's own key.
        QCOMPARE(AktuellerRegistrySchluessel(), ProgrammRegistrySchluessel);
        RegistryWechsel produkt(QStringLiteral("Software\\Qem-Software\\Torvik\\Filiale2"));
        // The value written under the other key persists and is read again once that key is
        // selected a second time.
        QCOMPARE(RegLesen(QStringLiteral("Mandant"), QStringLiteral("Aktiv")), QStringLiteral("3"));
    }

    void localDatabase()
    {
        testsupport::TempProgramDir dir;
        PfadeSetzen();
        // Check_Version builds the local database from the templates, so that it exists before it
        // is opened.
        StrukturCheck(nullptr).Check_Version();
        QVERIFY(LokaleDatenbankOeffnen());
        {
            QSqlDatabase db = LokaleDatenbank();
            // On an empty table the next number is 1.
            QCOMPARE(NaechsteNummer(QStringLiteral("Buchungsnummer")), 1);
            // Old file style names map to the spelling of the local table: the .DB suffix is
            // dropped, whatever its case, and the letter case is taken from the table.
            QCOMPARE(LokalerTabellenname(QStringLiteral("MWSTEIN.DB")), QStringLiteral("MWSTEIN"));
            QCOMPARE(LokalerTabellenname(QStringLiteral("kotrans.db")), QStringLiteral("KoTrans"));
            QCOMPARE(LokalerTabellenname(QStringLiteral("BUCHUNGEN")), QStringLiteral("Buchungen"));
            // Only the table name is rewritten; the same pattern inside a quoted string literal
            // stays unchanged.
            QCOMPARE(LokalesSql(QStringLiteral("SELECT * FROM MwStEin.DB WHERE Name='x.DB'")),
                     QStringLiteral("SELECT * FROM MWSTEIN WHERE Name='x.DB'"));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO BUCHUNGEN (Buchungsnummer) VALUES (41)")));
            // BuchNr is the table's own key, and the first row gets 1, independent of the
            // Buchungsnummer that was inserted.
            QCOMPARE(q.lastInsertId().toInt(), 1);
            // SQLite table names ignore case, so the lower case name reaches the same table.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO buchungen (Buchungsnummer) VALUES (42)")));
            // NaechsteNummer returns the largest value in the column plus one: 42 + 1 = 43.
            QCOMPARE(NaechsteNummer(QStringLiteral("Buchungsnummer")), 43);
            // An argument that is not a plain column name gives 1, and the statements after it
            // still find the Buchungen table.
            QCOMPARE(NaechsteNummer(QStringLiteral("1); DROP TABLE Buchungen; --")), 1);
            QVERIFY(q.exec(QStringLiteral("DELETE FROM Buchungen WHERE BuchNr=2")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Buchungen (Buchungsnummer) VALUES (43)")));
            // After key 2 is deleted the new row gets 3, not 2, so the key counter never hands out
            // a deleted key again.
            QCOMPARE(q.lastInsertId().toInt(), 3);
            QVERIFY(q.exec(QStringLiteral("SELECT Export FROM Buchungen WHERE BuchNr=3")) && q.next());
            // A new row that does not set Export reads as false.
            QCOMPARE(q.value(0).toBool(), false);
        }
        LokaleDatenbankSchliessen();
    }

    // A journal another program holds is reported at the start in German, not booking by booking.
    void lockedJournal()
    {
        testsupport::TempProgramDir dir;
        PfadeSetzen();
        StrukturCheck(nullptr).Check_Version();
        {
            // A second connection under its own name opens the same file and holds an exclusive
            // transaction, so the program's own open meets a locked database.
            QSqlDatabase anderes = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("anderes"));
            anderes.setDatabaseName(LokaleDatenbankDatei());
            QVERIFY(anderes.open());
            QSqlQuery sperre(anderes);
            QVERIFY(sperre.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QString fehler;
            // Opening fails and fills the error text with a German message.
            QVERIFY(!LokaleDatenbankOeffnen(&fehler));
            QVERIFY2(fehler.startsWith(QStringLiteral("Die lokale Datenbank wird von einem anderen Programm benutzt")),
                     qPrintable(fehler));
            // Rolling back, closing and leaving the block drops every QSqlDatabase copy of the
            // connection before removeDatabase, which Qt expects.
            sperre.exec(QStringLiteral("ROLLBACK"));
            anderes.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("anderes"));
        // Once the lock is gone, opening succeeds again.
        QVERIFY(LokaleDatenbankOeffnen());
        LokaleDatenbankSchliessen();
    }

    // A journal file that is no database is called damaged, not busy.
    void damagedJournal()
    {
        testsupport::TempProgramDir dir;
        PfadeSetzen();
        StrukturCheck(nullptr).Check_Version();
        QFile datei(LokaleDatenbankDatei());
        QVERIFY(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwriting the file with 4096 'x' bytes leaves it without an SQLite header.
        datei.write(QByteArray(4096, 'x'));
        datei.close();
        QString fehler;
        QVERIFY(!LokaleDatenbankOeffnen(&fehler));
        QVERIFY2(fehler.startsWith(QStringLiteral("Die lokale Datenbank ist beschädigt")), qPrintable(fehler));
        LokaleDatenbankSchliessen();
    }

private:
    // Created once per test object, so every slot shares the same TMPDIR directory.
    QTemporaryDir tmp_;
};

QTEST_GUILESS_MAIN(TstEinstellungen)
#include "tst_einstellungen.moc"
