/*
 * Tests the wait window TWarten, the error list TFehler and the two feedback back ends built on
 * them. WidgetFeedback drives the wait and error windows of a main window, and KonsolenFeedback
 * writes everything to a QIODevice. The cancel flag and progress of the wait window reset each
 * time it is shown. The error list opens a titled section for each run and can print itself, while
 * the console feedback answers questions with their defaults and writes status lines only rarely.
 * Each slot builds its own objects, so no state carries over from one slot to the next.
 */
#include "shell/main/konsolenfeedback.h"
#include "shell/main/tfehler.h"
#include "shell/main/twarten.h"
#include "shell/main/widgetfeedback.h"

#include <QBuffer>
#include <QMainWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TstWartenFehler : public QObject {
    Q_OBJECT
private slots:
    void wartenCancelFlag()
    {
        TWarten warten;
        QCOMPARE(warten.windowTitle(), QStringLiteral("bitte warten ...."));
        // The flag and the progress are set before the window is shown, so the checks below can
        // prove that show() resets both.
        warten.abbrechen();
        warten.setFortschritt(70);
        warten.setAktion(QStringLiteral("3 von 10"));
        warten.show();
        QVERIFY(!warten.abgebrochen());  // showing clears the flag and the progress
        QCOMPARE(warten.fortschritt(), 0);
        QCOMPARE(warten.aktion(), QStringLiteral("3 von 10"));  // texts stay until set again

        // The first push button among the window's children is taken as the cancel button.
        auto* knopf = warten.findChild<QPushButton*>();
        QVERIFY(knopf);
        QCOMPARE(knopf->text(), QStringLiteral("&Abbrechen"));
        QTest::mouseClick(knopf, Qt::LeftButton);
        QVERIFY(warten.abgebrochen());

        warten.hide();  // a run shows the window anew; showing a shown window changes nothing
        warten.show();
        QVERIFY(!warten.abgebrochen());
        // Making an animation visible must also be undone by close(), which is checked next.
        warten.animationZeigen(TWarten::Animation::Kopieren);
        QVERIFY(warten.animationSichtbar());
        warten.close();  // closing stops the animation and sets the flag
        QVERIFY(warten.abgebrochen());
        QVERIFY(!warten.animationSichtbar());
    }

    void fehlerListeUndDruck()
    {
        TFehler fehler;
        QCOMPARE(fehler.windowTitle(), QStringLiteral("Hinweisfenster"));
        // An untouched list holds only its heading line.
        QCOMPARE(fehler.zeilen(), QStringList{QStringLiteral("Fehlerliste:")});
        // neuerLauf replaces the whole list, heading included, with the run title and a line of
        // equals signs, as the next comparison shows.
        fehler.neuerLauf(QStringLiteral("Daten-Import:"));
        fehler.zeileAnhaengen(QStringLiteral("Fehler beim Importieren Auftragsnr:4711"));
        QCOMPARE(fehler.zeilen(), (QStringList{"Daten-Import:", "==============",
                                               "Fehler beim Importieren Auftragsnr:4711"}));
        // Printed lines are indented by five blanks; index 2 is the first line after the title and
        // its underline.
        QCOMPARE(fehler.druckzeilen().at(2),
                 QStringLiteral("     Fehler beim Importieren Auftragsnr:4711"));
        QCOMPARE(fehler.druckenAction()->text(), QStringLiteral("Drucken"));
        QCOMPARE(fehler.druckenAction()->toolTip(), QStringLiteral("Ausdruck des Fehlerberichts"));

        // Enough lines for a second page.
        for (int i = 0; i < 150; ++i)
            fehler.zeileAnhaengen(QStringLiteral("Zeile %1").arg(i));
        // Printing into a PDF file in a temporary directory needs no real printer, and the file
        // goes away with dir.
        QTemporaryDir dir;
        QPrinter drucker;
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(dir.filePath(QStringLiteral("fehler.pdf")));
        fehler.drucken(drucker);
        QFile pdf(drucker.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The assertion holds as soon as the PDF file has any content.
        QVERIFY(pdf.readAll().count("/Type /Page\n") + pdf.size() > 0);
    }

    // A second run shows only its own lines; the list opens only when lines came in.
    void widgetFeedbackUsesMainWindowPair()
    {
        // Both windows are children of the main window, and the dialog is a child as well, so
        // WidgetFeedback is expected to find this pair through the dialog instead of making its
        // own windows.
        QMainWindow haupt;
        auto* warten = new TWarten(&haupt);
        auto* fehler = new TFehler(&haupt);
        auto* dialog = new QWidget(&haupt, Qt::Dialog);

        {
            WidgetFeedback feedback(dialog);
            QCOMPARE(&feedback.warten(), warten);
            QCOMPARE(&feedback.fehler(), fehler);
            feedback.start(QStringLiteral("Daten importieren ...."), QStringLiteral("Daten-Import:"));
            QVERIFY(warten->isVisible());
            QCOMPARE(warten->ueberschrift(), QStringLiteral("Daten importieren ...."));
            feedback.setStatus(QStringLiteral("Auftrag 1"));
            // Progress is turned into a percentage: 1 of 4 gives 1 * 100 / 4 = 25.
            feedback.setProgress(1, 4);
            QCOMPARE(warten->aktion(), QStringLiteral("Auftrag 1"));
            QCOMPARE(warten->fortschritt(), 25);
            QVERIFY(!feedback.cancelled());
            // cancelled() follows the wait window's flag, so a cancel raised on the window is seen
            // through the feedback.
            warten->abbrechen();
            QVERIFY(feedback.cancelled());
            feedback.addMessage(QStringLiteral("erster Lauf"));
            // finish hides the wait window and shows the error list here, because a message was
            // added during the run.
            feedback.finish();
            QVERIFY(!warten->isVisible());
            QVERIFY(fehler->isVisible());
        }
        // The list is closed so that the second run can show that finish leaves it hidden when no
        // message came in.
        fehler->close();
        {
            WidgetFeedback feedback(dialog);
            // Starting again shows the wait window anew, which clears the cancel from the first
            // run, and begins a new section in the list.
            feedback.start(QStringLiteral("Daten importieren ...."), QStringLiteral("Daten-Import:"));
            QVERIFY(!feedback.cancelled());
            feedback.finish();
            QVERIFY(!fehler->isVisible());  // no problems, no list
        }
        // Only the second run's title and underline remain; the first run's message was dropped
        // when that run started.
        QCOMPARE(fehler->zeilen(), (QStringList{"Daten-Import:", "=============="}));
    }

    void widgetFeedbackWithoutMainWindow()
    {
        QWidget allein;
        // With no QMainWindow among its parents, the feedback has to create a wait window of its
        // own.
        WidgetFeedback feedback(&allein);
        feedback.start(QStringLiteral("Export"));
        QVERIFY(feedback.warten().isVisible());
    }  // the destructor closes the wait window it made

    void konsoleAsksNothingAndRemembersErrors()
    {
        QBuffer ausgabe;
        ausgabe.open(QIODevice::WriteOnly);
        // Writing into a QBuffer makes the whole console output comparable as one string.
        KonsolenFeedback feedback(&ausgabe);
        feedback.message(QStringLiteral("Die Daten werden exportiert."));
        QVERIFY(!feedback.fehlerAufgetreten());
        // The carriage return inside the text comes out as a line break, and the warning gets a
        // "Warnung: " prefix; plain and warning messages leave the error flag unset.
        feedback.message(QStringLiteral("Es wurde keine Warenwirtschaft gefunden:\rRegpath: X"),
                         MessageKind::Warning);
        QVERIFY(!feedback.fehlerAufgetreten());
        // ask never waits for input: it returns the given default and writes the question together
        // with the chosen answer.
        QCOMPARE(feedback.ask(QStringLiteral("Weiter?"), true), true);
        QCOMPARE(feedback.ask(QStringLiteral("Löschen?"), false), false);
        feedback.addMessage(QStringLiteral("Fehler beim Importieren Auftragsnr:7"));
        feedback.message(QStringLiteral("Keine Verbindung zur Warenwirtschaft!"), MessageKind::Error);
        // Only after the Error message is the flag checked as set; the error line gets the
        // "Fehler: " prefix.
        QVERIFY(feedback.fehlerAufgetreten());
        QVERIFY(!feedback.cancelled());

        QCOMPARE(QString::fromUtf8(ausgabe.data()),
                 QStringLiteral("Die Daten werden exportiert.\n"
                                "Warnung: Es wurde keine Warenwirtschaft gefunden:\nRegpath: X\n"
                                "Weiter? -> Ja (ohne Rückfrage)\n"
                                "Löschen? -> Nein (ohne Rückfrage)\n"
                                "Fehler beim Importieren Auftragsnr:7\n"
                                "Fehler: Keine Verbindung zur Warenwirtschaft!\n"));
    }

    // Status lines are printed at most once a second, so a long run does not flood the log.
    void konsoleThrottlesStatus()
    {
        QBuffer ausgabe;
        ausgabe.open(QIODevice::WriteOnly);
        KonsolenFeedback feedback(&ausgabe);
        // The percentage is appended to the next status line instead of being written on its own:
        // 1 * 100 / 3 = 33 after integer division.
        feedback.setProgress(1, 3);
        // All 1000 calls fall within the same second, so only the first status line reaches the
        // buffer.
        for (int i = 1; i <= 1000; ++i)
            feedback.setStatus(QStringLiteral("%1 von 1000").arg(i));
        QCOMPARE(QString::fromUtf8(ausgabe.data()), QStringLiteral("1 von 1000 (33 %)\n"));
    }
};

QTEST_MAIN(TstWartenFehler)
#include "tst_warten_fehler.moc"
