// Lines of the DATEV EXTF files, read back field by field with an independent reader.

#include "export/ansitextwriter.h"
#include "export/extfformat.h"
#include "export/exportoptionen.h"
#include "extfreader.h"

#include <QBuffer>
#include <QMap>
#include <QtTest>

// Registers the booking and order structs with Qt's meta-type system, so QTest::addColumn and
// QFETCH can carry them through the data-driven rows below.
Q_DECLARE_METATYPE(ExtfBuchung)
Q_DECLARE_METATYPE(ExtfAuftrag)

namespace {

using FieldMap = QMap<int, QString>;  // field number (1-based) -> raw text in the file

// Builds a booking dated 5 March 2024 with the number "815" and the text "RE 815". The date comes
// back as field 10 "0503" (day, then month). The default auftrag 0 means no order, so the order
// table stays empty for it.
ExtfBuchung buchung(qint64 soll, qint64 haben, double brutto, int auftrag = 0)
{
    ExtfBuchung b;
    b.buchNr = 1;
    b.soll = soll;
    b.haben = haben;
    b.brutto = brutto;
    b.ustBetrag = 0;
    b.datum = QDate(2024, 3, 5);
    b.buchungsnummer = QStringLiteral("815");
    b.buchungstext = QStringLiteral("RE 815");
    b.auftrag = auftrag;
    return b;
}

// Builds a closed order (abgeschlossen true). Its shop "SHOP1" and order number "A-77" are what
// fields 49 and 51 expect whenever this order is the current one.
ExtfAuftrag auftrag(int nr, double faktor)
{
    ExtfAuftrag a;
    a.auftrag = nr;
    a.faktor = faktor;
    a.abgeschlossen = true;
    a.shopId = QStringLiteral("SHOP1");
    a.auftragsnummer = QStringLiteral("A-77");
    return a;
}

// Fixed header input. The creation time with 12 ms is written as "20240506070809012". startMonat 3
// with a period starting in 2024 gives the fiscal-year start "20240301". adresskontn 5 shows up as
// the value 4 right after it.
ExtfKopf kopf()
{
    ExtfKopf k;
    k.erstellt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 12));
    k.benutzer = QStringLiteral("buchhalter");
    k.beraterNr = QStringLiteral("1234567");
    k.mandantNr = QStringLiteral("42");
    k.von = QDate(2024, 1, 1);
    k.bis = QDate(2024, 12, 31);
    k.startMonat = 3;
    k.adresskontn = 5;
    return k;
}

// Runs a fresh ExtfAuftragsStand through a single weiter step, so the current order and factor
// passed to buchungszeile come from the same lookup rule the stand applies, not from the test.
QString lineFor(const ExtfBuchung& b, const QHash<int, ExtfAuftrag>& orders,
                const ExtfVorgaben& vorgaben = {})
{
    ExtfAuftragsStand stand;
    stand.weiter(b, orders);
    return ExtfFormat::buchungszeile(b, stand.aktuell(), stand.faktor(), vorgaben);
}

}  // namespace

class TstExtfFormat : public QObject {
    Q_OBJECT

private slots:
    void headerLines();
    void userNameWithoutEnvironment();
    void columnLines();
    void bookingLine_data();
    void bookingLine();
    void wholeLineByTheTable();
    void zeroAmountBookingSeesPreviousOrder();
    void missingOrderLeavesNoCurrentRow();
    void textCut_data();
    void textCut();
    void fieldText_data();
    void fieldText();
    void structureKeptByEveryField_data();
    void structureKeptByEveryField();
    void accountLine();
    void labelTemplate_data();
    void labelTemplate();
    void writerEncodesAnsiWithCrLf();
    void writerReportsRefusedBytes();
};

// The exact text is compared first. The independent reader then counts 31 fields, so a literal
// that is itself wrong in its number of separators would still be caught.
void TstExtfFormat::headerLines()
{
    QCOMPARE(ExtfFormat::kopfzeileBuchungsstapel(kopf()),
             QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;20240506070809012;;;buchhalter;;"
                            "1234567;42;20240301;4;20240101;20241231;\"Qem-DateV Schnittstelle\";"
                            "\"\";\"1\";\"\";1;\"EUR\";;;;;;;;;"));
    QCOMPARE(ExtfFormat::kopfzeileKontenbeschriftungen(kopf()),
             QStringLiteral("\"EXTF\";510;20;\"Kontenbeschriftungen\";2;20240506070809012;;;"
                            "buchhalter;;1234567;42;20240301;4;;;\"\";\"\";;\"\";;;;;;;;;;;"));
    QCOMPARE(extfreader::fields(ExtfFormat::kopfzeileBuchungsstapel(kopf())).size(), 31);
    QCOMPARE(extfreader::fields(ExtfFormat::kopfzeileKontenbeschriftungen(kopf())).size(), 31);
}

// An unattended run from a scheduled task may see none of the usual variables; the header's
// user field still names the account.
void TstExtfFormat::userNameWithoutEnvironment()
{
    // Saves and clears USER, USERNAME and LOGNAME so exportBenutzername has no environment to
    // read. Afterwards only the values that were non-empty are put back.
    QHash<QByteArray, QByteArray> alt;
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        alt.insert(name, qgetenv(name));
        qunsetenv(name);
    }
    // The name is taken while none of the three variables is set; it must still come out
    // non-empty.
    const QString name = exportBenutzername();
    for (auto it = alt.cbegin(); it != alt.cend(); ++it)
        if (!it.value().isEmpty())
            qputenv(it.key().constData(), it.value());
    QVERIFY(!name.isEmpty());
    // With USER set, the result must be exactly its value, whatever the restored USERNAME or
    // LOGNAME hold.
    qputenv("USER", "buchhalter");
    QCOMPARE(exportBenutzername(), QStringLiteral("buchhalter"));
    // Leaves USER as it was before the test: unset again if it held nothing, otherwise its saved
    // value.
    if (alt.value("USER").isEmpty())
        qunsetenv("USER");
    else
        qputenv("USER", alt.value("USER"));
}

// The column line split at ';' must give exactly kBuchungsFelder names. Indices are 0-based, so
// at(7) is field 8 and at(100) is field 101. Both column lines must also match the reader's own
// copies character for character.
void TstExtfFormat::columnLines()
{
    const QStringList names = ExtfFormat::spaltenBuchungsstapel().split(QLatin1Char(';'));
    QCOMPARE(names.size(), ExtfFormat::kBuchungsFelder);
    QCOMPARE(names.first(), QStringLiteral("Umsatz (ohne Soll/Haben-Kz)"));
    QCOMPARE(names.at(7), QStringLiteral("Gegenkonto (ohne BU-Schlüssel)"));
    QCOMPARE(names.at(47), QStringLiteral("Zusatzinformation - Art 1"));
    QCOMPARE(names.at(48), QStringLiteral("Zusatzinformation- Inhalt 1"));
    QCOMPARE(names.at(100), QStringLiteral("Erlöskonto (Anzahlungen)"));
    QCOMPARE(names.last(), QStringLiteral("Datum Zuord.Steuerperiode"));
    QCOMPARE(ExtfFormat::spaltenKonten(), extfreader::kSpaltenKonten);
    QCOMPARE(ExtfFormat::spaltenBuchungsstapel(), extfreader::kSpaltenBuchungsstapel);
}

// Each row gives a booking, the one order the table may hold, and the raw text expected in chosen
// 1-based fields. Positive brutto gives "S"; negative or zero gives "H", with the amount written
// unsigned (-50 becomes "50,00").
void TstExtfFormat::bookingLine_data()
{
    QTest::addColumn<ExtfBuchung>("b");
    QTest::addColumn<ExtfAuftrag>("order");  // auftrag 0: no order in the database
    QTest::addColumn<FieldMap>("expected");

    // With soll 0, the credit account 8400 moves into field 7 and field 8 becomes "0".
    QTest::newRow("soll-0-haben-8400") << buchung(0, 8400, 119) << ExtfAuftrag{}
        << FieldMap{{1, "119,00"}, {2, "\"H\""}, {3, "\"EUR\""}, {4, "1,0000"},
                    {7, "8400"}, {8, "0"}, {10, "0503"}, {11, "\"815\""}, {12, "\"\""}};
    QTest::newRow("brutto-minus-50") << buchung(10001, 8400, -50) << ExtfAuftrag{}
        << FieldMap{{1, "50,00"}, {2, "\"H\""}, {7, "10001"}, {8, "8400"}};
    QTest::newRow("debit") << buchung(10001, 8400, 1234.5) << ExtfAuftrag{}
        << FieldMap{{1, "1234,50"}, {2, "\"S\""}, {7, "10001"}, {8, "8400"}};
    // A zero amount does not look up its order. Even though order 5 exists with factor 1.1, field
    // 4 stays "1,0000" and the shop and order-number fields stay empty.
    QTest::newRow("zero-amounts") << buchung(10001, 8400, 0, 5) << auftrag(5, 1.1)
        << FieldMap{{1, "0,00"}, {2, "\"H\""}, {4, "1,0000"}, {49, "\"\""}, {51, "\"\""}};

    // Blanks around " 4711 " are dropped. "RE-2024/0000012345" loses its '-' and '/' and is then
    // cut to its first 12 characters: "RE2024000001".
    ExtfBuchung beleg = buchung(1200, 8400, 10);
    beleg.buchungsnummer = QStringLiteral(" 4711 ");
    QTest::newRow("belegfeld-4711") << beleg << ExtfAuftrag{} << FieldMap{{11, "\"4711\""}};
    beleg.buchungsnummer = QStringLiteral("RE-2024/0000012345");
    QTest::newRow("belegfeld-cut-12") << beleg << ExtfAuftrag{} << FieldMap{{11, "\"RE2024000001\""}};

    // A factor of 0.0005 still gives "1,0000" in field 4, while 1.1 gives "1,1000". Shop and order
    // number show that the order itself was found.
    QTest::newRow("faktor-0.0005") << buchung(1200, 8400, 10, 5) << auftrag(5, 0.0005)
        << FieldMap{{4, "1,0000"}, {49, "\"SHOP1\""}, {51, "\"A-77\""}};
    QTest::newRow("faktor-1") << buchung(1200, 8400, 10, 5) << auftrag(5, 1) << FieldMap{{4, "1,0000"}};
    QTest::newRow("faktor-1.1") << buchung(1200, 8400, 10, 5) << auftrag(5, 1.1) << FieldMap{{4, "1,1000"}};
    // The booking refers to order 6 but only order 5 is in the table, so every order-driven field
    // falls back to its default.
    QTest::newRow("order-not-found") << buchung(1200, 8400, 10, 6) << auftrag(5, 1.1)
        << FieldMap{{4, "1,0000"}, {12, "\"\""}, {49, "\"\""}, {51, "\"\""}};

    // A value date of 19 April 2024 is written as "190424" (ddMMyy) in field 12. The next row
    // shows that without an order, field 12 stays empty even though the booking carries the value
    // date.
    ExtfBuchung valuta = buchung(1200, 8400, 10, 5);
    valuta.valutaDatum = QDate(2024, 4, 19);
    QTest::newRow("value-date") << valuta << auftrag(5, 1) << FieldMap{{12, "\"190424\""}};
    ExtfBuchung ohneAuftrag = valuta;
    ohneAuftrag.auftrag = 0;
    QTest::newRow("value-date-without-order") << ohneAuftrag << ExtfAuftrag{} << FieldMap{{12, "\"\""}};

    // Open order from 20 Feb 2024 with tage1 10 and tage3 14 gives field 12 "050324". That is 20
    // Feb plus 14 days in leap-year February, so tage3 decides here. With both day counts 0, the
    // field is empty.
    ExtfAuftrag offen = auftrag(5, 1);
    offen.abgeschlossen = false;
    offen.tage1 = 10;
    offen.tage3 = 14;
    offen.vorgangsdatum = QDate(2024, 2, 20);
    QTest::newRow("due-date") << buchung(1200, 8400, 10, 5) << offen << FieldMap{{12, "\"050324\""}};
    offen.tage1 = 0;
    offen.tage3 = 0;
    QTest::newRow("open-without-days") << buchung(1200, 8400, 10, 5) << offen << FieldMap{{12, "\"\""}};

    // The EU VAT id reaches field 40 only with steuer 3; with steuer 2 the field is empty quotes.
    ExtfAuftrag eu = auftrag(5, 1);
    eu.steuer = 3;
    eu.egid = QStringLiteral("ATU12345678");
    QTest::newRow("eu-vat-id") << buchung(1200, 8400, 10, 5) << eu << FieldMap{{40, "\"ATU12345678\""}};
    eu.steuer = 2;
    QTest::newRow("no-vat-id-for-steuer-2") << buchung(1200, 8400, 10, 5) << eu << FieldMap{{40, "\"\""}};

    // The booking's own cost centre "12" fills field 37 instead of the blank default. Field 38
    // takes the default " K2" with its leading space kept.
    ExtfBuchung kost = buchung(1200, 8400, 10);
    kost.kostenstelle1 = QStringLiteral("12");
    QTest::newRow("cost-centre-of-booking-and-default") << kost << ExtfAuftrag{}
        << FieldMap{{37, "\"12\""}, {38, "\" K2\""}};

    // Inner quotes are doubled and the ';' stays inside the quoted field. Fields 114 to 116 are
    // the fixed tail "1", empty, empty.
    ExtfBuchung quote = buchung(1200, 8400, 10);
    quote.buchungstext = QStringLiteral("Zoll \"Express\"; ab Lager");
    QTest::newRow("text-quotes-doubled") << quote << ExtfAuftrag{}
        << FieldMap{{14, "\"Zoll \"\"Express\"\"; ab Lager\""}, {114, "1"}, {115, ""}, {116, ""}};
}

// Runs every bookingLine_data row through lineFor and checks field count, quoting, the expected
// fields and the fixed empty fields.
void TstExtfFormat::bookingLine()
{
    QFETCH(ExtfBuchung, b);
    QFETCH(ExtfAuftrag, order);
    QFETCH(FieldMap, expected);

    // An order is inserted only when its number is positive, so rows with ExtfAuftrag{} run
    // against an empty table.
    QHash<int, ExtfAuftrag> orders;
    if (order.auftrag > 0)
        orders.insert(order.auftrag, order);
    ExtfVorgaben vorgaben;
    vorgaben.kostenstelle1 = QStringLiteral("   ");
    vorgaben.kostenstelle2 = QStringLiteral(" K2");
    const QString line = lineFor(b, orders, vorgaben);

    // Every line must end in the Festschreibung 1 followed by two empty fields.
    QVERIFY(line.endsWith(QStringLiteral(";1;;")));
    const QStringList f = extfreader::fields(line);
    QCOMPARE(f.size(), ExtfFormat::kBuchungsFelder);
    // Each raw field must have balanced quoting. Otherwise a quote or separator inside the text
    // would shift all later fields when read back.
    for (const QString& raw : f)
        QVERIFY2(extfreader::balanced(raw), qPrintable(raw));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(f.at(it.key() - 1), it.value());
    // Fields with nothing of the booking in them: the fixed pattern of the format.
    QCOMPARE(f.at(5), QStringLiteral("\"\""));
    // Field 5 and field 88 (0-based 4 and 87) are empty without quotes, unlike their quoted
    // neighbours.
    QCOMPARE(f.at(4), QString());
    QCOMPARE(f.at(19), QStringLiteral("\"\""));
    QCOMPARE(f.at(86), QStringLiteral("\"\""));
    QCOMPARE(f.at(87), QString());
}

// The 116 fields of a booking line as the format's table lists them: empty quotes, empty
// fields, the fixed "EUR" and Festschreibung 1; the booking's own values are set by the caller.
QStringList tabellenMuster()
{
    // Starts with 116 empty, unquoted entries. Only the listed 1-based ranges become empty quotes;
    // the lambda converts each number to a 0-based index.
    QStringList f(116);
    const auto quotes = [&](int von, int bis) {
        for (int i = von; i <= bis; ++i)
            f[i - 1] = QStringLiteral("\"\"");
    };
    for (const auto& [von, bis] : QList<std::pair<int, int>>{{6, 6}, {9, 9}, {16, 16}, {20, 36}, {42, 42},
                                                            {48, 48}, {50, 50}, {52, 87}, {91, 91}, {95, 96},
                                                            {98, 98}, {102, 103}, {105, 105}, {107, 107},
                                                            {109, 110}, {112, 112}})
        quotes(von, bis);
    // Index 2 is field 3, the currency; index 113 is field 114, the Festschreibung.
    f[2] = QStringLiteral("\"EUR\"");
    f[113] = QStringLiteral("1");
    return f;
}

// Compares the complete line, not single fields, so a stray or missing separator anywhere fails
// the test.
void TstExtfFormat::wholeLineByTheTable()
{
    // Factor 1.25 gives "1,2500". The open order dated 30 Dec 2024 with tage1 3 gives the due date
    // "020125", which crosses the year. steuer 3 puts "ATU1" into field 40.
    ExtfBuchung b = buchung(10001, 8400, 1234.5, 5);
    b.kostenstelle1 = QStringLiteral("17");
    ExtfAuftrag a = auftrag(5, 1.25);
    a.abgeschlossen = false;
    a.tage1 = 3;
    a.vorgangsdatum = QDate(2024, 12, 30);
    a.steuer = 3;
    a.egid = QStringLiteral("ATU1");
    QStringList f = tabellenMuster();
    f[0] = "1234,50"; f[1] = "\"S\""; f[3] = "1,2500"; f[6] = "10001"; f[7] = "8400"; f[9] = "0503";
    f[10] = "\"815\""; f[11] = "\"020125\""; f[13] = "\"RE 815\""; f[36] = "\"17\""; f[37] = "\" K2\"";
    f[39] = "\"ATU1\""; f[48] = "\"SHOP1\""; f[50] = "\"A-77\"";
    ExtfVorgaben vorgaben;
    vorgaben.kostenstelle2 = QStringLiteral(" K2");
    QCOMPARE(lineFor(b, {{5, a}}, vorgaben), f.join(QLatin1Char(';')));

    // No order, nothing of the settings: every other field keeps the table's pattern.
    f = tabellenMuster();
    // Zero amount with soll 0 and no order: "0,00" and "H", 8400 as account, "0" as Gegenkonto.
    // The cost-centre, VAT-id and order fields become empty quotes because no defaults are given.
    f[0] = "0,00"; f[1] = "\"H\""; f[3] = "1,0000"; f[6] = "8400"; f[7] = "0"; f[9] = "0503";
    f[10] = "\"815\""; f[11] = "\"\""; f[13] = "\"RE 815\""; f[36] = "\"\""; f[37] = "\"\""; f[39] = "\"\"";
    f[48] = "\"\""; f[50] = "\"\"";
    QCOMPARE(lineFor(buchung(0, 8400, 0), {}), f.join(QLatin1Char(';')));
}

// Shows that a zero amount keeps the stand on the previous order instead of looking it up again.
void TstExtfFormat::zeroAmountBookingSeesPreviousOrder()
{
    QHash<int, ExtfAuftrag> orders{{5, auftrag(5, 1.1)}};
    ExtfAuftragsStand stand;
    // An amount of 10 triggers the lookup of order 5, so the factor becomes 1.1.
    stand.weiter(buchung(1200, 8400, 10, 5), orders);
    QCOMPARE(stand.faktor(), 1.1);

    // No lookup for zero amounts: the table still stands on order 5.
    const ExtfBuchung null = buchung(1200, 8400, 0, 5);
    // Zero amount for the same order with an empty table: the stand still points at order 5, but
    // the factor reported is 1.0. The line therefore carries "1,0000" next to shop "SHOP1".
    stand.weiter(null, {});
    QCOMPARE(stand.faktor(), 1.0);
    QVERIFY(stand.aktuell());
    const QStringList f = extfreader::fields(
        ExtfFormat::buchungszeile(null, stand.aktuell(), stand.faktor(), {}));
    QCOMPARE(f.at(3), QStringLiteral("1,0000"));
    QCOMPARE(f.at(48), QStringLiteral("\"SHOP1\""));

    // A different order without a lookup is not current.
    stand.weiter(buchung(1200, 8400, 0, 9), {});
    QVERIFY(!stand.aktuell());
}

// Shows that a failed lookup clears the stand.
void TstExtfFormat::missingOrderLeavesNoCurrentRow()
{
    ExtfAuftragsStand stand;
    stand.weiter(buchung(1200, 8400, 10, 5), {{5, auftrag(5, 1.1)}});
    // Order 6 is looked up in an empty table and not found. The stand now has no current order.
    stand.weiter(buchung(1200, 8400, 10, 6), {});
    QVERIFY(!stand.aktuell());
    // A later zero amount for order 5 cannot bring order 5 back, because zero amounts never look
    // up.
    stand.weiter(buchung(1200, 8400, 0, 5), {});
    QVERIFY(!stand.aktuell());
}

// Rows show how a doubled quote counts toward the limit. 58 'a' plus a quote gives 60 characters
// inside the quotes, so it fits. With 59 'a' the pair would make 61, so the quote is dropped whole
// rather than split.
void TstExtfFormat::textCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    const QString a59 = QString(59, QLatin1Char('a'));
    QTest::newRow("short") << "Miete" << 60 << "\"Miete\"";
    QTest::newRow("cut-at-60") << QString(70, QLatin1Char('x')) << 60
                               << "\"" + QString(60, QLatin1Char('x')) + "\"";
    QTest::newRow("doubled-quote-fits") << QString(58, QLatin1Char('a')) + "\"b" << 60
                                        << "\"" + QString(58, QLatin1Char('a')) + "\"\"\"";
    QTest::newRow("cut-splits-doubled-quote") << a59 + "\"b" << 60 << "\"" + a59 + "\"";
    QTest::newRow("label-40") << QString(39, QLatin1Char('k')) + "\"" << 40
                              << "\"" + QString(39, QLatin1Char('k')) + "\"";
    // Empty input still yields a pair of quotes, not an empty field.
    QTest::newRow("empty") << "" << 60 << "\"\"";
}

void TstExtfFormat::textCut()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    // The result must also pass the reader's balance check, so a cut never leaves a lone quote.
    const QString got = ExtfFormat::quotiertGekuerzt(text, n);
    QCOMPARE(got, expected);
    QVERIFY(extfreader::balanced(got));
}

// CR, LF, tab, C1 controls, DEL and U+2028 each become one space. Letters outside code page 1252
// lose their accent where one is removed ("Győr" to "Gyor") and otherwise become '?'. An emoji,
// two UTF-16 units, becomes a single '?'.
void TstExtfFormat::fieldText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Miete März €" << "Miete März €";
    QTest::newRow("line-breaks-tab") << "Zeile 1\r\nZeile\t2" << "Zeile 1  Zeile 2";
    QTest::newRow("c1-control-0x81") << QString(QChar(0x81)) + "x" << " x";
    QTest::newRow("delete") << QString(QChar(0x7F)) << " ";
    QTest::newRow("line-separator") << QString(QChar(0x2028)) << " ";
    QTest::newRow("accent-outside-1252") << "Győr" << "Gyor";
    QTest::newRow("arrow") << "A→B" << "A?B";
    QTest::newRow("emoji-one-replacement") << QString::fromUtf8("ok \xF0\x9F\x98\x80!") << "ok ?!";
    QTest::newRow("cjk") << "漢" << "?";
}

void TstExtfFormat::fieldText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ExtfFormat::feldText(text), expected);
}

// Quotes, separators, line breaks and foreign characters in every field that carries journal,
// order or address data: each line keeps its number of fields and its quoting, in 510 and 700.
void TstExtfFormat::structureKeptByEveryField_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("510") << 510;
    QTest::newRow("700") << 700;
}

// The same hostile text goes into text, shop and order-number fields; quotes and separators go
// into cost centres and the VAT id.
void TstExtfFormat::structureKeptByEveryField()
{
    QFETCH(int, version);
    const ExtfVersion v = static_cast<ExtfVersion>(version);
    const QString boese = QStringLiteral("a\"b;c\r\nd\te") + QChar(0x81) + QStringLiteral("→");
    ExtfBuchung b = buchung(10001, 8400, 10, 5);
    b.buchungstext = boese;
    b.kostenstelle1 = QStringLiteral("K\"1");
    b.kostenstelle2 = QStringLiteral("K;2");
    ExtfAuftrag a = auftrag(5, 1);
    a.steuer = 3;
    a.egid = QStringLiteral("AT\"U1");
    a.shopId = boese;
    a.auftragsnummer = boese;
    ExtfAuftragsStand stand;
    stand.weiter(b, {{5, a}});
    const QString line = ExtfFormat::buchungszeile(b, stand.aktuell(), stand.faktor(), {}, v);
    // A CR or LF in the line would end the record early when the file is read.
    QVERIFY(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    const QStringList f = extfreader::fields(line);
    QCOMPARE(f.size(), ExtfFormat::buchungsFelder(v));
    for (const QString& raw : f)
        QVERIFY2(extfreader::balanced(raw), qPrintable(raw));
    // Expected clean text: CR LF becomes two spaces, the tab and 0x81 each become a space, and the
    // arrow becomes '?'. Quote and ';' survive inside the quoted field.
    const QString sauber = QStringLiteral("a\"b;c  d e ?");
    QCOMPARE(extfreader::text(f.at(13)), sauber);
    // Cost centres and the VAT id keep their quote and ';' after unquoting. Only the structure is
    // protected in these fields, not the characters.
    QCOMPARE(extfreader::text(f.at(36)), QStringLiteral("K\"1"));
    QCOMPARE(extfreader::text(f.at(37)), QStringLiteral("K;2"));
    QCOMPARE(extfreader::text(f.at(39)), QStringLiteral("AT\"U1"));
    QCOMPARE(extfreader::text(f.at(48)), sauber);
    QCOMPARE(extfreader::text(f.at(50)), sauber);
    // Every character can be written in code page 1252 without a stand-in of the writer.
    for (const QChar c : line)
        QVERIFY(c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() < 0xA0));

    // Header fields typed by the user keep the header at 31 fields as well.
    ExtfKopf k = kopf();
    // The same header input is checked in the version under test, across all three header kinds.
    k.version = v;
    k.benutzer = QStringLiteral("ich;\"du\"");
    k.beraterNr = QStringLiteral("12;3");
    for (const QString& h : {ExtfFormat::kopfzeileBuchungsstapel(k), ExtfFormat::kopfzeileKontenbeschriftungen(k),
                             ExtfFormat::kopfzeileDebitorenKreditoren(k)}) {
        const QStringList hf = extfreader::fields(h);
        QCOMPARE(hf.size(), 31);
        for (const QString& raw : hf)
            QVERIFY2(extfreader::balanced(raw), qPrintable(raw));
    }
}

// The account name is quoted with doubled inner quotes and followed by the fixed "de-DE".
// 1234567890 keeps only its last eight digits, "34567890".
void TstExtfFormat::accountLine()
{
    QCOMPARE(ExtfFormat::kontozeile(10001, QStringLiteral("Müller \"Bau\" KNr:4")),
             QStringLiteral("10001;\"Müller \"\"Bau\"\" KNr:4\";\"de-DE\""));
    QCOMPARE(ExtfFormat::kontozeile(1234567890, QStringLiteral("x")),
             QStringLiteral("34567890;\"x\";\"de-DE\""));
}

// Braces name a field, matched without regard to case. An unknown name keeps its text without
// braces ("{PLZ}" to "PLZ"). An inserted value is not scanned again. An unclosed brace and
// everything after it stay as written.
void TstExtfFormat::labelTemplate_data()
{
    QTest::addColumn<QString>("vorlage");
    QTest::addColumn<QString>("expected");
    QTest::newRow("items") << "KUNR {NUMMER} von {SUCHBEGRIFF}" << "KUNR 4711 von Meier";
    QTest::newRow("case-insensitive") << "{nummer}" << "4711";
    QTest::newRow("unknown-field") << "{PLZ} {Nummer}" << "PLZ 4711";
    QTest::newRow("value-with-braces-not-rescanned") << "{Name}!{Nummer}" << "{Nummer}!4711";
    QTest::newRow("no-closing-brace") << "A {Nummer" << "A {Nummer";
    QTest::newRow("brace-at-end") << "A {" << "A {";
    QTest::newRow("plain") << "Kunde" << "Kunde";
}

void TstExtfFormat::labelTemplate()
{
    QFETCH(QString, vorlage);
    QFETCH(QString, expected);
    // Returns nullopt for names it does not know, which is what the unknown-field row relies on.
    const auto feld = [](const QString& name) -> std::optional<QString> {
        const QString n = name.toUpper();
        if (n == QLatin1String("NUMMER"))
            return QStringLiteral("4711");
        if (n == QLatin1String("SUCHBEGRIFF"))
            return QStringLiteral("Meier");
        if (n == QLatin1String("NAME"))
            return QStringLiteral("{Nummer}");
        return std::nullopt;
    };
    QCOMPARE(ExtfFormat::beschriftungAusVorlage(vorlage, feld), expected);
}

void TstExtfFormat::writerEncodesAnsiWithCrLf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AnsiTextWriter writer(buffer);
    writer.writeLine(QStringLiteral("Erlöskonto € ß"));
    writer.writeLine(QStringLiteral("漢"));
    // writeLine only queues bytes; nothing counts as accepted until flush.
    QCOMPARE(writer.bytesAccepted(), 0);
    writer.flush();
    // Expects code page 1252: ö is 0xF6, € is 0x80, ß is 0xDF. Each line ends in CR LF, and the
    // CJK character becomes '?'.
    QCOMPARE(buffer.data(), QByteArray("Erl\xF6skonto \x80 \xDF\r\n?\r\n"));
    QCOMPARE(writer.bytesAccepted(), buffer.data().size());
}

namespace {
// A disk that is full after a number of bytes.
class FullDisk : public QIODevice {
public:
    // Opens itself for writing, so it can be handed to the writer right away.
    explicit FullDisk(qint64 capacity) : capacity_(capacity) { open(QIODevice::WriteOnly); }
    QByteArray data;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Accepts as much as still fits, which allows a partial write. Only when nothing fits does it
    // fail, with an error string and -1.
    qint64 writeData(const char* d, qint64 len) override
    {
        const qint64 n = std::min(len, capacity_ - data.size());
        if (n <= 0) {
            setErrorString(QStringLiteral("Auf dem Gerät ist kein Speicherplatz mehr verfügbar"));
            return -1;
        }
        data.append(d, n);
        return n;
    }

private:
    qint64 capacity_;
};
}  // namespace

void TstExtfFormat::writerReportsRefusedBytes()
{
    // Capacity 7: "abc\r\n" (5 bytes) fits whole, and only "de" of "defg\r\n" (6 bytes) fits after
    // it. Queued is 11, accepted is 7.
    FullDisk disk(7);
    AnsiTextWriter writer(disk);
    writer.writeLine(QStringLiteral("abc"));
    writer.writeLine(QStringLiteral("defg"));
    // A refused write must surface as an exception from flush rather than a silently short file.
    QVERIFY_THROWS_EXCEPTION(std::exception, writer.flush());
    QCOMPARE(writer.bytesAccepted(), 7);
    QCOMPARE(writer.bytesQueued(), 11);
    QCOMPARE(disk.data, QByteArray("abc\r\nde"));
}

// The tests need no GUI. The moc include is needed because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(TstExtfFormat)
#include "tst_extfformat.moc"
