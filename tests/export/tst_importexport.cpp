// From the merchandise-management database to DATEV: the demo database imported into a fresh
// local journal, then exported as EXTF; the files read back hold one line per booking with the
// journal's amounts and accounts, and every booking is marked as exported.

#include "../import/importwelt.h"
#include "demodata/demodaten.h"
#include "export/extfexport.h"
#include "export/wawinachschlag.h"
#include "extfreader.h"
#include "import/importlauf.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using importwelt::Dialekt;
using importwelt::Welt;

namespace {

// Rounds to the nearest cent with llround, so a half cent goes away from zero: 12.345 becomes
// 1234.5 and then 1235. The journal amounts and the file amounts go through the same rounding, so
// their totals can be compared exactly.
qint64 cent(double betrag)
{
    return std::llround(betrag * 100.0);
}

// "1234,50" -> 123450
qint64 cent(const QString& umsatz)
{
    QString text = umsatz;
    return cent(text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
}

// A file that cannot be opened gives an empty array, so the line-count checks fail with a
// comparison message instead of the test stopping on an error.
QByteArray lesen(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TstImportExport : public QObject {
    Q_OBJECT

private slots:
    // Fixes the process time zone before any test function runs, so the import and the export,
    // which both use today's date, agree on which day it is.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }
    void demoImportThenExtf_data();
    void demoImportThenExtf();
};

void TstImportExport::demoImportThenExtf_data()
{
    // The dialect is carried as an int column and cast back with Dialekt(dialekt) in the test.
    QTest::addColumn<int>("dialekt");
    QTest::newRow("sqlite") << int(Dialekt::SQLite);
    QTest::newRow("mariadb") << int(Dialekt::MariaDB);
}

void TstImportExport::demoImportThenExtf()
{
    QFETCH(int, dialekt);
    if (Dialekt(dialekt) == Dialekt::MariaDB && !testsupport::TestMariaDb::available())
        QSKIP("no MariaDB test server");
    Welt welt{Dialekt(dialekt)};
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));
    QSqlDatabase db = welt.wawi();
    QString fehler;
    // The schema must exist before the demo data goes in. Because of the short-circuit, fill is
    // not attempted once create fails, and fehler holds the first failure.
    QVERIFY2(WawiSchema::create(db, {}, &fehler) && DemoDaten::fill(db, {}, &fehler), qPrintable(fehler));

    // The import period is the last 30 days up to today. The export window below repeats it, so
    // the export sees what this import booked.
    const QDate heute = QDate::currentDate();
    importwelt::Recorder importFb;
    {
        using namespace fibuimport;
        // The run lives in its own block and is destroyed before the export opens the journal.
        ImportLauf lauf(welt.verbindung, welt.journal(), importwelt::demoKontext(ImportModus::Erloese),
                        ImportOptionen{}, PersonenkontoOptionen{});
        lauf.setZeitraum(heute.addDays(-30), heute);
        lauf.setOhnePosMod(false);
        // Both sides are cast to int so that QCOMPARE prints plain numbers when they differ.
        QCOMPARE(int(lauf.ausfuehren(importFb)), int(ImportLauf::Ergebnis::Ausgefuehrt));
        QVERIFY2(!lauf.fehler(), qPrintable(importFb.lines.join(QLatin1Char('\n'))));
    }

    // What the journal holds, as the format shows it: amount, and the accounts swapped when
    // there is no debit account.
    qint64 summe = 0;
    QMultiHash<QString, qint64> erwartet;  // "Konto;Gegenkonto" -> cents
    QSet<qint64> personenkonten;
    QSqlQuery q(welt.journal());
    QVERIFY(q.exec(QStringLiteral("SELECT Soll, Haben, Brutto FROM Buchungen")));
    while (q.next()) {
        const qint64 soll = q.value(0).toLongLong();
        const qint64 haben = q.value(1).toLongLong();
        const qint64 betrag = std::abs(cent(q.value(2).toDouble()));
        summe += betrag;
        // When there is no debit account (soll below 1), the key is written "haben;soll". For
        // example, soll 0 and haben 8400 give "8400;0", matching the order in which the export's
        // fields 6 and 7 are read below.
        erwartet.insert(soll < 1 ? QStringLiteral("%1;%2").arg(haben).arg(soll) : QStringLiteral("%1;%2").arg(soll).arg(haben),
                        betrag);
        // Accounts above 9999 are taken as personal accounts. These are the only ones the label
        // file may list.
        for (const qint64 konto : {soll, haben})
            if (konto > 9999)
                personenkonten.insert(konto);
    }
    // size() of a QMultiHash counts every inserted pair, so duplicate account pairs count once per
    // booking.
    QVERIFY2(erwartet.size() > 5, "the import booked hardly anything");
    QVERIFY(!personenkonten.isEmpty());

    QTemporaryDir ziel;
    ExportOptionen o;
    // One batch lies in one fiscal year: here the one starting with the month of the period.
    o.von = heute.addDays(-30);
    o.bis = heute;
    // The fiscal year starts with the month of the period's first day. A period starting on 20
    // November gives startMonat 11, so a window that crosses New Year stays in one fiscal year.
    o.startMonat = o.von.month();
    o.beraterNr = QStringLiteral("29098");
    o.mandantNr = QStringLiteral("55003");
    o.verzeichnis = ziel.path();
    o.mitKonten = true;
    o.aktivMandant = 1;
    o.unbeaufsichtigt = true;
    importwelt::Recorder exportFb;
    WaWiNachschlag wawi(welt.verbindung);
    ExtfExport run(welt.journal(), wawi, o, exportFb);
    QVERIFY(run.DateV_EXTF_Export());
    QCOMPARE(exportFb.messages, QStringList());

    const QStringList lines = extfreader::lines(lesen(ziel.filePath(kDateiBuchungen)));
    // Two header lines, then exactly one line per journal booking.
    QCOMPARE(lines.size(), 2 + erwartet.size());
    QCOMPARE(lines.at(1), extfreader::kSpaltenBuchungsstapel);
    qint64 gelesen = 0;
    QMultiHash<QString, qint64> gefunden;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = extfreader::fields(lines.at(i));
        // Every booking line has 116 fields, and each field must have balanced quotes.
        QCOMPARE(f.size(), 116);
        for (const QString& raw : f)
            QVERIFY2(extfreader::balanced(raw), qPrintable(raw));
        gelesen += cent(f.at(0));
        // Lines are collected under the same "account;contra" key as the journal side, so the line
        // order in the file does not matter.
        gefunden.insert(f.at(6) + QLatin1Char(';') + f.at(7), cent(f.at(0)));
    }
    QCOMPARE(gelesen, summe);
    QCOMPARE(gefunden, erwartet);
    // Each booking must now carry Export=1. The count equals the number of journal bookings, so no
    // booking was left unmarked.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE Export=1")) && q.next());
    QCOMPARE(q.value(0).toInt(), erwartet.size());

    // The label file: personal accounts of the journal only, each once.
    const QStringList konten = extfreader::lines(lesen(ziel.filePath(kDateiKonten)));
    // value(1) gives an empty string for a file with fewer than two lines, so a missing file fails
    // this comparison rather than indexing out of range.
    QCOMPARE(konten.value(1), extfreader::kSpaltenKonten);
    QSet<qint64> gelistet;
    for (int i = 2; i < konten.size(); ++i) {
        const qint64 konto = extfreader::fields(konten.at(i)).value(0).toLongLong();
        QVERIFY2(personenkonten.contains(konto), qPrintable(konten.at(i)));
        QVERIFY2(!gelistet.contains(konto), qPrintable(konten.at(i)));
        gelistet.insert(konto);
    }
    // At least one personal account must have been labelled.
    QVERIFY(!gelistet.isEmpty());
}

QTEST_GUILESS_MAIN(TstImportExport)
#include "tst_importexport.moc"
