// The field rules of the DATEV booking batch: a table of journal rows that break each rule
// (and rows at the limits that keep it), checked in 510 and 700.

#include "export/extfregeln.h"

#include <QtTest>

#include <functional>

// Needed so ExtfVersion can be a QTest data column.
Q_DECLARE_METATYPE(ExtfVersion)

namespace {

using Aenderung = std::function<void(ExtfBuchung&, ExtfAuftrag&)>;

// Header that passes every header rule: a 2024 period starting in January and adresskontn 5.
ExtfKopf kopf(ExtfVersion version)
{
    ExtfKopf k;
    k.beraterNr = QStringLiteral("29098");
    k.mandantNr = QStringLiteral("55003");
    k.von = QDate(2024, 1, 1);
    k.bis = QDate(2024, 12, 31);
    k.startMonat = 1;
    k.adresskontn = 5;
    k.version = version;
    return k;
}

// Booking that keeps every rule (see the "valid" rows). Its BuchNr 12 and number "4711" are what
// violation reports must name.
ExtfBuchung gueltig()
{
    ExtfBuchung b;
    b.buchNr = 12;
    b.buchungsnummer = QStringLiteral("4711");
    b.soll = 10001;
    b.haben = 8400;
    b.brutto = 119;
    b.datum = QDate(2024, 3, 5);
    b.buchungstext = QStringLiteral("RE 4711");
    b.auftrag = 5;
    return b;
}

// steuer 3 makes the EU VAT id part of the line, so its length rule is checked.
ExtfAuftrag auftrag()
{
    ExtfAuftrag a;
    a.auftrag = 5;
    a.steuer = 3;
    a.egid = QStringLiteral("ATU12345678");
    return a;
}

// Converts the booking through ExtfFormat::werte with the order and empty defaults, exactly as for
// the file. So it is the values as written that get checked, not the raw struct.
QList<ExtfVerstoss> pruefe(const ExtfKopf& k, const ExtfBuchung& b, const ExtfAuftrag& a)
{
    ExtfPruefung p(k);
    p.pruefen(ExtfFormat::werte(b, &a, ExtfVorgaben{}), b.buchNr, b.buchungsnummer);
    return p.verstoesse();
}

}  // namespace

class TstExtfRegeln : public QObject {
    Q_OBJECT

private slots:
    void buchung_data();
    void buchung();
    void header_data();
    void header();
    void meldungNenntBuchungFeldWertRegel();
    void zeroAmountLeftOutOnlyIn700();
};

// An empty feld means no violation is allowed; otherwise exactly one is expected, with that field
// name and reported value.
void TstExtfRegeln::buchung_data()
{
    QTest::addColumn<ExtfVersion>("version");
    QTest::addColumn<Aenderung>("aendern");
    QTest::addColumn<QString>("feld");   // empty: the row keeps every rule
    QTest::addColumn<QString>("wert");

    // beide adds one row per version, named "510-name" and "700-name"; nur adds a row for one
    // version only.
    const auto beide = [](const char* name, Aenderung a, const char* feld, const char* wert) {
        for (const ExtfVersion v : {ExtfVersion::V510, ExtfVersion::V700})
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(int(v)).arg(QLatin1String(name))))
                << v << a << QString::fromUtf8(feld) << QString::fromUtf8(wert);
    };
    const auto nur = [](ExtfVersion v, const char* name, Aenderung a, const char* feld, const char* wert) {
        QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(int(v)).arg(QLatin1String(name))))
            << v << a << QString::fromUtf8(feld) << QString::fromUtf8(wert);
    };
    using B = ExtfBuchung;
    using A = ExtfAuftrag;

    beide("valid", [](B&, A&) {}, "", "");
    // 9999999999.99 (ten integer digits) passes; 10000000000 has eleven and fails. A negative
    // amount is reported unsigned ("12345678901,50"), and NaN as "nan".
    beide("amount-max", [](B& b, A&) { b.brutto = 9999999999.99; }, "", "");
    beide("amount-11-digits", [](B& b, A&) { b.brutto = 10000000000.0; }, "Umsatz (ohne Soll/Haben-Kz)",
          "10000000000,00");
    beide("amount-negative-too-large", [](B& b, A&) { b.brutto = -12345678901.5; },
          "Umsatz (ohne Soll/Haben-Kz)", "12345678901,50");
    beide("amount-nan", [](B& b, A&) { b.brutto = std::numeric_limits<double>::quiet_NaN(); },
          "Umsatz (ohne Soll/Haben-Kz)", "nan");
    // A negative or zero account on either side, debit included, is reported under the Gegenkonto
    // field name.
    beide("haben-negative", [](B& b, A&) { b.haben = -5; }, "Gegenkonto (ohne BU-Schlüssel)", "-5");
    beide("soll-negative-swaps", [](B& b, A&) { b.soll = -1200; }, "Gegenkonto (ohne BU-Schlüssel)", "-1200");
    beide("soll-0", [](B& b, A&) { b.soll = 0; }, "Gegenkonto (ohne BU-Schlüssel)", "0");
    beide("haben-0", [](B& b, A&) { b.haben = 0; }, "Gegenkonto (ohne BU-Schlüssel)", "0");
    // Account text that is not a number is reported in its raw form ("12a", "S-8400") while the
    // numeric value is 0.
    beide("soll-letters", [](B& b, A&) { b.soll = 0; b.sollRoh = QStringLiteral("12a"); },
          "Gegenkonto (ohne BU-Schlüssel)", "12a");
    beide("haben-letters", [](B& b, A&) { b.haben = 0; b.habenRoh = QStringLiteral("S-8400"); },
          "Gegenkonto (ohne BU-Schlüssel)", "S-8400");
    // A six-digit personal account fails "Konto" with adresskontn 5. A short G/L account like 85
    // passes.
    beide("personal-account-6-digits", [](B& b, A&) { b.soll = 100001; }, "Konto", "100001");
    beide("gl-account-short", [](B& b, A&) { b.haben = 85; }, "", "");
    // Dates outside the header's von..bis are reported as dd.MM.yyyy; a missing date is reported
    // as an empty value.
    beide("date-before-period", [](B& b, A&) { b.datum = QDate(2023, 12, 31); }, "Belegdatum", "31.12.2023");
    beide("date-after-period", [](B& b, A&) { b.datum = QDate(2025, 1, 1); }, "Belegdatum", "01.01.2025");
    beide("date-missing", [](B& b, A&) { b.datum = QDate(); }, "Belegdatum", "");
    // Over-long booking text is cut when written, so it raises no violation.
    beide("text-long-is-cut", [](B& b, A&) { b.buchungstext = QString(90, QLatin1Char('x')); }, "", "");
    // The same 13-character document number fails in 510 but passes in 700, which only fails at
    // 37. The reported value is the cleaned form, without '-' and '/'.
    nur(ExtfVersion::V510, "belegfeld1-13", [](B& b, A&) { b.buchungsnummer = QStringLiteral("RE-2024/0000012"); },
        "Belegfeld 1", "RE20240000012");
    nur(ExtfVersion::V700, "belegfeld1-13", [](B& b, A&) { b.buchungsnummer = QStringLiteral("RE-2024/0000012"); },
        "", "");
    nur(ExtfVersion::V700, "belegfeld1-37", [](B& b, A&) { b.buchungsnummer = QString(37, QLatin1Char('7')); },
        "Belegfeld 1", "7777777777777777777777777777777777777");
    // A nine-character cost centre fails only in 510. In 700 the length limit fails at 37 and a
    // hyphen fails, while 510 accepts the hyphen.
    nur(ExtfVersion::V510, "kost-9", [](B& b, A&) { b.kostenstelle1 = QStringLiteral("KST123456"); },
        "KOST1 - Kostenstelle", "KST123456");
    nur(ExtfVersion::V700, "kost-9", [](B& b, A&) { b.kostenstelle1 = QStringLiteral("KST123456"); }, "", "");
    nur(ExtfVersion::V700, "kost-37", [](B& b, A&) { b.kostenstelle2 = QString(37, QLatin1Char('1')); },
        "KOST2 - Kostenstelle", "1111111111111111111111111111111111111");
    nur(ExtfVersion::V700, "kost-hyphen", [](B& b, A&) { b.kostenstelle1 = QStringLiteral("A-1"); },
        "KOST1 - Kostenstelle", "A-1");
    nur(ExtfVersion::V510, "kost-hyphen", [](B& b, A&) { b.kostenstelle1 = QStringLiteral("A-1"); }, "", "");
    // Blanks inside the VAT id are removed before checking; 16 characters fail.
    beide("vat-id-blanks-removed", [](B&, A& a) { a.egid = QStringLiteral("DE 123 456 789"); }, "", "");
    beide("vat-id-16", [](B&, A& a) { a.egid = QStringLiteral("DE12345678901234"); }, "EU-Land u. UStID",
          "DE12345678901234");
}

void TstExtfRegeln::buchung()
{
    QFETCH(ExtfVersion, version);
    QFETCH(Aenderung, aendern);
    QFETCH(QString, feld);
    QFETCH(QString, wert);

    ExtfBuchung b = gueltig();
    ExtfAuftrag a = auftrag();
    aendern(b, a);
    const QList<ExtfVerstoss> v = pruefe(kopf(version), b, a);
    if (feld.isEmpty()) {
        QVERIFY2(v.isEmpty(), v.isEmpty() ? "" : qPrintable(v.first().text()));
        return;
    }
    // Exactly one violation, naming the field, the value as written and BuchNr 12, with a
    // non-empty rule text.
    QCOMPARE(v.size(), 1);
    QCOMPARE(v.first().feld, feld);
    QCOMPARE(v.first().wert, wert);
    QCOMPARE(v.first().buchNr, 12);
    QVERIFY(!v.first().regel.isEmpty());
}

// Each row lists, in order, the header fields expected to fail. The adviser number fails at "999"
// and at eight digits. adresskontn 4 fails "Sachkontenlänge" while 9 passes.
void TstExtfRegeln::header_data()
{
    QTest::addColumn<QString>("berater");
    QTest::addColumn<QString>("mandant");
    QTest::addColumn<int>("startMonat");
    QTest::addColumn<int>("adresskontn");
    QTest::addColumn<QStringList>("felder");

    QTest::newRow("valid") << "1001" << "1" << 1 << 5 << QStringList();
    QTest::newRow("adviser-empty") << "" << "55003" << 1 << 5 << QStringList{"Beraternummer"};
    QTest::newRow("adviser-too-small") << "999" << "55003" << 1 << 5 << QStringList{"Beraternummer"};
    QTest::newRow("adviser-8-digits") << "10000000" << "55003" << 1 << 5 << QStringList{"Beraternummer"};
    QTest::newRow("client-letters") << "29098" << "55a" << 1 << 5 << QStringList{"Mandantennummer"};
    QTest::newRow("client-0") << "29098" << "0" << 1 << 5 << QStringList{"Mandantennummer"};
    QTest::newRow("account-length-3") << "29098" << "55003" << 1 << 4 << QStringList{"Sachkontenlänge"};
    QTest::newRow("account-length-8") << "29098" << "55003" << 1 << 9 << QStringList();
}

void TstExtfRegeln::header()
{
    QFETCH(QString, berater);
    QFETCH(QString, mandant);
    QFETCH(int, startMonat);
    QFETCH(int, adresskontn);
    QFETCH(QStringList, felder);
    // Header checks run in 700 only, and kopfPruefen alone is called, so no booking rule can add
    // entries.
    ExtfKopf k = kopf(ExtfVersion::V700);
    k.beraterNr = berater;
    k.mandantNr = mandant;
    k.startMonat = startMonat;
    k.adresskontn = adresskontn;
    ExtfPruefung p(k);
    p.kopfPruefen();
    QStringList got;
    for (const ExtfVerstoss& v : p.verstoesse())
        got << v.feld;
    QCOMPARE(got, felder);
}

// A fiscal year from March: a booking of February lies in the period but DATEV would put it
// into February of the next year.
void TstExtfRegeln::meldungNenntBuchungFeldWertRegel()
{
    // startMonat 3 turns the fiscal year into 01.03.2024 to 28.02.2025, so 10 Feb 2024 falls
    // before its start.
    ExtfKopf k = kopf(ExtfVersion::V510);
    k.startMonat = 3;
    ExtfPruefung p(k);
    ExtfBuchung b = gueltig();
    b.datum = QDate(2024, 2, 10);
    b.haben = -5;
    p.pruefen(ExtfFormat::werte(b, nullptr, {}), b.buchNr, b.buchungsnummer);
    // Two violations of one booking: the account sign first, then the date, in that order.
    QCOMPARE(p.verstoesse().size(), 2);
    QCOMPARE(p.verstoesse().at(0).text(),
             QStringLiteral("Buchungsnummer 4711 (BuchNr 12): Gegenkonto (ohne BU-Schlüssel) \"-5\" – ein Konto hat "
                            "kein Vorzeichen"));
    QVERIFY(p.verstoesse().at(1).text().contains(QStringLiteral("Belegdatum \"10.02.2024\" – liegt im Wirtschaftsjahr "
                                                                 "01.03.2024 bis 28.02.2025")));
    // Three messages for one booking with two violations. The opening line counts bookings ("1
    // Buchung(en)"), not violations, and buchNrn lists BuchNr 12 once.
    const QStringList m = p.meldungen();
    QCOMPARE(m.size(), 3);
    QVERIFY(m.first().startsWith(QStringLiteral("Der DateV-Export wurde nicht ausgeführt: 1 Buchung(en) verletzen die "
                                                "Feldregeln von EXTF 510.")));
    QCOMPARE(p.buchNrn(), QList<qint64>{12});
}

// An amount of 0.004, below one cent, is left out only in 700; 0.01 is kept in 700 as well.
void TstExtfRegeln::zeroAmountLeftOutOnlyIn700()
{
    ExtfBuchung b = gueltig();
    b.brutto = 0.004;
    const ExtfWerte w = ExtfFormat::werte(b, nullptr, {});
    QVERIFY(!ExtfFormat::ausgelassen(w, ExtfVersion::V510));
    QVERIFY(ExtfFormat::ausgelassen(w, ExtfVersion::V700));
    b.brutto = 0.01;
    QVERIFY(!ExtfFormat::ausgelassen(ExtfFormat::werte(b, nullptr, {}), ExtfVersion::V700));
}

// No GUI is needed. The moc include is required for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TstExtfRegeln)
#include "tst_extfregeln.moc"
