// The unattended start as a whole, with the steps of the other areas replaced.
#include "shell/main/konsolenfeedback.h"
#include "shell/main/unbeaufsichtigterstart.h"
#include "store/einstellungen.h"
#include "store/feedback.h"

#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

namespace {

// Counts each step's calls and records the configuration name the merchandise step finds in the
// settings. This shows that the command-line name reached the settings before the first step ran.
struct Aufrufe {
    int warenwirtschaft = 0;
    int import = 0;
    int ausgabe = 0;
    int kassenbuch = 0;
    int eingang = 0;
    QString konfiguration;
};

// Builds the five replaced steps by position, in the member order of Programmstart::Schritte.
// aufrufe is captured by reference and must outlive the run.
Programmstart::Schritte schritte(Aufrufe& aufrufe, bool wawi, bool import, bool ausgabe)
{
    return {
        [&aufrufe, wawi](TQemConnection&, Feedback& feedback) {
            ++aufrufe.warenwirtschaft;
            aufrufe.konfiguration = einstellungen().RegistryKonfiguration;
            // On failure the step reports an error as well as returning false.
            if (!wawi)
                feedback.message(QStringLiteral("Keine Verbindung zur Warenwirtschaft!"), MessageKind::Error);
            return wawi;
        },
        [&aufrufe, import](TQemConnection&, Feedback&) { ++aufrufe.import; return import; },
        [&aufrufe, ausgabe](TQemConnection&, Feedback&) { ++aufrufe.ausgabe; return ausgabe; },
        // The cash-book import succeeds or fails as the document import of the row.
        [&aufrufe, import](TQemConnection&, Feedback&) { ++aufrufe.kassenbuch; return import; },
        // So does the incoming-invoice import.
        [&aufrufe, import](TQemConnection&, Feedback&) { ++aufrufe.eingang; return import; },
    };
}

}  // namespace

class TstUnbeaufsichtigt : public QObject {
    Q_OBJECT
private slots:
    void lauf_data()
    {
        // Columns: the arguments, the results of the merchandise, import and output steps, the
        // expected exit status, and the expected numbers of import and output calls.
        QTest::addColumn<QStringList>("parameter");
        QTest::addColumn<bool>("wawi");
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("ausgabe");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("importe");
        QTest::addColumn<int>("ausgaben");

        QTest::newRow("-AUS succeeds") << QStringList{"-AUS"} << true << true << true << 0 << 0 << 1;
        QTest::newRow("-in succeeds") << QStringList{"-in"} << true << true << true << 0 << 1 << 0;
        QTest::newRow("-INAUS succeeds") << QStringList{"-INAUS"} << true << true << true << 0 << 1 << 1;
        // A failing export alone gives status 1.
        QTest::newRow("export fails") << QStringList{"-AUS"} << true << true << false << 1 << 0 << 1;
        // Errors of the import do not keep the export from running, but the status tells.
        QTest::newRow("import fails, export runs") << QStringList{"-INAUS"} << true << false << true
                                                   << 1 << 1 << 1;
        // Without the merchandise database the status is 1, and neither import nor export runs.
        QTest::newRow("no merchandise database") << QStringList{"Filiale2", "-AUS"} << false << true
                                                 << true << 1 << 0 << 0;
        // Cash book and incoming invoices run only their own step, so the import and output counts
        // stay zero.
        QTest::newRow("-kasse succeeds") << QStringList{"-kasse"} << true << true << true << 0 << 0 << 0;
        QTest::newRow("-KASSE fails") << QStringList{"Filiale2", "-KASSE"} << true << false << true << 1 << 0 << 0;
        QTest::newRow("-ein succeeds") << QStringList{"-ein"} << true << true << true << 0 << 0 << 0;
        QTest::newRow("-EIN fails") << QStringList{"Filiale2", "-EIN"} << true << false << true << 1 << 0 << 0;
        // An unknown option runs the merchandise step and nothing else, and ends with status 1.
        QTest::newRow("unknown option") << QStringList{"-EXPORT"} << true << true << true << 1 << 0 << 0;
    }

    void lauf()
    {
        QFETCH(QStringList, parameter);
        QFETCH(bool, wawi);
        QFETCH(bool, import);
        QFETCH(bool, ausgabe);
        QFETCH(int, status);
        QFETCH(int, importe);
        QFETCH(int, ausgaben);

        testsupport::TempProgramDir programm;
        QBuffer konsole;
        konsole.open(QIODevice::WriteOnly);
        // Console messages go into an in-memory buffer so the test can search their text.
        KonsolenFeedback feedback(&konsole);
        Aufrufe aufrufe;
        const Kommandozeile zeile = Kommandozeile::auswerten(parameter);

        // Returns the exit status: 0 in the succeeding rows, 1 in every failing one.
        QCOMPARE(unbeaufsichtigtStarten(zeile, feedback, schritte(aufrufe, wawi, import, ausgabe)), status);
        // The merchandise step runs exactly once in every row, including the unknown option.
        QCOMPARE(aufrufe.warenwirtschaft, 1);
        QCOMPARE(aufrufe.import, importe);
        QCOMPARE(aufrufe.ausgabe, ausgaben);
        QCOMPARE(aufrufe.kassenbuch, zeile.mitKassenbuch() ? 1 : 0);
        QCOMPARE(aufrufe.eingang, zeile.mitEingang() ? 1 : 0);
        QCOMPARE(aufrufe.konfiguration, zeile.konfiguration());
        // Settings are written at the end also after a failure.
        QVERIFY(QFile::exists(programm.filePath(QStringLiteral("QemDatev.ini"))));
        if (zeile.lauf() == Kommandozeile::Lauf::Unbekannt)
            QVERIFY(konsole.data().contains("Unbekannte Option: -EXPORT"));
    }

    // A step that reports an error but claims success still fails the run.
    void reportedErrorFailsTheRun()
    {
        testsupport::TempProgramDir programm;
        QBuffer konsole;
        konsole.open(QIODevice::WriteOnly);
        KonsolenFeedback feedback(&konsole);
        Aufrufe aufrufe;
        Programmstart::Schritte s = schritte(aufrufe, true, true, true);
        // Returns true but reports an Error message; the run must still end with 1, so the status
        // also takes error messages into account.
        s.ausgabe = [](TQemConnection&, Feedback& f) {
            f.message(QStringLiteral("Während des Exports ist ein Fehler aufgetreten!"), MessageKind::Error);
            return true;
        };
        QCOMPARE(unbeaufsichtigtStarten(Kommandozeile::auswerten({"-AUS"}), feedback, s), 1);
        // KonsolenFeedback prints error messages after a "Fehler: " prefix.
        QVERIFY(konsole.data().contains("Fehler: Während des Exports ist ein Fehler aufgetreten!"));
    }

    // Without templates the structure check ends the program before the settings are read:
    // nothing else runs and QemDatev.ini is not overwritten with defaults.
    void structureCheckEndsTheStart()
    {
        // With false, the program folder is set up in a way the structure check rejects.
        testsupport::TempProgramDir programm(false);
        QFile ini(programm.filePath(QStringLiteral("QemDatev.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Known content with CRLF line ends, compared byte for byte afterwards to show the file
        // was left untouched.
        ini.write("[Allgemeine_Einstellung]\r\nDateV_Berater=Steuerbüro\r\n");
        ini.close();

        QBuffer konsole;
        konsole.open(QIODevice::WriteOnly);
        KonsolenFeedback feedback(&konsole);
        Aufrufe aufrufe;
        QCOMPARE(unbeaufsichtigtStarten(Kommandozeile::auswerten({"-AUS"}), feedback,
                                        schritte(aufrufe, true, true, true)), 1);
        // Neither step was called, so the run ended before the merchandise system was reached.
        QCOMPARE(aufrufe.warenwirtschaft, 0);
        QCOMPARE(aufrufe.ausgabe, 0);
        QVERIFY(konsole.data().contains("Bitte installieren Sie das Produkt nochmals!"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QByteArray("[Allgemeine_Einstellung]\r\nDateV_Berater=Steuerbüro\r\n"));
    }
};

QTEST_GUILESS_MAIN(TstUnbeaufsichtigt)
#include "tst_unbeaufsichtigt.moc"
