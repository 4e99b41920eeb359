// Rules of the document import that stand without a database: rates and accounts by date, rate
// matching, line amounts, slot reconciliation, booking texts, personal-account numbering and the
// document selection.

#include "import/belegauswahl.h"
#include "import/buchungsslots.h"
#include "import/buchungstext.h"
#include "import/mwsteintabelle.h"
#include "import/personenkontoregel.h"
#include "import/slotaufbau.h"
#include "import/steuerregeln.h"
#include "import/wawizeilen.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

using namespace fibuimport;

// Registers ImportModus with the meta-type system so that personenkonto_data can keep it in a
// QTest data column.
Q_DECLARE_METATYPE(ImportModus)

namespace {

// Builds a record from name/value pairs in the given order, each field typed by its value's meta
// type, so the rule functions can be fed rows without any database.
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

// Typed rows as the run reads them, from records of any layout.
PositionsZeile alsPosition(const QSqlRecord& r)
{
    // The three flags handed to positionsPlan are all false here; a fresh reader is built for
    // every call.
    const bool frei[3] = {false, false, false};
    return ZeilenLeser<PositionsZeile>(QStringLiteral("Positionen"), positionsPlan(frei)).ausSatz(r);
}

BelegZeile alsBeleg(const QSqlRecord& r)
{
    return ZeilenLeser<BelegZeile>(QStringLiteral("Auftrag"), belegPlan()).ausSatz(r);
}

AdressZeile alsAdresse(const QSqlRecord& r)
{
    return ZeilenLeser<AdressZeile>(QStringLiteral("Adressen"), adressPlan()).ausSatz(r);
}

// All fields of a record as further fields (the own booking text).
Zusatzfelder zusatz(const QSqlRecord& r)
{
    // Names go into one shared list and values into werte in the same loop, so index i of werte
    // always belongs to name i.
    Zusatzfelder z;
    auto namen = std::make_shared<QStringList>();
    for (int i = 0; i < r.count(); ++i) {
        *namen << r.fieldName(i);
        z.werte << r.value(i);
    }
    z.namen = namen;
    return z;
}

}  // namespace

class TstImportRegeln : public QObject {
    Q_OBJECT
private slots:
    void satzNachDatum_data();
    void satzNachDatum();
    void kontoErmitteln_data();
    void kontoErmitteln();
    void zeilenBetrag_data();
    void zeilenBetrag();
    void abgleichAufBetrag();
    void lieferPrefix_data();
    void lieferPrefix();
    void vorlage();
    void personenkonto_data();
    void personenkonto();
    void personenkontoUngueltig_data();
    void personenkontoUngueltig();
    void bedingung_data();
    void bedingung();
    void effektiveArt();
    void vatCodeAusserhalb();
    void aktivesLand_data();
    void aktivesLand();
};

// The record switches at two dates: before Datum (1.7.2020) the rate is MwST 19, from Datum until
// NEU_Datum (1.1.2021) it is NMwST 16, from then on NEU_MWST 19. The expected values are
// fractions, so 19.0 in the record comes back as 0.19.
void TstImportRegeln::satzNachDatum_data()
{
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<double>("satz");
    QTest::newRow("vor der Senkung") << QDate(2020, 6, 30) << 0.19;
    QTest::newRow("gesenkt") << QDate(2020, 7, 15) << 0.16;
    QTest::newRow("neuer Satz") << QDate(2021, 1, 5) << 0.19;
}

void TstImportRegeln::satzNachDatum()
{
    QFETCH(QDate, datum);
    QFETCH(double, satz);
    const QSqlRecord r = zeile({{"MwSt_Satz", 1}, {"Datum", QDate(2020, 7, 1)}, {"MwST", 19.0}, {"NMwST", 16.0},
                                {"NEU_Datum", QDate(2021, 1, 1)}, {"NEU_MWST", 19.0}});
    // The same date is passed for both date arguments.
    QCOMPARE(fibuimport::satzNachDatum(MwStZeile(r), datum, datum), satz);
}

void TstImportRegeln::kontoErmitteln_data()
{
    QTest::addColumn<double>("brutto");
    QTest::addColumn<double>("mwst");
    QTest::addColumn<int>("konto");
    QTest::newRow("19 exakt") << 119.0 << 19.0 << 1776;
    QTest::newRow("7 exakt") << 107.0 << 7.0 << 1771;
    QTest::newRow("15.97 nahe 16") << 1.16 << 0.16 << 1775;  // rate 15.97
}

void TstImportRegeln::kontoErmitteln()
{
    QFETCH(double, brutto);
    QFETCH(double, mwst);
    QFETCH(int, konto);
    // Three VAT codes with their rate and account; in Erloese mode the account expected is the
    // MWSTKONTOV of the row whose rate matches the amounts.
    MwStEinTabelle t({zeile({{"MWSTSATZ", 1}, {"MWST", 19.0}, {"MWSTKONTOV", 1776}}),
                      zeile({{"MWSTSATZ", 2}, {"MWST", 7.0}, {"MWSTKONTOV", 1771}}),
                      zeile({{"MWSTSATZ", 3}, {"MWST", 16.0}, {"MWSTKONTOV", 1775}})});
    QCOMPARE(t.kontoErmitteln(mwst, brutto, ImportModus::Erloese), konto);
    // VAT of 5.0 on a gross of 5.0 leaves no net amount and matches none of the three rates, so
    // the lookup must throw std::domain_error rather than pick an account.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, t.kontoErmitteln(5.0, 5.0, ImportModus::Erloese));
}

// All cases use price 10 with no discounts. 3 × 10 / 1 = 30; a price unit of 0.5 is counted as 1,
// so the result is again 30; a unit of 100 gives 3 × 10 / 100 = 0.3; Art 6 turns 2 × 10 into −20.
void TstImportRegeln::zeilenBetrag_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<double>("anzahl");
    QTest::addColumn<double>("preiseinheit");
    QTest::addColumn<double>("betrag");
    QTest::newRow("normal") << 0 << 3.0 << 1.0 << 30.0;
    QTest::newRow("Preiseinheit 0.5 zaehlt als 1") << 0 << 3.0 << 0.5 << 30.0;
    QTest::newRow("Preiseinheit 100") << 0 << 3.0 << 100.0 << 0.3;
    QTest::newRow("Art 6 mit Anzahl 2") << 6 << 2.0 << 1.0 << -20.0;
}

void TstImportRegeln::zeilenBetrag()
{
    QFETCH(int, art);
    QFETCH(double, anzahl);
    QFETCH(double, preiseinheit);
    QFETCH(double, betrag);
    const QSqlRecord p = zeile({{"Art", art}, {"Preis", 10.0}, {"Anzahl", anzahl}, {"Preiseinheit", preiseinheit},
                                {"Rabatt", 0.0}, {"Rabatt2", 0.0}, {"Rabatt3", 0.0}});
    QCOMPARE(fibuimport::zeilenBetrag(alsPosition(p), 1.0, 2), betrag);
}

// Two account slots hold 59.99 and 40.00 gross and the VAT sits in slot 10. verdichten must report
// two used slots at the front. Rounding against a total of 100 then puts the missing cent (99.99 →
// 100.00) on the first slot, giving 60.00, and leaves its VAT of 9.58 unchanged.
void TstImportRegeln::abgleichAufBetrag()
{
    BuchungsSlots s;
    s.kontoSlot(8400).brutto = 59.99;
    s.kontoSlot(8300).brutto = 40.0;
    s[10].mwst = 9.58;
    QCOMPARE(s.verdichten(), 2);
    s.rundenUndAbgleichen(2, 100.0);
    QCOMPARE(s[0].brutto, 60.0);
    QCOMPARE(s[0].mwst, 9.58);
    QCOMPARE(s[1].brutto, 40.0);
}

// As the expected values show, four address lines yield the second and the last line joined and
// cut to 20 characters ("Max Muster" + "12345 Must"). A single line yields its first 15
// characters, and blanks alone yield an empty prefix.
void TstImportRegeln::lieferPrefix_data()
{
    QTest::addColumn<QString>("anschrift");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("vier Zeilen") << "Herrn\r\nMax Muster\r\nHauptstr. 1\r\n12345 Musterstadt"
                                 << "Max Muster12345 Must";
    QTest::newRow("eine Zeile") << "Firma Beispiel GmbH & Co. KG" << "Firma Beispiel ";
    QTest::newRow("leer") << "  " << "";
}

void TstImportRegeln::lieferPrefix()
{
    QFETCH(QString, anschrift);
    QFETCH(QString, prefix);
    QCOMPARE(lieferNamensPrefix(anschrift), prefix);
    // The automatic text is the prefix followed by ">" when the prefix is not empty, then
    // "Verkauf: Rechnr:" with the Vorgangsnummer and " Kundennr:" with the address Nummer.
    const QSqlRecord beleg = zeile({{"Art", 4}, {"Vorgangsnummer", "4711"}, {"Lieferanschrift", anschrift}});
    const QSqlRecord adresse = zeile({{"Nummer", "10023"}});
    const QString text = automatischerText(ImportModus::Erloese, Verkauf, alsBeleg(beleg), alsAdresse(adresse));
    QCOMPARE(text, (prefix.isEmpty() ? QString() : prefix + ">") + "Verkauf: Rechnr:4711 Kundennr:10023");
}

// A placeholder {Name} is replaced by that field from either record, and dates are written as
// dd.MM.yyyy. "{Suchbegriff]" with the wrong closing bracket stays literal. An unknown name such
// as {Unbekannt} keeps its name but loses the braces, and double blanks stay.
void TstImportRegeln::vorlage()
{
    const QSqlRecord beleg = zeile({{"Vorgangsnummer", "4711"}, {"Vorgangsdatum", QDate(2024, 3, 5)}});
    const QSqlRecord adresse = zeile({{"Suchbegriff", "MUSTER"}, {"Nummer", "10023"}});
    QCOMPARE(vorlageFuellen("Vorgangsnr: {Vorgangsnummer} vom {Vorgangsdatum} Kunde {Suchbegriff]", zusatz(beleg), zusatz(adresse)),
             QString("Vorgangsnr: 4711 vom 05.03.2024 Kunde {Suchbegriff]"));
    QCOMPARE(vorlageFuellen("Kunde {Nummer}  {Suchbegriff} {Unbekannt}", zusatz(beleg), zusatz(adresse)),
             QString("Kunde 10023  MUSTER Unbekannt"));
}

// With offset 10000: the automatic rule takes highest + 1 (0 → 10001, 10457 → 10458) and asks for
// the highest account from 10000 for length 5. 4711 is too short for five digits and falls back to
// the automatic rule. " 10023 " is trimmed and used without asking. The offset rule gives 123 +
// 10000 = 10123. For suppliers of length 6 the range starts at 700000, so 70001 falls back to
// 700123 + 1.
void TstImportRegeln::personenkonto_data()
{
    QTest::addColumn<ImportModus>("modus");
    QTest::addColumn<bool>("sammel");
    QTest::addColumn<int>("laenge");
    QTest::addColumn<int>("regel");
    QTest::addColumn<qint64>("vorhanden");
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<qint64>("hoechstes");
    QTest::addColumn<qint64>("konto");
    QTest::addColumn<qint64>("minimum");  // asked of the highest account given, -1: not asked
    const ImportModus e = ImportModus::Erloese;
    const ImportModus i = ImportModus::Eingang;
    QTest::newRow("automatisch erstes") << e << false << 5 << 1 << qint64(0) << "5" << qint64(0) << qint64(10001) << qint64(10000);
    QTest::newRow("automatisch nach 10457") << e << false << 5 << 1 << qint64(0) << "5" << qint64(10457) << qint64(10458) << qint64(10000);
    QTest::newRow("Adressnummer zu klein") << e << false << 5 << 0 << qint64(0) << "4711" << qint64(0) << qint64(10001) << qint64(10000);
    QTest::newRow("Adressnummer") << e << false << 5 << 0 << qint64(0) << " 10023 " << qint64(0) << qint64(10023) << qint64(-1);
    QTest::newRow("Offset") << e << false << 5 << 2 << qint64(0) << "123" << qint64(0) << qint64(10123) << qint64(-1);
    QTest::newRow("vorhandenes Konto bleibt") << e << false << 5 << 1 << qint64(12345) << "5" << qint64(0) << qint64(12345) << qint64(-1);
    QTest::newRow("Lieferant, Länge 6, automatisch") << i << false << 6 << 1 << qint64(0) << "5" << qint64(0) << qint64(700001) << qint64(700000);
    QTest::newRow("Lieferant, Länge 6, Nummer zu klein") << i << false << 6 << 0 << qint64(0) << "70001" << qint64(700123) << qint64(700124) << qint64(700000);
    // Collective accounts: every document of the side on the one account; an address without
    // an account receives it, one with an account keeps its own but books on the collective one.
    QTest::newRow("Sammelkonto Kunden") << e << true << 5 << 1 << qint64(0) << "5" << qint64(0) << qint64(10000) << qint64(-1);
    QTest::newRow("Sammelkonto, Adresse mit Konto") << e << true << 5 << 0 << qint64(12345) << "5" << qint64(0) << qint64(10000) << qint64(-1);
    QTest::newRow("Sammelkonto Lieferanten") << i << true << 5 << 0 << qint64(0) << "5" << qint64(0) << qint64(70000) << qint64(-1);
}

void TstImportRegeln::personenkonto()
{
    QFETCH(ImportModus, modus);
    QFETCH(bool, sammel);
    QFETCH(int, laenge);
    QFETCH(int, regel);
    QFETCH(qint64, vorhanden);
    QFETCH(QString, nummer);
    QFETCH(qint64, hoechstes);
    QFETCH(qint64, konto);
    QFETCH(qint64, minimum);
    PersonenkontoOptionen o;
    o.sammelkonten = sammel;
    o.laenge = laenge;
    o.nummern = static_cast<KontenNummern>(regel);
    o.offset = 10000;
    // Stays −1 when personenkontoWaehlen never calls the callback, which is what a minimum of −1
    // in the data means.
    qint64 gefragt = -1;
    const KontoEntscheidung k = personenkontoWaehlen(modus, o, vorhanden, nummer, [&](qint64 m) {
        gefragt = m;
        return hoechstes;
    });
    QCOMPARE(k.konto, konto);
    // The decision must ask to store the account exactly when the address had none, including the
    // collective-account rows.
    QCOMPARE(k.speichern, vorhanden <= 0);
    QCOMPARE(gefragt, minimum);
    // Holds for every row: the smallest supplier number of length 6 is 700000.
    QCOMPARE(kleinsteKontonummer(ImportModus::Eingang, 6), qint64(700000));
}

// A collective account or address number that no account can take fails its document.
void TstImportRegeln::personenkontoUngueltig_data()
{
    QTest::addColumn<bool>("sammel");
    QTest::addColumn<QString>("debKonto");
    QTest::addColumn<QString>("nummer");
    QTest::newRow("Sammelkonto 1e300") << true << "1e300" << "5";
    QTest::newRow("Adressnummer 1e300") << false << "10000" << "1e300";
    QTest::newRow("Adressnummer 1e20") << false << "10000" << "100000000000000000000";
}

// 1e300 and 1e20 both exceed the largest qint64 (about 9.22e18), so neither a collective account
// nor an address number of that size can become an account, and the call must throw
// std::runtime_error.
void TstImportRegeln::personenkontoUngueltig()
{
    QFETCH(bool, sammel);
    QFETCH(QString, debKonto);
    QFETCH(QString, nummer);
    PersonenkontoOptionen o;
    o.sammelkonten = sammel;
    o.debKonto = debKonto;
    o.laenge = 5;
    o.nummern = KontenNummern::Adressnummer;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             personenkontoWaehlen(ImportModus::Erloese, o, 0, nummer, [](qint64) { return qint64(0); }));
}

// Server 0 writes date literals as yyyyMMdd; types 2 and 3 use ISO dates with hyphens. Receivables
// filter Vorgangsdatum and payments filter Buchdatum, and both are OR-joined inside one pair of
// parentheses. With neither side chosen the parentheses stay empty, and the Art clause always
// follows.
void TstImportRegeln::bedingung_data()
{
    QTest::addColumn<bool>("f");
    QTest::addColumn<bool>("b");
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("text");
    QTest::newRow("beide, SQL Server")
        << true << true << 0
        << "((Vorgangsdatum BETWEEN '20180101' AND '20180131') OR (Buchdatum BETWEEN '20180101' AND '20180131'))"
           " AND ((Art<>11) OR (Art=11 and ZBericht=1))";
    QTest::newRow("nur Bezahlungen, MariaDB")
        << false << true << 2
        << "((Buchdatum BETWEEN '2018-01-01' AND '2018-01-31')) AND ((Art<>11) OR (Art=11 and ZBericht=1))";
    // SQLite keeps dates as ISO text: the literals must compare as text.
    QTest::newRow("nur Forderungen, SQLite")
        << true << false << 3
        << "((Vorgangsdatum BETWEEN '2018-01-01' AND '2018-01-31')) AND ((Art<>11) OR (Art=11 and ZBericht=1))";
    QTest::newRow("keins") << false << false << 2 << "() AND ((Art<>11) OR (Art=11 and ZBericht=1))";
}

void TstImportRegeln::bedingung()
{
    QFETCH(bool, f);
    QFETCH(bool, b);
    QFETCH(int, server);
    QFETCH(QString, text);
    BedingungsOptionen o;
    o.forderungen = f;
    o.bezahlungen = b;
    o.von = QDate(2018, 1, 1);
    o.bis = QDate(2018, 1, 31);
    o.serverType = server;
    QCOMPARE(belegBedingung(o), text);
    // With ohnePosMod the Art clause shrinks to "(Art<>11)", dropping the ZBericht alternative.
    o.ohnePosMod = true;
    QVERIFY(belegBedingung(o).endsWith(") AND (Art<>11)"));
}

void TstImportRegeln::effektiveArt()
{
    AuftragArtFlags beide{true, false, true};
    // Art 30 with the flags {true, false, true} is expected to become 4; without flags it stays
    // 30.
    QCOMPARE(fibuimport::effektiveArt(30, &beide), 4);
    QCOMPARE(fibuimport::effektiveArt(30, nullptr), 30);
    BelegZustand z;
    z.effektiveArt = 4;
    z.gedruckt = true;
    z.vorgangsdatum = QDateTime(QDate(2024, 1, 31), QTime(10, 0));
    const Zeitraum zr{QDate(2024, 1, 1), QDate(2024, 1, 31)};
    QVERIFY(!entscheidungsZeile(1, z, zr, true, true).trifft);  // a time on the last day lies after it
    z.vorgangsdatum = QDateTime(QDate(2024, 1, 31), QTime(0, 0));
    // Midnight on the last day lies inside the period, so decision row 1 books the invoice.
    QCOMPARE(entscheidungsZeile(1, z, zr, true, true).aktion, BelegAktion::RechnungBuchen);
    z.storniert = true;
    QVERIFY(!entscheidungsZeile(0, z, zr, true, true).trifft);  // never posted: no reversal
    z.fibuForderung = true;
    // Once the receivable is marked as posted, the reversal row 0 applies.
    QVERIFY(entscheidungsZeile(0, z, zr, true, true).trifft);
}

void TstImportRegeln::vatCodeAusserhalb()
{
    BuchungsSlots s;
    // 12 and −1 lie outside the VAT codes the slot table accepts and must throw std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.vatSlot(12, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.vatSlot(-1, 1));
}

// A non-blank delivery country (L_Land) wins over the address country. Matching ignores letter
// case and surrounding blanks. A country that is inactive or unknown, and no country at all, each
// give an empty result.
void TstImportRegeln::aktivesLand_data()
{
    QTest::addColumn<QString>("adressLand");
    QTest::addColumn<QString>("belegLand");  // L_Land
    QTest::addColumn<QString>("land");       // whose translation applies
    QTest::newRow("address country active") << "Niederlande" << "" << "Niederlande";
    QTest::newRow("written otherwise than in Land.DB") << " niederlande " << "" << "Niederlande";
    QTest::newRow("delivery country before address") << "Schweiz" << "Niederlande" << "Niederlande";
    QTest::newRow("blank delivery country") << "Niederlande" << "  " << "Niederlande";
    QTest::newRow("country not active") << "Niederlande" << "Schweiz" << "";
    QTest::newRow("unknown country") << "Atlantis" << "" << "";
    QTest::newRow("no country") << "" << "" << "";
}

void TstImportRegeln::aktivesLand()
{
    QFETCH(QString, adressLand);
    QFETCH(QString, belegLand);
    QFETCH(QString, land);
    Stammdaten stamm;
    stamm.landEintragen(QStringLiteral("Niederlande"), true);
    stamm.landEintragen(QStringLiteral("Schweiz"), false);
    stamm.landEintragen(QStringLiteral(""), true);
    QCOMPARE(fibuimport::aktivesLand(alsBeleg(zeile({{"L_Land", belegLand}})), alsAdresse(zeile({{"Land", adressLand}})), stamm), land);
}

// Runs the test class without a GUI application. The moc include is required because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstImportRegeln)
#include "tst_importregeln.moc"
