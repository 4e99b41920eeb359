// The booking writer on the local journal: accounts and VAT side per mode and booking kind, the
// sign rule of overpayments, booking dates and texts per kind, VAT fields only for a VAT that
// survives rounding, and the voucher numbers.

#include "importwelt.h"

#include "import/buchungsschreiber.h"

#include <QtTest>

#include <cmath>

using namespace fibuimport;

namespace {

// A document row with order 77, address 5, document date 5 March 2024 and booking date 20 March
// 2024, both at UTC midnight; the dates expected in the data rows come from these two and from the
// period start.
BelegZeile beleg(int art, const QString& nummer)
{
    BelegZeile b;
    b.auftrag = 77;
    b.adresse1 = 5;
    b.art = art;
    b.vorgangsnummer = nummer;
    b.vorgangsdatum = QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
    b.buchdatum = QDateTime(QDate(2024, 3, 20), QTime(0, 0), Qt::UTC);
    return b;
}

AdressZeile adresse(const QString& nummer)
{
    AdressZeile a;
    a.nummer = nummer;
    return a;
}

// The newest booking, by highest BuchNr; with no rows, value(0) yields an empty record.
QSqlRecord letzte(QSqlDatabase db)
{
    return importwelt::Welt::lesen(db, QStringLiteral("SELECT * FROM Buchungen ORDER BY BuchNr DESC")).value(0);
}

}  // namespace

class TstBuchungsSchreiber : public QObject {
    Q_OBJECT
private slots:
    void kontenUndTexte_data();
    void kontenUndTexte();
    void steuerNurWennGerundetNichtNull();
    void belegnummern();
    void unbuchbareBetraege_data();
    void unbuchbareBetraege();
};

void TstBuchungsSchreiber::kontenUndTexte_data()
{
    QTest::addColumn<int>("modus");
    QTest::addColumn<int>("belegArt");
    QTest::addColumn<int>("art");
    QTest::addColumn<int>("soll");
    QTest::addColumn<int>("haben");
    QTest::addColumn<QString>("ustSeite");  // "S" USTSollKonto, "H" USTHabenKonto
    QTest::addColumn<double>("brutto");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<QString>("text");

    const int e = int(ImportModus::Erloese);
    const int i = int(ImportModus::Eingang);
    const QDate vorgang(2024, 3, 5);
    const QDate buch(2024, 3, 20);
    const QDate beginn(2024, 3, 1);
    // Revenue: personal account 10023, revenue account 8400.
    QTest::newRow("sale") << e << 4 << 0 << 10023 << 8400 << "H" << 119.0 << vorgang << "Verkauf: Rechnr:4711 Kundennr:10023";
    QTest::newRow("payment") << e << 4 << 1 << 10023 << 8400 << "H" << 119.0 << buch << "Bezahlung: Rechnr:4711 Kundennr:10023";
    // A discount moves the VAT to the debit side; payments, discounts, reversals and overpayments
    // take the booking date.
    QTest::newRow("discount") << e << 4 << 2 << 10023 << 8400 << "S" << 119.0 << buch << "Skonto: Rechnr:4711 Kundennr:10023";
    // A reversal's text has no prefix word.
    QTest::newRow("reversal") << e << 4 << 3 << 10023 << 8400 << "H" << 119.0 << buch << "Rechnr:4711 Kundennr:10023";
    // A claim is dated by the period start set with setPeriodenBeginn, 1 March.
    QTest::newRow("claim") << e << 4 << 4 << 10023 << 8400 << "H" << 119.0 << beginn << "Forderung: Rechnr:4711 Kundennr:10023";
    // An overpayment swaps debit and credit and negates the amount, so gross, VAT and net all
    // carry a minus sign.
    QTest::newRow("overpayment") << e << 4 << 5 << 8400 << 10023 << "H" << -119.0 << buch << "Überzahlung: Rechnr:4711 Kundennr:10023";
    // Document kinds 7 and 13 change only the word before the number in the text.
    QTest::newRow("credit note") << e << 7 << 0 << 10023 << 8400 << "H" << 119.0 << vorgang << "Verkauf: Gutschrift:4711 Kundennr:10023";
    QTest::newRow("value credit note") << e << 13 << 0 << 10023 << 8400 << "H" << 119.0 << vorgang << "Verkauf: Wertgutschrift:4711 Kundennr:10023";
    // Incoming invoices: personal account 10023 (creditor), expense account 8400.
    QTest::newRow("purchase") << i << 16 << 0 << 8400 << 10023 << "S" << 119.0 << vorgang << "Einrechnungsnr: 4711 Liefernr:10023";
    QTest::newRow("purchase discount") << i << 16 << 2 << 8400 << 10023 << "H" << 119.0 << buch << "Einrechnungsnr: 4711 Liefernr:10023";
    // An incoming overpayment swaps back to a debited creditor and negates the amount.
    QTest::newRow("purchase overpayment") << i << 16 << 5 << 10023 << 8400 << "S" << -119.0 << buch << "Einrechnungsnr: 4711 Liefernr:10023";
    QTest::newRow("supplier credit note payment") << i << 20 << 1 << 8400 << 10023 << "S" << 119.0 << buch << "Lieferantengutschriftsnr: 4711 Liefernr:10023";
}

void TstBuchungsSchreiber::kontenUndTexte()
{
    QFETCH(int, modus);
    QFETCH(int, belegArt);
    QFETCH(int, art);
    QFETCH(int, soll);
    QFETCH(int, haben);
    QFETCH(QString, ustSeite);
    QFETCH(double, brutto);
    QFETCH(QDate, datum);
    QFETCH(QString, text);

    importwelt::Welt welt(importwelt::Dialekt::SQLite);
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    // demoKontext supplies client 1, program number 3 and the document number as voucher number,
    // which the checks on Mandant, PrgNr and Buchungsnummer rely on.
    const ImportKontext k = importwelt::demoKontext(ImportModus(modus));
    {
        BuchungsSchreiber s(welt.journal(), k);
        // Only the claim row takes its date from this period start.
        s.setPeriodenBeginn(QDate(2024, 3, 1));
        s.neuerBeleg();
        Buchung b;
        b.art = art;
        b.personenkonto = 10023;
        b.brutto = 119.0;
        b.mwst = 19.0;
        b.kostenstelle = 12;
        b.splittnummer = 1;
        b.vatKonto = 1776;
        b.konto = 8400;
        b.steuer = MwStAngabe{1, 0.19};
        s.buche(b, beleg(belegArt, QStringLiteral("4711")), adresse(QStringLiteral("10023")));
    }
    const QSqlRecord r = letzte(welt.journal());
    QCOMPARE(r.value(QStringLiteral("Soll")).toInt(), soll);
    QCOMPARE(r.value(QStringLiteral("Haben")).toInt(), haben);
    // Exactly one of the two VAT account fields is filled: the side named in the data holds 1776,
    // and the other stays NULL.
    const QString seite = ustSeite == QLatin1String("S") ? QStringLiteral("USTSollKonto") : QStringLiteral("USTHabenKonto");
    const QString andere = ustSeite == QLatin1String("S") ? QStringLiteral("USTHabenKonto") : QStringLiteral("USTSollKonto");
    QCOMPARE(r.value(seite).toInt(), 1776);
    QVERIFY(r.value(andere).isNull());
    QCOMPARE(r.value(QStringLiteral("Brutto")).toDouble(), brutto);
    // Net is gross minus VAT, 119 - 19 = 100, and both follow the sign of the gross amount.
    QCOMPARE(r.value(QStringLiteral("USTBetrag")).toDouble(), brutto > 0 ? 19.0 : -19.0);
    QCOMPARE(r.value(QStringLiteral("Netto")).toDouble(), brutto > 0 ? 100.0 : -100.0);
    // Datum is compared on its first ten characters, the ISO date, ignoring any time part.
    QCOMPARE(QDate::fromString(r.value(QStringLiteral("Datum")).toString().left(10), Qt::ISODate), datum);
    QCOMPARE(r.value(QStringLiteral("Buchungstext")).toString(), text);
    // The document number 4711 becomes the voucher number.
    QCOMPARE(r.value(QStringLiteral("Buchungsnummer")).toInt(), 4711);
    QCOMPARE(r.value(QStringLiteral("Kostenstelle1")).toInt(), 12);
    QCOMPARE(r.value(QStringLiteral("Splittnummer")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("MwSt")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("MwStPro")).toDouble(), 0.19);
    QCOMPARE(r.value(QStringLiteral("Auftrag")).toInt(), 77);
    QCOMPARE(r.value(QStringLiteral("Adresse")).toInt(), 5);
    QCOMPARE(r.value(QStringLiteral("PrgNr")).toInt(), 3);
    QCOMPARE(r.value(QStringLiteral("Mandant")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("Export")).toInt(), 0);
}

// VAT 0.004 rounds to 0.00: no VAT account, no MwSt, no MwStPro.
void TstBuchungsSchreiber::steuerNurWennGerundetNichtNull()
{
    importwelt::Welt welt(importwelt::Dialekt::SQLite);
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    const ImportKontext k = importwelt::demoKontext(ImportModus::Erloese);
    {
        BuchungsSchreiber s(welt.journal(), k);
        s.neuerBeleg();
        Buchung b;
        b.personenkonto = 10023;
        b.brutto = 10.0;
        b.mwst = 0.004;
        b.vatKonto = 1776;
        b.konto = 8400;
        b.steuer = MwStAngabe{1, 0.19};
        s.buche(b, beleg(4, QStringLiteral("1")), adresse(QStringLiteral("10023")));
    }
    const QSqlRecord r = letzte(welt.journal());
    // With the VAT rounded away, net equals the gross amount of 10.
    QCOMPARE(r.value(QStringLiteral("USTBetrag")).toDouble(), 0.0);
    QCOMPARE(r.value(QStringLiteral("Netto")).toDouble(), 10.0);
    // Cost centre and split number were never set on this booking and must stay NULL as well.
    for (const char* f : {"USTSollKonto", "USTHabenKonto", "MwSt", "MwStPro", "Kostenstelle1", "Splittnummer"})
        QVERIFY2(r.value(QLatin1String(f)).isNull(), f);
}

// All bookings of a document share one number; the next document takes the next one. A document
// number the field cannot take falls back to the counter.
void TstBuchungsSchreiber::belegnummern()
{
    importwelt::Welt welt(importwelt::Dialekt::SQLite);
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    ImportKontext k = importwelt::demoKontext(ImportModus::Erloese);
    QList<int> nummern;
    {
        BuchungsSchreiber s(welt.journal(), k);
        Buchung b;
        b.personenkonto = 10023;
        b.brutto = 10.0;
        b.konto = 8400;
        const AdressZeile kunde = adresse(QStringLiteral("10023"));
        // RE-1, RE-2 and RE-3 are not numbers and take the counter; 900 is used as it stands.
        for (const QString& nr : {QStringLiteral("RE-1"), QStringLiteral("RE-2"), QStringLiteral("900"), QStringLiteral("RE-3")}) {
            s.neuerBeleg();
            for (int i = 0; i < 2; ++i)
                nummern << int(s.buche(b, beleg(4, nr), kunde) > 0 ? letzte(welt.journal()).value(QStringLiteral("Buchungsnummer")).toInt() : -1);
        }
    }
    // Both bookings of a document share one number, and the counter advances for every document,
    // including the one that used 900, so RE-3 gets 4, not 3.
    QCOMPARE(nummern, (QList<int>{1, 1, 2, 2, 900, 900, 4, 4}));
}

// Amounts the journal and DATEV cannot hold are refused before anything is written; the run
// reports the document as failed.
void TstBuchungsSchreiber::unbuchbareBetraege_data()
{
    QTest::addColumn<double>("brutto");
    QTest::addColumn<double>("mwst");
    // Each row is out of range for the journal: huge magnitudes, NaN, an infinite VAT, and ten
    // billion, which has eleven integer digits.
    QTest::newRow("1e300") << 1e300 << 0.0;
    QTest::newRow("-1e308") << -1e308 << 0.0;
    QTest::newRow("nan") << std::nan("") << 0.0;
    QTest::newRow("infinite vat") << 100.0 << HUGE_VAL;
    QTest::newRow("11 integer digits") << 10000000000.0 << 0.0;
}

void TstBuchungsSchreiber::unbuchbareBetraege()
{
    QFETCH(double, brutto);
    QFETCH(double, mwst);
    importwelt::Welt welt(importwelt::Dialekt::SQLite);
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    const ImportKontext kontext = importwelt::demoKontext(ImportModus::Erloese);
    BuchungsSchreiber s(welt.journal(), kontext);
    s.neuerBeleg();
    Buchung b;
    b.personenkonto = 10023;
    b.brutto = brutto;
    b.mwst = mwst;
    b.konto = 8400;
    // buche must throw std::runtime_error for these amounts instead of returning a failure value.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             s.buche(b, beleg(4, QStringLiteral("1")), adresse(QStringLiteral("10023"))));
    QSqlQuery q(welt.journal());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Buchungen")) && q.next());
    // No row may reach Buchungen, not even a partial one.
    QCOMPARE(q.value(0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstBuchungsSchreiber)
#include "tst_buchungsschreiber.moc"
