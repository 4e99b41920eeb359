// Rules of the settlement postings without a database: the split of the open amount over VAT
// rates, the discount and overpayment columns, the signs and account sides of payments,
// discounts, overpayments and claim corrections for invoice, credit note and cancellation, when
// a payment row is due, the restriction to one account and the payment rows' condition.

#include "dataaccess/tqemquery.h"
#include "import/abschluss.h"
#include "import/buchungstext.h"
#include "import/zahlungsregeln.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

#include <stdexcept>

using namespace fibuimport;

namespace {

QSqlRecord zeile(const QList<QPair<QString, QVariant>>& felder)
{
    QSqlRecord r;
    for (const auto& [name, wert] : felder) {
        QSqlField f(name, wert.metaType());
        f.setValue(wert);
        r.append(f);
    }
    return r;
}

// MWSTEIN.DB rows 19 % and 7 %, overpayment columns optional.
QSqlRecord mwstEin(int code, double satz, int skontoV, bool mitUeberzahlung = true)
{
    // Each row sets the VAT account by code: code 1 gets 1776 and any other code 1771, which the
    // settlement tests check as vatKonto. SKONTOVNEU and UEBERZAHLEFREI are 0, so the tests can
    // see which rules fall back to another column when a column is empty.
    QList<QPair<QString, QVariant>> f{{"MWSTSATZ", code},     {"MWST", satz},         {"MWSTKONTOV", code == 1 ? 1776 : 1771},
                                      {"SKONTOV", skontoV},  {"SKONTOVEU", 8743},    {"SKONTOVNEU", 0},
                                      {"SKONTOVBAU", 8741},  {"MWSTKONTOE", 1576},   {"SKONTOE", 3736},
                                      {"SKONTOEEU", 3745},   {"SKONTOENEU", 3730},   {"SKONTOEBAU", 3741}};
    // Without these four columns, the "Überzahlung ohne Spalten" case expects a negative remainder
    // to go to the discount account and not be flagged as an overpayment.
    if (mitUeberzahlung)
        f += {{"UEBERZAHLV", 8400}, {"UEBERZAHLVFREI", 2700}, {"UEBERZAHLE", 3400}, {"UEBERZAHLEFREI", 0}};
    // The fields keep the order of the list. Each field takes its type from its value, so the int
    // account columns and the double rate stay distinct.
    return zeile(f);
}

// Only account, rate, gross and VAT are set; every other member of the slot keeps its default.
BuchungsSlot slot(int konto, double prozent, double brutto, double mwst)
{
    BuchungsSlot s;
    s.konto = konto;
    s.mwstProzent = prozent;
    s.brutto = brutto;
    s.mwst = mwst;
    return s;
}

}  // namespace

class TstZahlungsRegeln : public QObject {
    Q_OBJECT
private slots:
    void offenAufteilen_data();
    void offenAufteilen();
    void offenOhneBezug();
    void restKonto_data();
    void restKonto();
    void vorzeichen_data();
    void vorzeichen();
    void abschlussSkonto();
    void abschlussForderungUndStorno();
    void faellig_data();
    void faellig();
    void teilzahlung_data();
    void teilzahlung();
    void gesperrt();
    void kleineRegeln();
    void zahlungsBedingung();
};

void TstZahlungsRegeln::offenAufteilen_data()
{
    // Flattened into groups of four because a data column holds one list. The expected list uses
    // groups of three, since the rate is not compared.
    QTest::addColumn<QList<double>>("faecherWerte");  // konto, prozent, brutto, mwst per slot
    QTest::addColumn<double>("bezahlt");
    QTest::addColumn<double>("offen");
    QTest::addColumn<QList<double>>("erwartet");  // konto, brutto, mwst per remaining slot

    // 119.00 at 19 % and 107.00 at 7 %, 219.48 paid, 6.52 open: q = 6.52 / 226 = 0.028849;
    // 3.43 + 3.09 = 6.52, no difference.
    QTest::newRow("zwei Sätze") << QList<double>{8400, 19, 119.00, 19.00, 8300, 7, 107.00, 7.00} << 219.48 << 6.52
                                << QList<double>{8400, 3.43, 0.55, 8300, 3.09, 0.20};
    // Three equal thirds of 1.00 open: 0.33 each, the first slot takes the missing cent.
    QTest::newRow("Rundungsdifferenz auf dem ersten") << QList<double>{8400, 19, 10.00, 1.60, 8300, 7, 10.00, 0.65, 8100, 0, 10.00, 0}
                                                      << 29.00 << 1.00
                                                      << QList<double>{8400, 0.34, 0.05, 8300, 0.33, 0.02, 8100, 0.33, 0};
    // Two revenue accounts at 19 % and a VAT slot at 19 % become one slot on the first account.
    QTest::newRow("gleicher Satz zusammengelegt") << QList<double>{-2, 19, 11.90, 1.90, 8400, 19, 59.50, 9.50, 8401, 19, 47.60, 7.60}
                                                  << 0.0 << 119.00 << QList<double>{8400, 119.00, 19.00};
    // Overpayment: 5.00 more than the 39.90 of a 7 % invoice.
    QTest::newRow("Überzahlung") << QList<double>{8300, 7, 39.90, 2.61} << 44.90 << -5.00
                                 << QList<double>{8300, -5.00, -0.33};
    // A fully paid invoice leaves nothing to split, so zero rows are expected and the sum check
    // below is skipped.
    QTest::newRow("nichts offen") << QList<double>{8400, 19, 119.00, 19.00} << 119.00 << 0.0 << QList<double>{};
}

void TstZahlungsRegeln::offenAufteilen()
{
    QFETCH(QList<double>, faecherWerte);
    QFETCH(double, bezahlt);
    QFETCH(double, offen);
    QFETCH(QList<double>, erwartet);
    BuchungsSlots faecher;
    // Group i/4 goes into slot kVatSlots + i/4, so the third group (i = 8) lands in kVatSlots + 2.
    // Results are then read back from index 0.
    for (int i = 0; i < faecherWerte.size(); i += 4)
        faecher[BuchungsSlots::kVatSlots + i / 4] =
            slot(int(faecherWerte[i]), faecherWerte[i + 1], faecherWerte[i + 2], faecherWerte[i + 3]);
    // The slots are compacted first, and the returned count is the number that offenAufteilen
    // receives as the slots in use.
    const int vorher = faecher.verdichten();
    const int n = fibuimport::offenAufteilen(faecher, vorher, bezahlt, offen);
    // Three expected values per result row, so a list of 6 expects n = 2.
    QCOMPARE(n, erwartet.size() / 3);
    double summe = 0;
    for (int i = 0; i < n; ++i) {
        QCOMPARE(faecher[i].konto, int(erwartet[3 * i]));
        QCOMPARE(faecher[i].brutto, erwartet[3 * i + 1]);
        QCOMPARE(faecher[i].mwst, erwartet[3 * i + 2]);
        summe += faecher[i].brutto;
    }
    // The row grosses must add up to the open amount to the cent. The sums are compared as rounded
    // cent integers: 3.43 + 3.09 gives 652 against 6.52 gives 652, so floating-point noise cannot
    // fail the check.
    if (n > 0)
        QCOMPARE(qRound64(summe * 100), qRound64(offen * 100));
}

// The only slot has a gross of 0, and 5.00 open against -5.00 paid also totals 0. There is no base
// to share the open amount over, so a domain_error is expected.
void TstZahlungsRegeln::offenOhneBezug()
{
    BuchungsSlots faecher;
    faecher[BuchungsSlots::kVatSlots] = slot(8400, 19, 0, 0);
    QVERIFY_THROWS_EXCEPTION(std::domain_error, fibuimport::offenAufteilen(faecher, 1, -5.00, 5.00));
}

void TstZahlungsRegeln::restKonto_data()
{
    QTest::addColumn<int>("modus");
    QTest::addColumn<int>("steuer");
    QTest::addColumn<double>("brutto");
    QTest::addColumn<bool>("mitUeberzahlung");
    QTest::addColumn<int>("skontoV");
    QTest::addColumn<int>("konto");
    QTest::addColumn<bool>("ueberzahlung");
    // The mode is stored as an int because the data column is an int, and it is cast back to
    // ImportModus in restKonto().
    const int v = int(ImportModus::Erloese);
    const int e = int(ImportModus::Eingang);
    QTest::newRow("Skonto Inland") << v << 1 << 2.38 << true << 8736 << 8736 << false;
    QTest::newRow("Skonto netto") << v << 2 << 2.38 << true << 8736 << 8736 << false;
    // The EU tax code takes the EU discount column (8743) in place of the row's plain discount
    // account.
    QTest::newRow("Skonto EU") << v << 3 << 2.38 << true << 8736 << 8743 << false;
    // SKONTOVNEU is 0, so third-country falls back to the plain discount account passed in.
    QTest::newRow("Skonto Drittland nicht gesetzt") << v << 4 << 2.38 << true << 8736 << 8736 << false;
    QTest::newRow("Skonto Bau") << v << 5 << 2.38 << true << 8736 << 8741 << false;
    // With no discount account at all, the result is account 0, and it is not an overpayment.
    QTest::newRow("kein Skontokonto") << v << 1 << 2.38 << true << 0 << 0 << false;
    // A negative remainder counts as an overpayment and goes to UEBERZAHLV. For the EU code it
    // goes to UEBERZAHLVFREI (next row).
    QTest::newRow("Überzahlung") << v << 1 << -5.00 << true << 8736 << 8400 << true;
    QTest::newRow("Überzahlung EU: FREI") << v << 3 << -5.00 << true << 8736 << 2700 << true;
    QTest::newRow("Überzahlung ohne Spalten: Skonto") << v << 1 << -5.00 << false << 8736 << 8736 << false;
    // Incoming mode reads the E columns, so the skontoV argument has no effect on these rows.
    QTest::newRow("Eingang Skonto") << e << 1 << 2.38 << true << 8736 << 3736 << false;
    QTest::newRow("Eingang Drittland") << e << 4 << 2.38 << true << 8736 << 3730 << false;
    QTest::newRow("Eingang Überzahlung") << e << 1 << -5.00 << true << 8736 << 3400 << true;
    // UEBERZAHLEFREI is 0: the plain overpayment column stays.
    QTest::newRow("Eingang Überzahlung EU ohne FREI") << e << 3 << -5.00 << true << 8736 << 3400 << true;
}

void TstZahlungsRegeln::restKonto()
{
    QFETCH(int, modus);
    QFETCH(int, steuer);
    QFETCH(double, brutto);
    QFETCH(bool, mitUeberzahlung);
    QFETCH(int, skontoV);
    QFETCH(int, konto);
    QFETCH(bool, ueberzahlung);
    // Every case uses the 19 % row with code 1. Only the tax code, the mode and the sign of the
    // gross vary.
    const RestKonto r = fibuimport::restKonto(mwstEin(1, 19, skontoV, mitUeberzahlung), ImportModus(modus), steuer, brutto);
    QCOMPARE(r.konto, konto);
    QCOMPARE(r.ueberzahlung, ueberzahlung);
}

void TstZahlungsRegeln::vorzeichen_data()
{
    QTest::addColumn<bool>("gutschrift");
    QTest::addColumn<bool>("storniert");
    QTest::addColumn<double>("skonto");
    QTest::addColumn<double>("forderung");
    // The discount sign flips once for a credit note and once for a cancellation, so both together
    // give +1 again. The claim-correction sign is always the opposite of the discount sign.
    QTest::newRow("Rechnung") << false << false << 1.0 << -1.0;
    QTest::newRow("Gutschrift") << true << false << -1.0 << 1.0;
    QTest::newRow("Rechnung storniert") << false << true << -1.0 << 1.0;
    QTest::newRow("Gutschrift storniert") << true << true << 1.0 << -1.0;
}

void TstZahlungsRegeln::vorzeichen()
{
    QFETCH(bool, gutschrift);
    QFETCH(bool, storniert);
    QFETCH(double, skonto);
    QFETCH(double, forderung);
    // The third argument selects between discount (false) and claim correction (true).
    QCOMPARE(restVorzeichen(gutschrift, storniert, false), skonto);
    QCOMPARE(restVorzeichen(gutschrift, storniert, true), forderung);
}

// The Part's example: 119.00 paid with 116.62, 2.38 open, as invoice, credit note and reversal.
void TstZahlungsRegeln::abschlussSkonto()
{
    Stammdaten stamm;
    // The 19 % row carries discount account 8736, which the discount booking is expected to use as
    // its personal account.
    MwStEinTabelle ein({mwstEin(1, 19, 8736), mwstEin(2, 7, 8731)});
    BuchungsSlots anteile;
    // The 2.38 remainder share with its 0.38 VAT. The plan is built from this one slot, which is
    // why the count 1 is passed.
    anteile[0] = slot(8400, 19, 2.38, 0.38);
    struct Fall {
        int flag;
        bool storniert;
        int art;
        double zahlung;
        int zahlSoll;  // personal-account argument of the payment
        double skonto;
    };
    // For the credit note (flag 1), the payment's personal account and account are swapped and the
    // discount is negated. For the cancelled invoice, a Storno with a negative payment and a
    // negated discount is expected.
    for (const Fall& f : {Fall{0, false, Bezahlung, 116.62, 1200, 2.38}, Fall{1, false, Bezahlung, 116.62, 10023, -2.38},
                          Fall{0, true, Storno, -116.62, 1200, -2.38}}) {
        AbschlussDaten d;
        d.flag = f.flag;
        d.storniert = f.storniert;
        d.steuer = 1;
        d.bezahlungDirekt = 116.62;
        d.personenkonto = 10023;
        d.zahlungskonto = 1200;
        d.splittnummer = 4;
        const AbschlussPlan plan = abschlussBuchungen(d, anteile, 1, stamm, ein, ImportModus::Erloese);
        QCOMPARE(plan.buchungen.size(), 2);
        QVERIFY(plan.direktzahlung);
        // The settlement is counted for invoice and credit note but not for the cancelled invoice.
        QCOMPARE(plan.verbindlichkeit, !f.storniert);
        const Buchung& z = plan.buchungen[0];
        QCOMPARE(z.art, f.art);
        QCOMPARE(z.brutto, f.zahlung);
        QCOMPARE(z.mwst, 0.0);
        QCOMPARE(z.personenkonto, f.zahlSoll);
        // The payment books between the personal account 10023 and the payment account 1200,
        // whichever side holds the other one.
        QCOMPARE(z.konto, f.zahlSoll == 1200 ? 10023 : 1200);
        QCOMPARE(z.splittnummer, 4);
        const Buchung& s = plan.buchungen[1];
        QCOMPARE(s.art, int(Skonto));
        QCOMPARE(s.personenkonto, 8736);
        QCOMPARE(s.konto, 10023);
        QCOMPARE(s.vatKonto, 1776);
        QCOMPARE(s.brutto, f.skonto);
        // The VAT takes the sign of the discount gross.
        QCOMPARE(s.mwst, f.skonto > 0 ? 0.38 : -0.38);
        QCOMPARE(s.steuer.code, 1);
        // The booking number passed in is expected back only when the document is not cancelled; a
        // cancelled one gets 0.
        QCOMPARE(fibuBuchung2(plan, f.storniert, 77), f.storniert ? 0 : 77);
    }
}

void TstZahlungsRegeln::abschlussForderungUndStorno()
{
    Stammdaten stamm;
    // The 19 % row has no discount account (0), which forces the claim-correction path for the 19
    // % share.
    MwStEinTabelle ein({mwstEin(1, 19, 0), mwstEin(2, 7, 8731)});
    BuchungsSlots anteile;
    anteile[0] = slot(8400, 19, 11.90, 1.90);
    // The negative 7 % share is an overpayment of 5.35.
    anteile[1] = slot(8300, 7, -5.35, -0.35);
    AbschlussDaten d;
    d.personenkonto = 10023;
    d.zahlungskonto = 1000;
    d.steuer = 1;
    // Nothing paid directly: no payment booking, FibuBuchung2 0, the settlement still counts.
    AbschlussPlan plan = abschlussBuchungen(d, anteile, 2, stamm, ein, ImportModus::Erloese);
    QCOMPARE(plan.buchungen.size(), 2);
    QVERIFY(!plan.direktzahlung);
    QVERIFY(plan.verbindlichkeit);
    QCOMPARE(fibuBuchung2(plan, false, 77), 0);
    // No discount account at 19 %: a claim correction against the revenue account, negated.
    const Buchung& f = plan.buchungen[0];
    QCOMPARE(f.art, int(Forderung));
    QCOMPARE(f.personenkonto, 10023);
    QCOMPARE(f.konto, 8400);
    QCOMPARE(f.brutto, -11.90);
    QCOMPARE(f.mwst, -1.90);
    // The negative remainder at 7 % on the overpayment account, amounts as in the slot.
    const Buchung& u = plan.buchungen[1];
    QCOMPARE(u.art, int(Ueberzahlung));
    QCOMPARE(u.personenkonto, 8400);
    QCOMPARE(u.konto, 10023);
    QCOMPARE(u.brutto, -5.35);
    QCOMPARE(u.vatKonto, 1771);

    // Cancelled credit note: the reversal of the direct payment and the remainder as they are.
    d.flag = 1;
    d.storniert = true;
    d.bezahlungDirekt = 50.00;
    plan = abschlussBuchungen(d, anteile, 2, stamm, ein, ImportModus::Erloese);
    // The Storno of the direct payment comes first, followed by the two remainder bookings with
    // the same grosses as before.
    QCOMPARE(plan.buchungen.size(), 3);
    QVERIFY(!plan.verbindlichkeit);
    QCOMPARE(plan.buchungen[0].art, int(Storno));
    QCOMPARE(plan.buchungen[0].brutto, -50.00);
    QCOMPARE(plan.buchungen[0].personenkonto, 10023);
    QCOMPARE(plan.buchungen[0].konto, 1000);
    QCOMPARE(plan.buchungen[1].brutto, -11.90);
    QCOMPARE(plan.buchungen[2].brutto, -5.35);
}

void TstZahlungsRegeln::faellig_data()
{
    QTest::addColumn<bool>("belegStorniert");
    QTest::addColumn<bool>("fibu");
    QTest::addColumn<bool>("storno");
    QTest::addColumn<bool>("faellig");
    QTest::addColumn<bool>("alsStorno");
    // Columns: document cancelled, payment posted, payment cancelled, then the expected due and
    // as-reversal results. A payment is due when it is new, or when it was posted and has been
    // cancelled since, or when it was posted for a document that was later cancelled.
    QTest::newRow("neu") << false << false << false << true << false;
    QTest::newRow("gebucht") << false << true << false << false << false;
    QTest::newRow("gebucht, dann storniert") << false << true << true << true << true;
    QTest::newRow("storniert, nie gebucht") << false << false << true << false << true;
    QTest::newRow("Beleg storniert, Zahlung gebucht") << true << true << false << true << true;
    QTest::newRow("Beleg storniert, Zahlung nie gebucht") << true << false << false << false << true;
    QTest::newRow("Beleg storniert, Zahlung storniert nie gebucht") << true << false << true << false << true;
}

void TstZahlungsRegeln::faellig()
{
    QFETCH(bool, belegStorniert);
    QFETCH(bool, fibu);
    QFETCH(bool, storno);
    QFETCH(bool, faellig);
    QFETCH(bool, alsStorno);
    QCOMPARE(teilzahlungFaellig(belegStorniert, fibu, storno), faellig);
    // A payment is treated as a reversal whenever either the document or the payment is cancelled.
    QCOMPARE(teilzahlungIstStorno(belegStorniert, storno), alsStorno);
}

void TstZahlungsRegeln::teilzahlung_data()
{
    QTest::addColumn<bool>("gutschrift");
    QTest::addColumn<bool>("storno");
    QTest::addColumn<int>("art");
    QTest::addColumn<double>("brutto");
    QTest::addColumn<int>("personenkonto");
    QTest::addColumn<int>("konto");
    QTest::newRow("Rechnung") << false << false << int(Bezahlung) << 40.0 << 1200 << 10023;
    QTest::newRow("Rechnung, Zahlung storniert") << false << true << int(Storno) << -40.0 << 1200 << 10023;
    // Every credit-note kind (7, 13, 20 and user kinds counted as 7) on the sides of its direct payment.
    QTest::newRow("Gutschrift") << true << false << int(Bezahlung) << 40.0 << 10023 << 1200;
    QTest::newRow("Gutschrift, Zahlung storniert") << true << true << int(Storno) << -40.0 << 10023 << 1200;
}

void TstZahlungsRegeln::teilzahlung()
{
    QFETCH(bool, gutschrift);
    QFETCH(bool, storno);
    QFETCH(int, art);
    QFETCH(double, brutto);
    QFETCH(int, personenkonto);
    QFETCH(int, konto);
    // The amount is 40.00, the personal account 10023, the payment account 1200 and the split
    // number 3. The second flag is false in every row.
    const Buchung b = teilzahlungsBuchung(gutschrift, false, storno, 40.0, 10023, 1200, 3);
    QCOMPARE(b.art, art);
    QCOMPARE(b.brutto, brutto);
    QCOMPARE(b.mwst, 0.0);
    QCOMPARE(b.personenkonto, personenkonto);
    QCOMPARE(b.konto, konto);
    QCOMPARE(b.splittnummer, 3);
    // The payment must leave the personal account as the document's direct payment does.
    const ZahlungsSeiten direkt = zahlungsSeiten(gutschrift, 10023, 1200);
    QCOMPARE(b.personenkonto, direkt.personenkonto);
}

void TstZahlungsRegeln::gesperrt()
{
    // Without the restriction, any text passes, even one that is not a number.
    QVERIFY(!abschlussGesperrt(false, QStringLiteral("x"), 1000, 10023));
    QVERIFY(abschlussGesperrt(true, QStringLiteral("1200"), 1000, 10023));
    // Surrounding blanks are ignored. The entry may name either the payment account or the
    // personal account.
    QVERIFY(!abschlussGesperrt(true, QStringLiteral(" 1000 "), 1000, 10023));
    QVERIFY(!abschlussGesperrt(true, QStringLiteral("10023"), 1000, 10023));
    // An entry that is not a number, or an empty one, throws instead of being read as 0.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, abschlussGesperrt(true, QStringLiteral("12a"), 1000, 10023));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, abschlussGesperrt(true, QString(), 1000, 10023));
}

void TstZahlungsRegeln::kleineRegeln()
{
    // The expected values fit the sum of the three arguments rounded to cents: 2.381 gives 2.38,
    // and 0 + 2.38 + 10.00 gives 12.38.
    QCOMPARE(offenerBetrag(2.381, 0, 0), 2.38);
    QCOMPARE(offenerBetrag(0, 2.38, 10.00), 12.38);
    // 1210 is kept as given, while 99 falls back to the default 1200.
    QCOMPARE(zahlungskonto(1210, 1200), 1210);
    QCOMPARE(zahlungskonto(99, 1200), 1200);
    // The second account is used unless it is 0, in which case the first is used.
    QCOMPARE(teilzahlungskonto(1200, 1000), 1000);
    QCOMPARE(teilzahlungskonto(1200, 0), 1200);
    // Nothing paid, and a payment that a -5.00 amount cancels out, both count as unpaid. A
    // document with 100.00 paid does not.
    QVERIFY(eingangUnbezahlt(0, 476.00, 2));
    QVERIFY(eingangUnbezahlt(5.00, -5.00, 2));
    QVERIFY(!eingangUnbezahlt(100.00, 2.00, 2));
}

void TstZahlungsRegeln::zahlungsBedingung()
{
    const QDate von(2018, 1, 1);
    const QDate bis(2018, 1, 31);
    // The tail picks payments never posted and not cancelled, or posted and cancelled since. These
    // are the payment-only cases in which teilzahlungFaellig reports due.
    const QString rest = QStringLiteral(" AND ( ( isnull(fibu,0)<>1 and isnull(storno,0)<>1) or ( isnull(fibu,0)=1 and isnull(storno,0)=1) )");
    // Dialect 0 writes the dates as yyyyMMdd. Dialect 2 writes them as yyyy-MM-dd.
    QCOMPARE(teilzahlungsBedingung(von, bis, 0), QStringLiteral("(Datum BETWEEN '20180101' AND '20180131')") + rest);
    const QString maria = teilzahlungsBedingung(von, bis, 2);
    QCOMPARE(maria, QStringLiteral("(Datum BETWEEN '2018-01-01' AND '2018-01-31')") + rest);
    // The query's translation makes every isnull the server's IFNULL.
    QCOMPARE(TQemQuery::TranslateBDEToADO(maria, 2).count(QStringLiteral("IFNULL("), Qt::CaseInsensitive), 4);
}

// The tests need no QApplication, because only plain rules and Qt SQL value types are used.
QTEST_APPLESS_MAIN(TstZahlungsRegeln)
#include "tst_zahlungsregeln.moc"
