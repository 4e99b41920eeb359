/*
 * Data-driven tests for the helper functions. They cover reading numbers from German formatted
 * text, rounding and formatting, range-checked conversion of doubles to integers, string helpers
 * with 1-based positions, readers for "key=value" lists, code page conversions, RTF to plain text,
 * directory helpers, and choosing a tax rate and account by date from a database record. Each
 * _data slot fills rows that Qt Test feeds, one by one, to the slot of the same name without the
 * suffix.
 */
#include "store/hilfsfunktionen.h"

#include <QSqlField>
#include <QtTest>

#include <cmath>

class TstHilfsfunktionen : public QObject {
    Q_OBJECT
private slots:
    void textZuZahl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("zahl");
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // Reading stops at the first character that does not belong to a number: a leading letter
        // gives 0, trailing letters are ignored.
        QTest::newRow("leading letter") << "x12" << 0.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        // With a letter after it, the point is not taken as a decimal point: "1.5x" reads 15,
        // while "12.5" alone reads 12.5.
        QTest::newRow("point then letter") << "1.5x" << 15.0;
        QTest::newRow("comma with blanks") << "  7,50 " << 7.5;
        QTest::newRow("decimal comma") << "12,5" << 12.5;
        QTest::newRow("point") << "12.5" << 12.5;
        // When a comma is present, every point is a thousands separator and the comma is the
        // decimal separator.
        QTest::newRow("thousands point") << "1.234,56" << 1234.56;
        QTest::newRow("two thousands points") << "1.234.567,89" << 1234567.89;
        QTest::newRow("negative") << "-3,25" << -3.25;
        // Exponent notation is accepted.
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("zero with comma") << "0,00" << 0.0;
        // A 1 followed by 400 zeros lies beyond the largest double, so the result is 0.
        QTest::newRow("400 digits are no number") << QString(QStringLiteral("1") + QString(400, QLatin1Char('0'))) << 0.0;
    }
    void textZuZahl()
    {
        QFETCH(QString, text);
        QFETCH(double, zahl);
        // QCOMPARE on doubles is fuzzy, so values such as 1234567.89 match despite binary
        // rounding.
        QCOMPARE(TextZuZahl(text), zahl);
    }

    void ganzzahlUndRunden()
    {
        // TextZuGanzzahl cuts toward zero, so "-7,9" gives -7 and an empty text gives 0.
        QCOMPARE(TextZuGanzzahl(QStringLiteral("-7,9")), -7);
        QCOMPARE(TextZuGanzzahl(QStringLiteral("")), 0);
        // Halves move toward plus infinity, not away from zero: 2.345 becomes 2.35, but -2.345
        // becomes -2.34.
        QCOMPARE(Runden(2, 2.345), 2.35);
        QCOMPARE(Runden(2, -2.345), -2.34);
        QCOMPARE(Runden(0, 2.5), 3.0);   // 2.505 rounds up
        QCOMPARE(Runden(0, 0.5), 1.0);     // 0.505: the 0.005 is added before rounding
        // ZahlZuText writes a decimal comma with no thousands separator, and with 0 decimals
        // writes no comma at all.
        QCOMPARE(ZahlZuText(2, 1234.5), QStringLiteral("1234,50"));
        QCOMPARE(ZahlZuText(0, -3.0), QStringLiteral("-3"));
        QCOMPARE(Maximum(3, -4), 3);
    }

    // Read values become integers only when they fit; a cast would turn 1e300 into anything.
    void ganzzahlGeprueft_data()
    {
        QTest::addColumn<double>("wert");
        // passt64 is whether GanzzahlAus gives a value, passt32 the same for Int32Aus, and betrag
        // the result of BetragDarstellbar.
        QTest::addColumn<bool>("passt64");
        QTest::addColumn<bool>("passt32");
        QTest::addColumn<bool>("betrag");
        QTest::newRow("account") << 10023.0 << true << true << true;
        // Fractions are cut, so -7.9 fits as -7.
        QTest::newRow("truncated negative") << -7.9 << true << true << true;
        // 1e10 fits 64 bits, but it is too large for an int and is no representable amount.
        QTest::newRow("address 1e10") << 1e10 << true << false << false;
        QTest::newRow("int max") << 2147483647.0 << true << true << true;
        // 2147483648 is one above the int maximum: no int, but still an amount.
        QTest::newRow("int max + 1") << 2147483648.0 << true << false << true;
        // The largest amount that BetragDarstellbar accepts in these rows does not fit an int.
        QTest::newRow("largest amount") << 9999999999.99 << true << false << true;
        // Both lie far outside the 64-bit range, which ends near 9.2e18.
        QTest::newRow("1e300") << 1e300 << false << false << false;
        QTest::newRow("-1e308") << -1e308 << false << false << false;
        // NaN and infinity fit nothing.
        QTest::newRow("nan") << std::nan("") << false << false << false;
        QTest::newRow("infinity") << HUGE_VAL << false << false << false;
    }
    void ganzzahlGeprueft()
    {
        QFETCH(double, wert);
        QFETCH(bool, passt64);
        QFETCH(bool, passt32);
        QFETCH(bool, betrag);
        QCOMPARE(GanzzahlAus(wert).has_value(), passt64);
        QCOMPARE(Int32Aus(wert).has_value(), passt32);
        QCOMPARE(BetragDarstellbar(wert), betrag);
        // A value that Int32Aus accepts equals the double cut toward zero.
        if (passt32)
            QCOMPARE(*Int32Aus(wert), int(std::trunc(wert)));
    }

    void texte()
    {
        QCOMPARE(NurZiffern(QStringLiteral(" DE 12-34/5 ")), QStringLiteral("12345"));
        // Only the first 199 characters are scanned: the '1' at position 199 is kept and the '2'
        // after it is dropped.
        QCOMPARE(NurZiffern(QString(198, QLatin1Char('x')) + QStringLiteral("12")), QStringLiteral("1"));
        // Umlauts count neither as letters nor as digits here, so the ü is removed.
        QCOMPARE(NurBuchstabenZiffern(QStringLiteral("Müller & Co. 7")), QStringLiteral("MllerCo7"));
        // Umlauts are upper-cased, but ß stays as it is.
        QCOMPARE(GrossMitUmlaut(QStringLiteral("Straße äöü")), QStringLiteral("STRAßE ÄÖÜ"));
        // A shorter replacement is repeated until the pattern is gone: "aaa" becomes "aa" and then
        // "a", and ";;;" becomes ";".
        QCOMPARE(ErsetzeAlle(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("a")), QStringLiteral("a"));
        QCOMPARE(ErsetzeAlle(QStringLiteral("a;;;b"), QStringLiteral(";;"), QStringLiteral(";")), QStringLiteral("a;b"));
        QCOMPARE(ErsetzeAlle(QStringLiteral("x-y"), QStringLiteral("-"), QString()), QStringLiteral("xy"));
        // A replacement that contains the pattern is applied once and does not loop: "ab" becomes
        // "aab".
        QCOMPARE(ErsetzeAlle(QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("aa")), QStringLiteral("aab"));
        // Positions are 1-based, and 0 means the pattern was not found after the start.
        QCOMPARE(PosAb(0, QStringLiteral("abcabc"), QStringLiteral("bc")), 2);
        QCOMPARE(PosAb(3, QStringLiteral("abcabc"), QStringLiteral("bc")), 5);
        QCOMPARE(PosAb(6, QStringLiteral("abcabc"), QStringLiteral("bc")), 0);
        // Links 2 gives "ab", Rechts 1 gives "c" and AbPosition 3 gives "c" from the third
        // character on, together "abcc".
        QCOMPARE(Links(QStringLiteral("abc"), 2) + Rechts(QStringLiteral("abc"), 1) + AbPosition(QStringLiteral("abc"), 3),
                 QStringLiteral("abcc"));
        // A negative length gives an empty string.
        QCOMPARE(Links(QStringLiteral("abc"), -1), QString());
        QCOMPARE(Leerzeichen(3), QStringLiteral("   "));
        // The entries are compared trimmed and case-insensitive; the result is a 0-based index,
        // and -1 when nothing matches.
        QCOMPARE(ListenPosition({QStringLiteral("a"), QStringLiteral(" Deutsch ")}, QStringLiteral("DEUTSCH")), 1);
        QCOMPARE(ListenPosition({QStringLiteral("a")}, QStringLiteral("b")), -1);
    }

    void listenleser()
    {
        const QStringList liste{QStringLiteral("Zahl = 12"), QStringLiteral("Text= a, b = \"c\" "),
                                QStringLiteral("Aus=0"), QStringLiteral("Ja=ja"), QStringLiteral("Leer="),
                                QStringLiteral("Faktor=1,5"), QStringLiteral("Kaputt=zwölf"), QStringLiteral("Müll")};
        QString text = QStringLiteral("vorher");
        // Keys match regardless of case and blanks around '='. Only the first '=' separates key
        // and value, and the value is trimmed while its quotes and further '=' stay.
        ListenText(liste, QStringLiteral("text"), text);
        QCOMPARE(text, QStringLiteral("a, b = \"c\""));
        // An empty value leaves the variable as it was.
        ListenText(liste, QStringLiteral("Leer"), text);
        QCOMPARE(text, QStringLiteral("a, b = \"c\""));
        int zahl = 5;
        QVERIFY(ListenGanzzahl(liste, QStringLiteral("Zahl"), zahl));
        QCOMPARE(zahl, 12);
        // ListenGanzzahl reports whether a number was read; "zwölf" fails and 12 stays.
        QVERIFY(!ListenGanzzahl(liste, QStringLiteral("Kaputt"), zahl));
        QCOMPARE(zahl, 12);
        double faktor = 0;
        // The decimal comma is read here as well: "1,5" gives 1.5.
        ListenZahl(liste, QStringLiteral("Faktor"), faktor);
        QCOMPARE(faktor, 1.5);
        bool aus = true, ja = false, leer = true;
        // "0" gives false and "ja" gives true, while an empty value keeps the flag's earlier
        // value.
        ListenSchalter(liste, QStringLiteral("Aus"), aus);
        ListenSchalter(liste, QStringLiteral("Ja"), ja);
        ListenSchalter(liste, QStringLiteral("Leer"), leer);
        QCOMPARE(aus, false);
        QCOMPARE(ja, true);
        QCOMPARE(leer, true);
    }

    void zeichensaetze()
    {
        QCOMPARE(ZuOEM(QStringLiteral("Größe ß Ä")), QByteArray("Gr\x94\xe1" "e \xe1 \x8e"));
        // A character that the ANSI set lacks, Ā, comes out as a plain A.
        QCOMPARE(ZuAnsi(QStringLiteral("Größe € Ā")), QByteArray("Gr\xf6\xdf" "e \x80 A"));
        // Converting to the OEM code page and back returns the text unchanged.
        QCOMPARE(OemZuText(ZuOEM(QStringLiteral("Müller"))), QStringLiteral("Müller"));
        // A UTF-8 byte order mark makes the bytes read as UTF-8, without the mark.
        QCOMPARE(Utf8OderAnsiZuText(QByteArray("\xef\xbb\xbfM\xc3\xbcller")), QStringLiteral("Müller"));
        // Bytes that are not valid UTF-8 are read in the ANSI code page.
        QCOMPARE(Utf8OderAnsiZuText(QByteArray("M\xfcller")), QStringLiteral("Müller"));
    }

    void rtfZuText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<QString>("ergebnis");
        // Holds a font table and a colour table, a hex escaped character, a bold group, escaped
        // braces and a Unicode escape followed by its fallback '?', which must not appear in the
        // text.
        const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}"
                                           "\\f0 Zeile 1 M\\'fcller\\par {\\b fett} \\{x\\}\\par\\u8364?3\\par}");
        // Text that does not start as RTF passes through unchanged, even though an indent is asked
        // for.
        QTest::newRow("plain text unchanged") << QStringLiteral("kein RTF") << 2 << QStringLiteral("kein RTF");
        // With 0, every paragraph becomes a CR LF separated line, and the tables, the formatting
        // and the fallback character drop out.
        QTest::newRow("rtf") << rtf << 0 << QStringLiteral("Zeile 1 Müller\r\nfett {x}\r\n€3");
        // A positive value indents every line by that many blanks.
        QTest::newRow("indented") << rtf << 2 << QStringLiteral("  Zeile 1 Müller\r\n  fett {x}\r\n  €3");
        // -1 keeps only the first line.
        QTest::newRow("first line only") << rtf << -1 << QStringLiteral("Zeile 1 Müller");
        // Unbalanced braces give an empty string.
        QTest::newRow("broken") << QStringLiteral("{\\rtf1 offen") << 0 << QString();
    }
    void rtfZuText()
    {
        QFETCH(QString, text);
        QFETCH(int, zeilen);
        QFETCH(QString, ergebnis);
        QCOMPARE(RTFzuText(text, zeilen), ergebnis);
    }

    void verzeichnisse()
    {
        QTemporaryDir dir;
        const QString neu = dir.filePath(QStringLiteral("neu"));
        VerzeichnisAnlegen(neu);
        QVERIFY(VerzeichnisTest(neu));
        // VerzeichnisTest leaves no DIRTST.TST file behind in the directory it checks.
        QVERIFY(!QFile::exists(neu + QStringLiteral("/DIRTST.TST")));
        QVERIFY(!VerzeichnisTest(dir.filePath(QStringLiteral("fehlt"))));
        QFile f(neu + QStringLiteral("/a.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The read-only file must not keep VerzeichnisLoeschen from removing the whole tree.
        f.setPermissions(QFileDevice::ReadOwner);
        VerzeichnisLoeschen(neu);
        QVERIFY(!QDir(neu).exists());
    }

    void steuersatzNachDatum_data()
    {
        QTest::addColumn<QVariantHash>("zeile");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<double>("satz");
        QTest::addColumn<int>("konto");
        // The record defines three periods: before Datum the MwST rate and Steuerkonto apply, from
        // Datum on NMwST and NSteuerkonto, and from NEU_Datum on NEU_MWST with NSteuerkonto. Rates
        // are stored in percent and returned as fractions, for example 19.0 becomes 0.19.
        const QVariantHash zeile{{"Datum", QDate(2020, 7, 1)}, {"MwST", 19.0}, {"NMwST", 16.0},
                                 {"NEU_Datum", QDate(2021, 1, 1)}, {"NEU_MWST", 19.0},
                                 {"Steuerkonto", 1776}, {"NSteuerkonto", 1775}};
        QVariantHash ohneNeu = zeile;
        ohneNeu.remove(QStringLiteral("NEU_Datum"));
        QVariantHash neuLeer = zeile;
        // A null QDate value of type QDate, as a NULL date column reads from a query.
        neuLeer[QStringLiteral("NEU_Datum")] = QVariant(QMetaType::fromType<QDate>());
        QVariantHash nullSatz = ohneNeu;
        nullSatz[QStringLiteral("NMwST")] = 0.0;
        QTest::newRow("before Datum") << zeile << QDate(2020, 6, 30) << 0.19 << 1776;
        QTest::newRow("between") << zeile << QDate(2020, 8, 1) << 0.16 << 1775;
        QTest::newRow("after NEU_Datum") << zeile << QDate(2021, 1, 1) << 0.19 << 1775;
        // An invalid date picks the middle rate, but the account of the first period.
        QTest::newRow("no date") << zeile << QDate() << 0.16 << 1776;
        // Without a usable NEU_Datum, the NMwST period never ends.
        QTest::newRow("without NEU_Datum field") << ohneNeu << QDate(2022, 1, 1) << 0.16 << 1775;
        QTest::newRow("empty NEU_Datum") << neuLeer << QDate(2022, 1, 1) << 0.16 << 1775;
        // An NMwST of 0 gives way to NEU_MWST.
        QTest::newRow("rate 0 takes NEU_MWST") << nullSatz << QDate(2022, 1, 1) << 0.19 << 1775;
    }
    void steuersatzNachDatum()
    {
        QFETCH(QVariantHash, zeile);
        QFETCH(QDate, datum);
        QFETCH(double, satz);
        QFETCH(int, konto);
        QSqlRecord record;
        for (auto it = zeile.cbegin(); it != zeile.cend(); ++it) {
            // Each field takes the type of its own value, so the record looks like one read from a
            // query.
            QSqlField feld(it.key(), it.value().metaType());
            feld.setValue(it.value());
            record.append(feld);
        }
        QCOMPARE(SteuersatzNachDatum(record, datum), satz);
        QCOMPARE(SteuerkontoNachDatum(record, datum), konto);
    }
};

QTEST_GUILESS_MAIN(TstHilfsfunktionen)
#include "tst_hilfsfunktionen.moc"
