/*
 * Checks field-by-field booking input checks against a fresh journal fixture. Each data row names
 * a field, the typed text and a fragment of the expected refusal. An empty fragment means the
 * answer must be an empty string. Otherwise the answer only has to contain the fragment, so
 * changes to the rest of the message text do not break a row.
 */
#include "../grid/journalfixture.h"

#include "shell/journal/buchungseingabe.h"

#include <QtTest>

class TstBuchungsEingabe : public QObject {
    Q_OBJECT
private slots:
    void pruefen_data();
    void pruefen();
};

void TstBuchungsEingabe::pruefen_data()
{
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("meldung");  // part of the refusal, empty when accepted
    QTest::newRow("konto") << "Soll" << "8400" << "";
    QTest::newRow("konto-leer") << "USTSollKonto" << "" << "";
    QTest::newRow("konto-buchstabe") << "Soll" << "84x0" << "Im Feld \"Soll\" sind nur Ziffern erlaubt";
    QTest::newRow("konto-zu-gross") << "Haben" << "99999999999" << "ist zu groß";
    QTest::newRow("betrag-komma") << "Brutto" << "12,5" << "";
    QTest::newRow("betrag-tausender") << "Brutto" << "-1.234,50" << "";
    QTest::newRow("betrag-text") << "Brutto" << "abc" << "ist \"abc\" kein gültiger Betrag";
    // Three decimal places are refused for an amount; one decimal, as in "12,5" above, passes.
    QTest::newRow("betrag-drei-stellen") << "Netto" << "12,345" << "kein gültiger Betrag";
    QTest::newRow("datum") << "Datum" << "05.01.2024" << "";
    QTest::newRow("datum-iso") << "Datum" << "2024-01-05" << "kein gültiges Datum (TT.MM.JJJJ)";
    QTest::newRow("datum-31-feb") << "Datum" << "31.02.2024" << "kein gültiges Datum";
    // 80 characters is the largest length that passes, and the refusal for 95 reports the entered
    // length.
    QTest::newRow("text-80") << "Buchungstext" << QString(80, QLatin1Char('x')) << "";
    QTest::newRow("text-95") << "Buchungstext" << QString(95, QLatin1Char('x'))
                             << "höchstens 80 Zeichen erlaubt (eingegeben: 95)";
}

void TstBuchungsEingabe::pruefen()
{
    QFETCH(QString, feld);
    QFETCH(QString, text);
    QFETCH(QString, meldung);
    JournalFixture journal;
    const BuchungsEingabe eingabe(journal.db(), QStringLiteral("Buchungen"));
    // The same field string is passed as both of the first two arguments of pruefen.
    const QString antwort = eingabe.pruefen(feld, feld, text);
    // On a mismatch QVERIFY2 prints the whole answer, so the failure shows the actual refusal
    // text.
    if (meldung.isEmpty())
        QCOMPARE(antwort, QString());
    else
        QVERIFY2(antwort.contains(meldung), qPrintable(antwort));
}

QTEST_GUILESS_MAIN(TstBuchungsEingabe)
#include "tst_buchungseingabe.moc"
