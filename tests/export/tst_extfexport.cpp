// The EXTF run on a hand-built journal and merchandise-management database: both files read
// back with the independent reader, the export marks, the filter, the directory check and a
// disk that fills up half-way.

#include "export/ansitextwriter.h"
#include "export/exportlauf.h"
#include "export/exportprotokoll.h"
#include "export/extfexport.h"
#include "export/wawinachschlag.h"
#include "exportfixture.h"
#include "extfreader.h"
#include "store/einstellungen.h"
#include "store/zeichensatz.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace exportfixture;

namespace {

// Fixed options so the output is repeatable. erstellt carries 5 ms, which shows up in the header
// as 20240601120000005. nurNeue is set, so a second run only takes unmarked bookings. mitKonten
// stays unset unless a test sets it.
ExportOptionen optionen(const World& w)
{
    ExportOptionen o;
    o.von = QDate(2024, 1, 1);
    o.bis = QDate(2024, 12, 31);
    o.startMonat = 1;
    o.nurNeue = true;
    o.verzeichnis = w.out();
    o.beraterNr = QStringLiteral("1001");
    o.mandantNr = QStringLiteral("2");
    o.adresskontn = 5;
    o.aktivMandant = 1;
    o.erstellt = QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0, 5));
    o.benutzer = QStringLiteral("tester");
    return o;
}

// Builds a fresh lookup on w.conn and a fresh export for each call, and returns the export's own
// result, so one world can be exported several times.
bool run(World& w, const ExportOptionen& o, Recorder& rec)
{
    WaWiNachschlag wawi(w.conn);
    ExtfExport e(w.journal(), wawi, o, rec);
    return e.DateV_EXTF_Export();
}

QStringList datei(const World& w, const QString& name)
{
    return extfreader::lines(lesen(w.out() + QLatin1Char('/') + name));
}

}  // namespace

class TstExtfExport : public QObject {
    Q_OBJECT

private slots:
    void bookingFileFieldByField();
    void labelFile_data();
    void labelFile();
    void statusLinesAndProgress();
    void keineKontenLeavesOldLabelFile();
    void labelFileWithoutAddressTable_data();
    void labelFileWithoutAddressTable();
    void onlyNewBookingsTwice();
    void filter_data();
    void filter();
    void directoryCheck_data();
    void directoryCheck();
    void fileSizeLimitOnRealFiles();
    void ruleBreakingBookingsStopBeforeAnyByte_data();
    void ruleBreakingBookingsStopBeforeAnyByte();
    void format700WithDebtorsAndCreditors();
    void archiveAndProtocolPerExport();
};

// Each completed export keeps its files under Archiv/ + date and time (also after a later run
// replaced them) and a protocol row with its bookings; a refused run leaves neither.
void TstExtfExport::archiveAndProtocolPerExport()
{
    // Two bookings for the first run. The protocol expects a sum of 319.5 for it, so the unchanged
    // default booking counts as 119 next to the 200.5.
    World w;
    Buchung b;
    w.buchen(b);
    b.brutto = 200.5;
    w.buchen(b);
    ExportOptionen o = optionen(w);
    Recorder rec;
    QVERIFY(run(w, o, rec));
    const QByteArray erste = lesen(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv"));

    b.brutto = 7;
    w.buchen(b);
    // One minute later, so the second archive folder gets its own name (12-01-00), and in format
    // 700, which the protocol records as EXTF 700.
    o.erstellt = o.erstellt.addSecs(60);
    o.extfVersion = ExtfVersion::V700;
    QVERIFY(run(w, o, rec));
    b.soll = 0;
    w.buchen(b);  // account 0: the third run is refused
    QVERIFY(!run(w, o, rec));

    // The folder name comes from erstellt as date_time to the second; the 5 ms do not appear in
    // it.
    const QString archiv = w.out() + QStringLiteral("/Archiv/2024-06-01_12-00-00");
    QCOMPARE(lesen(archiv + QStringLiteral("/EXTF_Buchungsstapel.csv")), erste);
    // The first archive keeps the bytes of the first run although out/ was overwritten by the
    // second. The second archive equals the current file.
    QCOMPARE(lesen(w.out() + QStringLiteral("/Archiv/2024-06-01_12-01-00/EXTF_Buchungsstapel.csv")),
             lesen(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv")));
    // The refused third run added no archive folder.
    QCOMPARE(QDir(w.out() + QStringLiteral("/Archiv")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    // No temporary file is left anywhere.
    QCOMPARE(QDir(archiv).entryList(QDir::Files), QStringList{QStringLiteral("EXTF_Buchungsstapel.csv")});

    // Newest first: p.at(0) is the second run, with only the booking of 7, and p.at(1) is the
    // first, with 119 + 200.5.
    const QList<ExportProtokollEintrag> p = ExportProtokoll::liste(w.journal());
    QCOMPARE(p.size(), 2);
    QCOMPARE(p.at(0).format, QStringLiteral("EXTF 700"));
    QCOMPARE(p.at(0).buchungen, 1);
    QCOMPARE(p.at(0).summe, 7.0);
    QCOMPARE(p.at(1).format, QStringLiteral("EXTF 510"));
    QCOMPARE(p.at(1).von, QDate(2024, 1, 1));
    QCOMPARE(p.at(1).bis, QDate(2024, 12, 31));
    QCOMPARE(p.at(1).buchungen, 2);
    QCOMPARE(p.at(1).summe, 319.5);
    QCOMPARE(p.at(1).zeit, o.erstellt.addSecs(-60));
    QCOMPARE(p.at(1).dateien, QStringList{QStringLiteral("EXTF_Buchungsstapel.csv")});
    QCOMPARE(p.at(1).archiv, archiv);
    QCOMPARE(ExportProtokoll::buchungen(w.journal(), p.at(1).exportNr), (QList<qint64>{1, 2}));
    QCOMPARE(ExportProtokoll::buchungen(w.journal(), p.at(0).exportNr), QList<qint64>{3});
}

void TstExtfExport::ruleBreakingBookingsStopBeforeAnyByte_data()
{
    QTest::addColumn<bool>("unbeaufsichtigt");
    QTest::newRow("dialog") << false;
    QTest::newRow("unattended") << true;
}

// Account 0, a negative account and an amount of eleven digits: nothing is written (the files
// of an earlier run stay), nothing is marked, and the list names each booking.
void TstExtfExport::ruleBreakingBookingsStopBeforeAnyByte()
{
    // The same refusal is expected with and without the dialog; only the shown messages differ.
    QFETCH(bool, unbeaufsichtigt);
    World w;
    // An address for 10001, so the refusal cannot be put down to a missing personal account.
    w.adresse(7, 1, 10001, QStringLiteral("Kunde"));
    Buchung b;
    w.buchen(b);                                                          // 1: fine
    b = {}; b.buchungsnummer = 20; b.soll = 0; w.buchen(b);               // 2: Gegenkonto 0
    b = {}; b.buchungsnummer = 21; b.haben = -5; w.buchen(b);             // 3: sign
    b = {}; b.buchungsnummer = 22; b.brutto = 12345678901.0; w.buchen(b);  // 4: too large
    // An old booking file that must survive byte for byte, because nothing may be written once a
    // booking breaks the rules.
    QFile alt(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv"));
    QVERIFY(alt.open(QIODevice::WriteOnly));
    alt.write("alt\r\n");
    alt.close();

    ExportOptionen o = optionen(w);
    // mitKonten is on, yet no label file appears either: the check happens before any file of the
    // run.
    o.mitKonten = true;
    o.unbeaufsichtigt = unbeaufsichtigt;
    Recorder rec;
    WaWiNachschlag wawi(w.conn);
    ExtfExport e(w.journal(), wawi, o, rec);
    QVERIFY(!e.DateV_EXTF_Export());
    QCOMPARE(lesen(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv")), QByteArray("alt\r\n"));
    QVERIFY(!QFile::exists(w.out() + QStringLiteral("/EXTF_Sachkontobeschriftungen.csv")));
    QCOMPARE(w.exportiert(), QList<qint64>{});
    // Only the three faulty bookings are named, in booking order; booking 1 is not.
    QCOMPARE(e.verstossBuchNrn(), (QList<qint64>{2, 3, 4}));
    // One summary line counting 3 bookings, then one line per booking in the same order.
    QCOMPARE(rec.lines.size(), 4);
    QVERIFY(rec.lines.at(0).startsWith(QStringLiteral("Der DateV-Export wurde nicht ausgeführt: 3 Buchung(en)")));
    QCOMPARE(rec.lines.at(1), QStringLiteral("Buchungsnummer 20 (BuchNr 2): Gegenkonto (ohne BU-Schlüssel) \"0\" – "
                                             "Konto 0 gibt es in DATEV nicht"));
    QVERIFY(rec.lines.at(2).startsWith(QStringLiteral("Buchungsnummer 21 (BuchNr 3): Gegenkonto (ohne BU-Schlüssel) \"-5\"")));
    QVERIFY(rec.lines.at(3).startsWith(QStringLiteral("Buchungsnummer 22 (BuchNr 4): Umsatz (ohne Soll/Haben-Kz) "
                                                      "\"12345678901,00\"")));
    // The dialog run shows one message and the unattended run shows none; the lines are recorded
    // in both.
    QCOMPARE(rec.messages.size(), unbeaufsichtigt ? 0 : 1);
}

// 700 with the personal accounts: booking batch of 125 fields (a booking of 0,00 left out but
// marked), labels in their 700 form and the debtor/creditor file from the addresses.
void TstExtfExport::format700WithDebtorsAndCreditors()
{
    World w;
    // The VAT id "DE 123456789" comes out split into the country field "DE" and the number
    // "123456789" (fields 8 and 9).
    w.adresse(7, 1, 10001, QStringLiteral("KUNDE"), QStringLiteral("DE 123456789"));
    Buchung b;
    b.soll = 10001;
    w.buchen(b);
    // A booking of 0,00 on 70001. It is not in the booking file but is still marked, and its
    // account still gets a debtor/creditor line.
    b = {}; b.haben = 70001; b.brutto = 0; b.ust = 0; w.buchen(b);
    b = {}; b.soll = 10001; b.haben = 1200; b.brutto = 50; w.buchen(b);

    ExportOptionen o = optionen(w);
    o.mitKonten = true;
    o.extfVersion = ExtfVersion::V700;
    Recorder rec;
    QVERIFY(run(w, o, rec));
    QCOMPARE(w.exportiert(), (QList<qint64>{1, 2, 3}));

    const QStringList buchungen = datei(w, QStringLiteral("EXTF_Buchungsstapel.csv"));
    // Header, column line and bookings 1 and 3; the zero booking is missing.
    QCOMPARE(buchungen.size(), 2 + 2);
    // Format 700, category 21, format version 13.
    QVERIFY(buchungen.at(0).startsWith(QStringLiteral("\"EXTF\";700;21;\"Buchungsstapel\";13;")));
    for (int i = 1; i < buchungen.size(); ++i)
        QCOMPARE(extfreader::fields(buchungen.at(i)).size(), 125);

    const QStringList konten = datei(w, QStringLiteral("EXTF_Sachkontobeschriftungen.csv"));
    QVERIFY(konten.at(0).startsWith(QStringLiteral("\"EXTF\";700;20;\"Kontenbeschriftungen\";2;")));

    const QStringList debKred = datei(w, QStringLiteral("EXTF_Debitoren_Kreditoren.csv"));
    QVERIFY(debKred.at(0).startsWith(QStringLiteral("\"EXTF\";700;16;\"Debitoren/Kreditoren\";5;")));
    // Only the personal account the exported bookings use; 70001 has no address but is listed.
    QCOMPARE(debKred.size(), 2 + 2);
    const QStringList f = extfreader::fields(debKred.at(2));
    // Each debtor/creditor line has 254 fields.
    QCOMPARE(f.size(), 254);
    QCOMPARE(f.at(0), QStringLiteral("10001"));
    QCOMPARE(f.at(7), QStringLiteral("\"KUNDE\""));
    QCOMPARE(f.at(8), QStringLiteral("\"DE\""));
    QCOMPARE(f.at(9), QStringLiteral("\"123456789\""));
    QCOMPARE(extfreader::fields(debKred.at(3)).at(0), QStringLiteral("70001"));
}

void TstExtfExport::bookingFileFieldByField()
{
    World w;
    w.adresse(7, 1, 10001, QStringLiteral("EU Kunde"), QStringLiteral(" ATU123 "));
    w.auftrag(11, 0.0005);
    w.auftrag(12, 1.1);
    w.auftrag(13, 1, 3, 7, false, 10, 14, QDate(2024, 3, 1));
    Buchung b;
    b.soll = 1200; b.haben = 8400; b.brutto = 119; b.datum = QDate(2024, 1, 2);
    w.buchen(b);                                              // line 1
    b = {}; b.soll = 10001; b.brutto = -50; b.auftrag = 11; b.datum = QDate(2024, 1, 3);
    w.buchen(b);                                              // line 2
    b = {}; b.brutto = 0; b.ust = 0; b.auftrag = 12; b.datum = QDate(2024, 1, 4);
    w.buchen(b);                                              // line 3: no lookup
    b = {}; b.buchungsnummer = 4711; b.auftrag = 12; b.datum = QDate(2024, 1, 5);
    b.text = QStringLiteral("Zahlung \"Meier\" ") + QString(50, QLatin1Char('x'));
    w.buchen(b);                                              // line 4
    b = {}; b.auftrag = 13; b.datum = QDate(2024, 1, 6); b.kost1 = 42;
    w.buchen(b);                                              // line 5
    // Order 99 has no table entry: factor 1, and the value date 09.02.2024 is taken from the
    // journal.
    b = {}; b.auftrag = 99; b.datum = QDate(2024, 1, 7); b.valuta = QDate(2024, 2, 9);
    w.buchen(b);                                              // line 6
    // Dated 2025, after bis: it is neither written nor marked, so the marks end at 6.
    b = {}; b.datum = QDate(2025, 1, 1);
    w.buchen(b);                                              // outside the range

    ExportOptionen o = optionen(w);
    o.kostenstelle2 = QStringLiteral("77");
    Recorder rec;
    // On failure the recorded lines explain why the run was refused.
    QVERIFY2(run(w, o, rec), qPrintable(rec.lines.join(QLatin1Char('\n'))));
    QCOMPARE(rec.messages, QStringList{QStringLiteral("Der DateV-Export war erfolgreich!")});
    // optionen() leaves mitKonten unset, so no label file is written.
    QVERIFY(!QFile::exists(w.out() + QStringLiteral("/EXTF_Sachkontobeschriftungen.csv")));

    const QByteArray bytes = lesen(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv"));
    // The last line ends in field 113 = "1" followed by the two empty fields 114 and 115 of 116,
    // hence "1;;" before CR LF.
    QVERIFY(bytes.endsWith("1;;\r\n"));
    QVERIFY(!bytes.contains("\n\n") && bytes.count('\n') == bytes.count("\r\n"));
    const QStringList lines = extfreader::lines(bytes);
    QCOMPARE(lines.size(), 2 + 6);
    // Version 510, category 21, format 7, the timestamp with its milliseconds, user, consultant
    // and client numbers, then the year start and the period.
    QCOMPARE(lines.at(0), QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;20240601120000005;;;tester;;1001;2;"
                                         "20240101;4;20240101;20241231;\"Qem-DateV Schnittstelle\";\"\";\"1\";\"\";1;"
                                         "\"EUR\";;;;;;;;;"));
    QCOMPARE(lines.at(1), extfreader::kSpaltenBuchungsstapel);

    QList<QStringList> f;
    for (int i = 2; i < lines.size(); ++i) {
        f << extfreader::fields(lines.at(i));
        // Every format-510 booking line has 116 fields.
        QCOMPARE(f.last().size(), 116);
        for (const QString& raw : f.last())
            QVERIFY2(extfreader::balanced(raw), qPrintable(raw));
    }
    // 119 debit on 1200 against 8400. Field 9 is the booking date as day and month: 2 Jan gives
    // "0201".
    QCOMPARE(f[0].mid(0, 8), (QStringList{"119,00", "\"S\"", "\"EUR\"", "1,0000", "", "\"\"", "1200", "8400"}));
    // The amount -50 is written as "50,00" with "H": the sign moves into the debit/credit flag.
    QCOMPARE(f[0].at(9), QStringLiteral("0201"));
    // Brutto -50, Faktor 0.0005.
    QCOMPARE(f[1].mid(0, 8), (QStringList{"50,00", "\"H\"", "\"EUR\"", "1,0000", "", "\"\"", "10001", "8400"}));
    QCOMPARE(f[1].at(48), QStringLiteral("\"SHOP-11\""));
    // Zero amounts: no lookup, order 12 is not where the table stands.
    QCOMPARE(f[2].at(0), QStringLiteral("0,00"));
    QCOMPARE(f[2].at(3), QStringLiteral("1,0000"));
    QCOMPARE(f[2].at(48), QStringLiteral("\"\""));
    // Voucher 4711, Faktor 1.1, quoted text cut to 60.
    QCOMPARE(f[3].at(3), QStringLiteral("1,1000"));
    QCOMPARE(f[3].at(10), QStringLiteral("\"4711\""));
    QCOMPARE(extfreader::text(f[3].at(13)).size(), 58);
    QVERIFY(f[3].at(13).startsWith(QStringLiteral("\"Zahlung \"\"Meier\"\" xxx")));
    QCOMPARE(f[3].at(50), QStringLiteral("\"AN-12\""));
    // EU order, open with payment days: due date 01.03. + 14, EGID trimmed, cost centres.
    QCOMPARE(f[4].at(11), QStringLiteral("\"150324\""));
    QCOMPARE(f[4].at(36), QStringLiteral("\"42\""));
    QCOMPARE(f[4].at(37), QStringLiteral("\"77\""));
    QCOMPARE(f[4].at(39), QStringLiteral("\"ATU123\""));
    // Unknown order: factor 1, value date of the journal.
    QCOMPARE(f[5].at(3), QStringLiteral("1,0000"));
    // Value date 09.02.2024 written as ddMMyy: "090224".
    QCOMPARE(f[5].at(11), QStringLiteral("\"090224\""));
    QCOMPARE(f[5].at(113), QStringLiteral("1"));

    // Six bookings in range are marked; the 2025 one is not.
    QCOMPARE(w.exportiert(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
}

// Automatic labels read "name KNr:number", with inner quotes doubled. The template row replaces
// {NUMMER} and {SUCHBEGRIFF}, while {Fax} comes out as plain Fax. K4 on 10003 shows that the label
// comes from address 4, not from address 3 of client 2 or from the second address 5.
void TstExtfExport::labelFile_data()
{
    QTest::addColumn<bool>("eigene");
    QTest::addColumn<QString>("vorlage");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("automatic") << false << QString()
        << QStringList{"10001;\"Meier KNr:K1\";\"de-DE\"", "10002;\"Müller \"\"Bau\"\" KNr:K2\";\"de-DE\"",
                       "10003;\"Schulz KNr:K4\";\"de-DE\""};
    QTest::newRow("template") << true << QStringLiteral("KUNR {NUMMER} von {SUCHBEGRIFF} {Fax}")
        << QStringList{"10001;\"KUNR K1 von Meier Fax\";\"de-DE\"",
                       "10002;\"KUNR K2 von Müller \"\"Bau\"\" Fax\";\"de-DE\"",
                       "10003;\"KUNR K4 von Schulz Fax\";\"de-DE\""};
}

void TstExtfExport::labelFile()
{
    QFETCH(bool, eigene);
    QFETCH(QString, vorlage);
    QFETCH(QStringList, expected);
    World w;
    w.adresse(1, 1, 10001, QStringLiteral("Meier"));
    w.adresse(2, 1, 10002, QStringLiteral("Müller \"Bau\""));
    // Client 2: skipped, because aktivMandant is 1.
    w.adresse(3, 2, 10003, QStringLiteral("Anderer Mandant"));
    w.adresse(4, 1, 10003, QStringLiteral("Schulz"));
    // A second client-1 address for 10003; the expected label is still the one of address 4.
    w.adresse(5, 1, 10003, QStringLiteral("Zweite Adresse"));
    Buchung b;
    b.soll = 10001; b.haben = 8400; w.buchen(b);
    b.soll = 1200; b.haben = 10001; w.buchen(b);   // debit and credit: listed once
    b.soll = 10002; b.haben = 10003; w.buchen(b);
    // 10004 has no address and 9999 is outside the personal accounts; neither appears in the
    // expected lines.
    b.soll = 10004; b.haben = 9999; w.buchen(b);   // no address; 9999 is no personal account
    // Already exported and dated 2019, so it is not part of the run, and its account 10002 is
    // listed only because booking 3 uses it.
    b.soll = 10002; b.haben = 1000; b.exportiert = true; b.datum = QDate(2019, 1, 1); w.buchen(b);

    ExportOptionen o = optionen(w);
    o.mitKonten = true;
    o.eigeneBeschriftung = eigene;
    o.vorlage = vorlage;
    Recorder rec;
    QVERIFY(run(w, o, rec));

    const QStringList lines = datei(w, QStringLiteral("EXTF_Sachkontobeschriftungen.csv"));
    // Label header: 510, category 20, format 2, and 31 fields like every header.
    QCOMPARE(lines.value(0), QStringLiteral("\"EXTF\";510;20;\"Kontenbeschriftungen\";2;20240601120000005;;;tester;;"
                                            "1001;2;20240101;4;;;\"\";\"\";;\"\";;;;;;;;;;;"));
    QCOMPARE(extfreader::fields(lines.value(0)).size(), 31);
    QCOMPARE(lines.value(1), extfreader::kSpaltenKonten);
    QCOMPARE(lines.mid(2), expected);

    // The index Fibu was added to the address table.
    QSqlQuery q(w.wawi());
    // Reads the stored CREATE INDEX text of the address table to prove the run added exactly one
    // index named Fibu that includes Mandant.
    QVERIFY(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name='Adressen'")));
    QStringList indexe;
    while (q.next())
        indexe << q.value(0).toString();
    QCOMPARE(indexe.filter(QStringLiteral("Fibu")).size(), 1);
    QVERIFY(indexe.filter(QStringLiteral("Fibu")).first().contains(QStringLiteral("Mandant")));
}

// The three status lines of the progress group through a run with labels (the index Fibu is
// added on the way) and the progress 0, 30, 100 (booking body done), 70, 100.
void TstExtfExport::statusLinesAndProgress()
{
    World w;
    w.adresse(1, 1, 10001, QStringLiteral("Meier"));
    Buchung b;
    b.soll = 10001;
    w.buchen(b);
    b.soll = 1200;
    b.haben = 10001;
    w.buchen(b);
    ExportOptionen o = optionen(w);
    o.mitKonten = true;
    Recorder rec;
    QVERIFY(run(w, o, rec));

    // The fixed steps in order; the current booking text or account may show in between.
    const QStringList schritte{
        "Kopfsatz schreiben ...\n...\n...",
        "Kopfsatz schreiben ...\nKopfsatz\n...",
        "Kontenausgabe ...\n...\n...",
        "Kontenausgabe ...\nermittele die Konten Soll\n...",
        "Kontenausgabe ...\nermittele die Konten Soll\nStart",
        "Kontenausgabe ...\nermittele die Konten Soll\nEnde",
        "Kontenausgabe ...\nermittele die Konten Soll\nerstelle neuen Index im Torvik",
        "Kontenausgabe ...\nermittele die Konten Haben\n...",
        "Kopfsatz schreiben ...\n...\n...",
        "Kopfsatz schreiben ...\nKopfsatz\n...",
        "Buchungsausgabe ...\n...\n...",
        "Buchungsausgabe ...\nBuchungsliste verarbeiten\n...",
    };
    // An ordered search: each step is looked for after the previous match, so the order is
    // enforced while other status texts may come between.
    qsizetype bei = 0;
    for (const QString& schritt : schritte) {
        bei = rec.statusVerlauf.indexOf(schritt, bei);
        QVERIFY2(bei >= 0, qPrintable(schritt + QStringLiteral(" fehlt in:\n") + rec.statusVerlauf.join(QStringLiteral("\n--\n"))));
        ++bei;
    }
    // Progress for this run with labels: 0, 30, 100, 70, 100.
    QCOMPARE(rec.progressVerlauf, (QList<qint64>{0, 30, 100, 70, 100}));
}

// mitKonten is unset, so an existing label file from an earlier run must stay untouched.
void TstExtfExport::keineKontenLeavesOldLabelFile()
{
    World w;
    w.buchen({});
    const QString alt = w.out() + QStringLiteral("/EXTF_Sachkontobeschriftungen.csv");
    {
        QFile f(alt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alt\r\n");
    }
    Recorder rec;
    QVERIFY(run(w, optionen(w), rec));
    QCOMPARE(lesen(alt), QByteArray("alt\r\n"));
}

void TstExtfExport::labelFileWithoutAddressTable_data()
{
    QTest::addColumn<bool>("unbeaufsichtigt");
    QTest::newRow("attended") << false;
    QTest::newRow("unattended") << true;
}

// No address table to put the index on: the access message (not in the unattended run), the
// "(Konten)" error (always); the run ends there: no file written, no booking marked.
void TstExtfExport::labelFileWithoutAddressTable()
{
    QFETCH(bool, unbeaufsichtigt);
    World w;
    // Without the address table the index cannot be added, which is what stops the run.
    w.exec(QStringLiteral("DROP TABLE Adressen"), {});
    Buchung b;
    b.soll = 10001;
    w.buchen(b);
    ExportOptionen o = optionen(w);
    o.mitKonten = true;
    o.unbeaufsichtigt = unbeaufsichtigt;
    Recorder rec;
    QVERIFY(!run(w, o, rec));

    // These messages break their lines with a lone CR.
    const QString konten = QStringLiteral("Während des Exports ist ein Fehler aufgetreten!\r(Konten)\r");
    const QString zugriff = QStringLiteral("Keinen Zugriff auf die Warenwirtschafsadressen!\r");
    const QStringList gezeigt = rec.messages;
    QCOMPARE(gezeigt.size(), unbeaufsichtigt ? 1 : 2);
    QVERIFY2(gezeigt.filter(konten).size() == 1, qPrintable(gezeigt.join(QLatin1Char('|'))));
    QCOMPARE(gezeigt.filter(zugriff).size(), unbeaufsichtigt ? 0 : 1);
    // In the unattended run the access message only goes to the recorded lines.
    if (unbeaufsichtigt)
        QCOMPARE(rec.lines.filter(zugriff).size(), 1);
    if (!unbeaufsichtigt)
        QVERIFY(gezeigt.first().startsWith(zugriff));
    // Hidden entries are listed too, so no temporary file is left behind either.
    QVERIFY(QDir(w.out()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(w.exportiert().isEmpty());
}

void TstExtfExport::onlyNewBookingsTwice()
{
    World w;
    for (int i = 0; i < 3; ++i)
        w.buchen({});
    // A fourth booking already marked: it is not in the first file (3 lines of bookings) but is
    // among the marks 1 to 4.
    Buchung alt;
    alt.exportiert = true;
    w.buchen(alt);
    Recorder rec;
    QVERIFY(run(w, optionen(w), rec));
    QCOMPARE(datei(w, QStringLiteral("EXTF_Buchungsstapel.csv")).size(), 2 + 3);
    QCOMPARE(w.exportiert(), (QList<qint64>{1, 2, 3, 4}));

    // Nothing new: said so, and the file of the first run (perhaps not sent yet) stays.
    const QByteArray erste = lesen(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv"));
    rec.messages.clear();
    QVERIFY(run(w, optionen(w), rec));
    QCOMPARE(lesen(w.out() + QStringLiteral("/EXTF_Buchungsstapel.csv")), erste);
    QCOMPARE(rec.messages, QStringList{kKeineNeuenBuchungen});
    QCOMPARE(QDir(w.out()).entryList(QDir::Files | QDir::Hidden), QStringList{kDateiBuchungen});

    ExportOptionen alle = optionen(w);
    alle.nurNeue = false;
    // With nurNeue off, all four bookings are written again, marked or not.
    QVERIFY(run(w, alle, rec));
    QCOMPARE(datei(w, QStringLiteral("EXTF_Buchungsstapel.csv")).size(), 2 + 4);
}

// A filter that cannot be applied is reported (in the dialog only) and the run goes on without it,
// exporting all 3 bookings. "Soll=10001" matches only booking 2. A blank filter counts as none.
void TstExtfExport::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("unbeaufsichtigt");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("meldung");
    QTest::newRow("unknown-field") << "Unbekannt=1" << false << 3 << true;
    QTest::newRow("unknown-field-unattended") << "Unbekannt=1" << true << 3 << false;
    QTest::newRow("syntax-error") << "Soll = = 3" << false << 3 << true;
    QTest::newRow("matching") << "Soll=10001" << false << 1 << false;
    QTest::newRow("blank") << "  " << false << 3 << false;
}

void TstExtfExport::filter()
{
    QFETCH(QString, filter);
    QFETCH(bool, unbeaufsichtigt);
    QFETCH(int, lines);
    QFETCH(bool, meldung);
    World w;
    Buchung b;
    w.buchen(b);
    b.soll = 10001;
    w.buchen(b);
    b.soll = 10002;
    w.buchen(b);
    ExportOptionen o = optionen(w);
    o.filter = filter;
    o.unbeaufsichtigt = unbeaufsichtigt;
    Recorder rec;
    QVERIFY(run(w, o, rec));
    QCOMPARE(rec.messages.contains(QStringLiteral("Filter ist nicht anwendbar!")), meldung);
    QCOMPARE(rec.messages.contains(QStringLiteral("Der DateV-Export war erfolgreich!")), !unbeaufsichtigt);
    QCOMPARE(datei(w, QStringLiteral("EXTF_Buchungsstapel.csv")).size(), 2 + lines);
    QCOMPARE(w.exportiert().size(), lines);
}

// "/proc" exists but cannot be written and gets the same message as a missing folder. An empty
// path has its own message. The unattended row expects no message at all.
void TstExtfExport::directoryCheck_data()
{
    QTest::addColumn<QString>("verzeichnis");  // "<out>" stands for the test's target directory
    QTest::addColumn<bool>("unbeaufsichtigt");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("missing") << "<out>/fehlt" << false << "Das Verzeichnis existiert nicht! : <out>/fehlt";
    // The stored folder failed its test when the dialog opened: the message names it.
    QTest::newRow("initial-caption") << "..." << false
                                     << "Das Verzeichnis existiert nicht! : ...\rDas eingestellte Exportverzeichnis "
                                        "<out>/vorher fehlt oder ist nicht beschreibbar. Bitte wählen Sie im "
                                        "Exportdialog ein vorhandenes Verzeichnis.";
    QTest::newRow("read-only") << "/proc" << false << "Das Verzeichnis existiert nicht! : /proc";
    QTest::newRow("empty") << "" << false << "Kein Verzeichnis angegeben!";
    QTest::newRow("missing-unattended") << "<out>/fehlt" << true << QString();
}

void TstExtfExport::directoryCheck()
{
    QFETCH(QString, verzeichnis);
    QFETCH(bool, unbeaufsichtigt);
    QFETCH(QString, meldung);
    World w;
    w.buchen({});
    // The placeholder can only be replaced here, because the world's directory exists only once
    // World is built.
    verzeichnis.replace(QStringLiteral("<out>"), w.out());
    meldung.replace(QStringLiteral("<out>"), w.out());

    ExportEinstellungen werte;
    werte.verzeichnis = verzeichnis;
    werte.abrechNr = QStringLiteral("7");
    werte.mitKonten = true;
    ExportOptionen o = optionen(w);
    o.verzeichnis = verzeichnis;
    o.mitKonten = true;
    o.unbeaufsichtigt = unbeaufsichtigt;
    // The counter is cleared and is expected to be "8" after the failed run: werte.abrechNr "7"
    // plus one.
    einstellungen().DateV_Abrechnr.clear();
    const QString gespeichert = w.out() + QStringLiteral("/vorher");
    // A stored folder that does not exist; the initial-caption row expects its path in the
    // message.
    einstellungen().DateV_Path = gespeichert;
    Recorder rec;
    ExportLauf lauf(w.conn, w.journal(), rec);
    // Every row is expected to fail at the directory check.
    QVERIFY(!lauf.datev(werte, o));

    QCOMPARE(rec.messages, meldung.isEmpty() ? QStringList() : QStringList{meldung});
    QCOMPARE(einstellungen().DateV_Abrechnr, QStringLiteral("8"));
    // No folder chosen ("..." or empty): the stored folder stays for the next start.
    const bool keinOrdner = verzeichnis.isEmpty() || verzeichnis == QLatin1String("...");
    QCOMPARE(einstellungen().DateV_Path, keinOrdner ? gespeichert : verzeichnis);
    // Neither a file is written nor a booking marked in any row.
    QVERIFY(QDir(w.out()).entryList(QDir::Files).isEmpty());
    QVERIFY(w.exportiert().isEmpty());
}

namespace {

// With 3000 bookings, the booking file outgrows 400 KiB while the label file stays below it.
constexpr rlim_t kDateiGrenze = 400 * 1024;
constexpr int kGrenzBuchungen = 3000;

// The child process of fileSizeLimitOnRealFiles: the whole run on the files of the world in
// dir, under the file size limit the parent set; prints the run's messages.
int grenzLauf(const QString& dir)
{
    // Exit codes: 2 if a database does not open, 3 if the export returns false, 0 on success; the
    // parent expects 3.
    int rc = 1;
    {
        // Connections are opened by name on the world's files. removeDatabase runs only after the
        // scope has closed, when no QSqlDatabase object holding them is left.
        QSqlDatabase j = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("j"));
        j.setDatabaseName(dir + QStringLiteral("/DateV.sqlite"));
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("w"));
        w.setDatabaseName(dir + QStringLiteral("/wawi.sqlite"));
        if (!j.open() || !w.open())
            return 2;
        TQemConnection conn;
        conn.AttachDatabase(QStringLiteral("w"));
        ExportOptionen o;
        o.von = QDate(2024, 1, 1);
        o.bis = QDate(2024, 12, 31);
        o.verzeichnis = dir + QStringLiteral("/out");
        o.mitKonten = true;
        o.aktivMandant = 1;
        o.beraterNr = QStringLiteral("1001");
        o.mandantNr = QStringLiteral("2");
        Recorder rec;
        WaWiNachschlag wawi(conn);
        ExtfExport e(j, wawi, o, rec);
        rc = e.DateV_EXTF_Export() ? 0 : 3;
        // The messages go to stdout, where the parent checks the error text.
        std::fputs(qPrintable(rec.messages.join(QLatin1Char('\n'))), stdout);
        conn.Close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("j"));
    QSqlDatabase::removeDatabase(QStringLiteral("w"));
    return rc;
}

}  // namespace

// The disk fills up under the real run: the label file fits, the booking file does not. No
// booking is marked, and the files of the last run stay as they were, nothing beside them.
void TstExtfExport::fileSizeLimitOnRealFiles()
{
    World w;
    w.adresse(1, 1, 10001, QStringLiteral("Meier"));
    // The 3000 bookings go in as one transaction, committed and checked before the child opens the
    // same file.
    w.journal().transaction();
    for (int i = 0; i < kGrenzBuchungen; ++i) {
        Buchung b;
        b.buchungsnummer = 1000 + i;
        // Odd numbers use 10001, which has an address, so the label file has content to write.
        b.soll = i % 2 ? 10001 : 1200;
        w.buchen(b);
    }
    QVERIFY(w.journal().commit());
    // Old versions of both files, which must stay as they are after the failed run.
    for (const QString& name : {kDateiBuchungen, kDateiKonten}) {
        QFile alt(w.out() + QLatin1Char('/') + name);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt\r\n");
    }

    QProcess child;
    // Starts this same test binary again; main() sends --grenzlauf to grenzLauf.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--grenzlauf"), w.dir.path()});
    // The modifier runs in the child after the fork and before exec, so the file size limit
    // applies only to the child.
    child.setChildProcessModifier([] {
        // Beyond the limit write() fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit grenze{kDateiGrenze, kDateiGrenze};
        setrlimit(RLIMIT_FSIZE, &grenze);
    });
    child.start();
    QVERIFY(child.waitForFinished(60000));
    const QString ausgabe = QString::fromUtf8(child.readAllStandardOutput());
    // 3 means the export in the child returned false, not that the databases failed to open.
    QCOMPARE(child.exitCode(), 3);
    QVERIFY2(ausgabe.startsWith(QStringLiteral("Während des Exports ist ein Fehler aufgetreten!\r(Buchungen)\r")),
             qPrintable(ausgabe + QString::fromUtf8(child.readAllStandardError())));

    // Only the two old files remain: no temporary file or partial new file next to them.
    QCOMPARE(QDir(w.out()).entryList(QDir::Files | QDir::Hidden), (QStringList{kDateiBuchungen, kDateiKonten}));
    QCOMPARE(lesen(w.out() + QLatin1Char('/') + kDateiBuchungen), QByteArray("alt\r\n"));
    QCOMPARE(lesen(w.out() + QLatin1Char('/') + kDateiKonten), QByteArray("alt\r\n"));
    QVERIFY(w.exportiert().isEmpty());
}

int main(int argc, char** argv)
{
    // Child mode is handled before QTest sees the arguments, so the extra arguments are not parsed
    // as test options.
    if (argc == 3 && qstrcmp(argv[1], "--grenzlauf") == 0) {
        QCoreApplication app(argc, argv);
        return grenzLauf(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TstExtfExport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_extfexport.moc"
