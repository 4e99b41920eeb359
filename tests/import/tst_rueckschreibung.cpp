// Pending write-backs on the demo database, SQLite and MariaDB: every kind of record is completed
// by the reconciliation whether or not its row already holds the values; a row that refuses them
// or is gone takes the bookings back; a server that does not answer keeps the record; a block of
// records goes to the server in one statement per kind.

#include "importwelt.h"

#include "import/journaltransaktion.h"
#include "import/rueckschreibung.h"
#include "import/wawileser.h"

#include <QtTest>

using namespace fibuimport;
using importwelt::Dialekt;
using importwelt::Welt;

namespace {

#define DEMO_WELT(welt, dialekt)                                                                   \
    Welt welt{Dialekt(dialekt)};                                                                   \
    if (welt.dialekt() == Dialekt::MariaDB && !testsupport::TestMariaDb::available())              \
        QSKIP("kein MariaDB-Testserver");                                                          \
    QVERIFY2(welt.bereit(), qPrintable(welt.fehler()));                                            \
    QVERIFY2(welt.demoAnlegen(), qPrintable(welt.fehler()))

enum Art { Forderung, Verbindlichkeit, Zahlung, Kassenbuch };

// A booking in the journal; its BuchNr.
qint64 buchen(Welt& welt, int auftrag)
{
    QSqlQuery q(welt.journal());
    q.prepare(QStringLiteral("INSERT INTO Buchungen (Buchungsnummer, Auftrag, Brutto) VALUES (1, ?, 10)"));
    q.addBindValue(auftrag);
    return q.exec() ? q.lastInsertId().toLongLong() : 0;
}

Rueckschreibung satzFuer(Welt& welt, int art)
{
    switch (art) {
    case Forderung:
        return Rueckschreibung::forderung(1, true, 0);
    case Verbindlichkeit:
        return Rueckschreibung::verbindlichkeit(1, true, 0);
    case Zahlung:
        return Rueckschreibung::zahlung(Welt::wert(welt.wawi(), QStringLiteral("SELECT MIN(Zahlung) FROM Zahlung")).toLongLong(), true);
    default:
        return Rueckschreibung::kassenbucheintrag(
            QStringLiteral("Kassenbuch"), QStringLiteral("Eintrag"),
            Welt::wert(welt.wawi(), QStringLiteral("SELECT MIN(Eintrag) FROM Kassenbuch")).toLongLong(), true);
    }
}

// The record with two bookings, committed together as a posting does.
bool vormerken(Welt& welt, RueckschreibProtokoll& p, Rueckschreibung& r)
{
    JournalTransaktion t(welt.journal());
    for (int i = 0; i < 2; ++i) {
        const qint64 nr = buchen(welt, int(r.schluessel));
        if (nr == 0)
            return false;
        r.mitBuchung(nr);
    }
    if (!r.buchungsfeld.isEmpty())
        r.buchNr = r.letzteBuchNr;
    p.vormerken(r);
    t.commit();
    return true;
}

// The row's flag and booking field as "flag/booking" ("-" when the row is gone).
QString zeile(Welt& welt, const Rueckschreibung& r)
{
    const QString felder = r.kennzeichenfeld + (r.buchungsfeld.isEmpty() ? QStringLiteral(", 0") : QStringLiteral(", ") + r.buchungsfeld);
    const QList<QSqlRecord> z = Welt::lesen(welt.wawi(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(felder, r.tabelle, r.schluesselfeld), {r.schluessel});
    if (z.isEmpty())
        return QStringLiteral("-");
    return QString::number(z.first().value(0).toInt()) + QLatin1Char('/') + QString::number(z.first().value(1).toLongLong());
}

int anzahl(Welt& welt, const QString& sql)
{
    return Welt::wert(welt.journal(), sql).toInt();
}

// A trigger that refuses every change of the row.
bool sperren(Welt& welt, const Rueckschreibung& r)
{
    if (welt.dialekt() == Dialekt::SQLite)
        return welt.sql(QStringLiteral("CREATE TRIGGER sperre BEFORE UPDATE ON %1 WHEN OLD.%2 = %3 "
                                       "BEGIN SELECT RAISE(ABORT, 'Zeile gesperrt'); END")
                            .arg(r.tabelle, r.schluesselfeld)
                            .arg(r.schluessel));
    return welt.sql(QStringLiteral("CREATE TRIGGER sperre BEFORE UPDATE ON %1 FOR EACH ROW IF OLD.%2 = %3 THEN "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Zeile gesperrt'; END IF")
                        .arg(r.tabelle, r.schluesselfeld)
                        .arg(r.schluessel));
}

}  // namespace

class TstRueckschreibung : public QObject {
    Q_OBJECT
private slots:
    void abgleichen_data();
    void abgleichen();
    void serverAntwortetNicht_data();
    void serverAntwortetNicht();
    void blockJeArtEineAnweisung_data();
    void blockJeArtEineAnweisung();
};

void TstRueckschreibung::abgleichen_data()
{
    QTest::addColumn<int>("dialekt");
    QTest::addColumn<int>("art");
    // offen: the server never saw the values; geschrieben: it did, the record was not cleared;
    // abgelehnt: the row refuses them; fehlt: the row is gone.
    QTest::addColumn<QString>("zustand");
    const char* arten[] = {"Forderung", "Verbindlichkeit", "Zahlung", "Kassenbuch"};
    for (int d : {int(Dialekt::SQLite), int(Dialekt::MariaDB)})
        for (int a = Forderung; a <= Kassenbuch; ++a)
            for (const char* z : {"offen", "geschrieben", "abgelehnt", "fehlt"}) {
                // Every state for documents, the main path for the other kinds.
                if (a != Forderung && (QByteArray(z) == "fehlt" || QByteArray(z) == "geschrieben"))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(d == int(Dialekt::SQLite) ? "SQLite" : "MariaDB", arten[a], z)))
                    << d << a << QString::fromLatin1(z);
            }
}

void TstRueckschreibung::abgleichen()
{
    QFETCH(int, dialekt);
    QFETCH(int, art);
    QFETCH(QString, zustand);
    DEMO_WELT(welt, dialekt);
    WaWiLeser leser(welt.verbindung);
    RueckschreibProtokoll p(welt.journal(), leser);
    Rueckschreibung r = satzFuer(welt, art);
    QVERIFY(r.schluessel > 0);
    QVERIFY(welt.sql(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = ?").arg(r.tabelle, r.kennzeichenfeld, r.schluesselfeld), {r.schluessel}));
    QVERIFY(vormerken(welt, p, r));
    QCOMPARE(p.ausstehend().size(), 1);
    const QString soll = QStringLiteral("1/%1").arg(r.buchungsfeld.isEmpty() ? 0 : r.letzteBuchNr);
    QVERIFY(zeile(welt, r) != soll);

    if (zustand == QLatin1String("geschrieben"))
        QVERIFY2(welt.sql(QStringLiteral("UPDATE Auftrag SET Fibu_Forderung = 1, FibuBuchung1 = ? WHERE Auftrag = 1"), {r.buchNr}), qPrintable(welt.fehler()));
    else if (zustand == QLatin1String("abgelehnt"))
        QVERIFY2(sperren(welt, r), qPrintable(welt.fehler()));
    else if (zustand == QLatin1String("fehlt"))
        QVERIFY2(welt.sql(QStringLiteral("DELETE FROM Auftrag WHERE Auftrag = 1")), qPrintable(welt.fehler()));

    QStringList meldungen;
    QVERIFY(p.abgleichen(&meldungen));
    QVERIFY(p.ausstehend().isEmpty());
    const bool angenommen = zustand == QLatin1String("offen") || zustand == QLatin1String("geschrieben");
    if (angenommen) {
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join(QLatin1Char('\n'))));
        QCOMPARE(zeile(welt, r), soll);
        QCOMPARE(anzahl(welt, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), 2);
    } else {
        // The posting is taken back: no bookings, the row as it was.
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen.first().startsWith(QStringLiteral("Kennzeichen abgelehnt, Buchungen zurückgenommen: %1 %2\r").arg(r.tabelle).arg(r.schluessel)),
                 qPrintable(meldungen.first()));
        if (zustand == QLatin1String("abgelehnt"))
            QVERIFY2(meldungen.first().contains(QStringLiteral("Zeile gesperrt")), qPrintable(meldungen.first()));
        QVERIFY(zeile(welt, r) != soll);
        QCOMPARE(anzahl(welt, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), 0);
    }
    // Nothing left to do.
    QVERIFY(p.abgleichen(&meldungen));
}

void TstRueckschreibung::serverAntwortetNicht_data()
{
    QTest::addColumn<int>("dialekt");
    QTest::newRow("SQLite") << int(Dialekt::SQLite);
    QTest::newRow("MariaDB") << int(Dialekt::MariaDB);
}

// Without an answer nothing is decided: the record and its bookings stay until the server is back.
void TstRueckschreibung::serverAntwortetNicht()
{
    QFETCH(int, dialekt);
    DEMO_WELT(welt, dialekt);
    WaWiLeser leser(welt.verbindung);
    RueckschreibProtokoll p(welt.journal(), leser);
    Rueckschreibung r = Rueckschreibung::forderung(1, true, 0);
    QVERIFY(vormerken(welt, p, r));

    QSqlDatabase wawi = welt.wawi();
    wawi.close();
    QStringList meldungen;
    QVERIFY(!p.abgleichen(&meldungen));
    QCOMPARE(meldungen.size(), 1);
    QVERIFY2(meldungen.first().startsWith(QStringLiteral("Kennzeichen noch nicht in die Warenwirtschaft übertragen: Auftrag 1\r")),
             qPrintable(meldungen.first()));
    QCOMPARE(p.ausstehend().size(), 1);
    QCOMPARE(anzahl(welt, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), 2);

    QVERIFY(wawi.open());
    meldungen.clear();
    QVERIFY(p.abgleichen(&meldungen));
    QVERIFY(meldungen.isEmpty());
    QCOMPARE(zeile(welt, r), QStringLiteral("1/%1").arg(r.letzteBuchNr));
    QCOMPARE(anzahl(welt, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), 2);
}

void TstRueckschreibung::blockJeArtEineAnweisung_data()
{
    QTest::addColumn<int>("dialekt");
    QTest::addColumn<bool>("einerGesperrt");
    // The records stored as a block, kinds interleaved, and cleared with the next transaction.
    QTest::addColumn<bool>("alsBlock");
    QTest::newRow("SQLite") << int(Dialekt::SQLite) << false << false;
    QTest::newRow("SQLite, one row refuses") << int(Dialekt::SQLite) << true << false;
    QTest::newRow("SQLite, block") << int(Dialekt::SQLite) << false << true;
    QTest::newRow("SQLite, block, one row refuses") << int(Dialekt::SQLite) << true << true;
    QTest::newRow("MariaDB") << int(Dialekt::MariaDB) << false << false;
    QTest::newRow("MariaDB, one row refuses") << int(Dialekt::MariaDB) << true << false;
    QTest::newRow("MariaDB, block") << int(Dialekt::MariaDB) << false << true;
}

// Every document and every payment row of the demo data at once: one statement per kind; a row
// that refuses is left out alone, with its bookings.
void TstRueckschreibung::blockJeArtEineAnweisung()
{
    QFETCH(int, dialekt);
    QFETCH(bool, einerGesperrt);
    QFETCH(bool, alsBlock);
    DEMO_WELT(welt, dialekt);
    WaWiLeser leser(welt.verbindung);
    RueckschreibProtokoll p(welt.journal(), leser);
    QVector<Rueckschreibung> saetze;
    {
        JournalTransaktion t(welt.journal());
        for (const QSqlRecord& a : Welt::lesen(welt.wawi(), QStringLiteral("SELECT Auftrag FROM Auftrag ORDER BY Auftrag"))) {
            const qint64 auftrag = a.value(0).toLongLong();
            Rueckschreibung r = Rueckschreibung::forderung(auftrag, auftrag % 2 == 0, 0);
            r.mitBuchung(buchen(welt, int(auftrag)));
            r.buchNr = r.letzteBuchNr;
            saetze << r;
        }
        const QList<QSqlRecord> zahlungen =
            Welt::lesen(welt.wawi(), QStringLiteral("SELECT Zahlung, Auftrag, Fibu FROM Zahlung ORDER BY Zahlung"));
        for (int i = 0; i < zahlungen.size(); ++i) {
            const QSqlRecord& z = zahlungen[i];
            // Every row changes, so that even MySQL counts it as written.
            Rueckschreibung r = Rueckschreibung::zahlung(z.value(0).toLongLong(), z.value(2).toInt() == 0);
            r.mitBuchung(buchen(welt, z.value(1).toInt()));
            if (alsBlock)
                saetze.insert(std::min<int>(2 * i + 1, saetze.size()), r);
            else
                saetze << r;
        }
        if (alsBlock)
            p.vormerken(saetze);
        else
            for (Rueckschreibung& r : saetze)
                p.vormerken(r);
        t.commit();
    }
    QVERIFY(saetze.size() > 20);
    // Each record knows its row in the journal.
    QHash<qint64, Rueckschreibung> gespeichert;
    for (const Rueckschreibung& r : p.ausstehend())
        gespeichert.insert(r.nr, r);
    QCOMPARE(gespeichert.size(), saetze.size());
    for (const Rueckschreibung& r : std::as_const(saetze)) {
        const Rueckschreibung g = gespeichert.value(r.nr);
        QCOMPARE(g.tabelle, r.tabelle);
        QCOMPARE(g.schluessel, r.schluessel);
        QCOMPARE(g.kennzeichen, r.kennzeichen);
        QCOMPARE(g.buchungsfeld, r.buchungsfeld);
        QCOMPARE(g.buchNr, r.buchNr);
        QCOMPARE(g.ersteBuchNr, r.ersteBuchNr);
    }
    const Rueckschreibung& gesperrt = saetze[3];
    if (einerGesperrt)
        QVERIFY2(sperren(welt, gesperrt), qPrintable(welt.fehler()));

    const qint64 vorher = leser.anweisungen();
    const QVector<RueckschreibErgebnis> e = p.zurueckschreiben(
        saetze, alsBlock ? RueckschreibProtokoll::Loeschen::MitNaechsterTransaktion : RueckschreibProtokoll::Loeschen::Sofort);
    if (!einerGesperrt)
        QCOMPARE(leser.anweisungen() - vorher, 2);
    if (alsBlock) {
        // Written back, the records wait for the next transaction; a refused one went at once.
        QCOMPARE(p.ausstehend().size(), saetze.size() - (einerGesperrt ? 1 : 0));
        p.erledigteFestschreiben();
    }
    QCOMPARE(e.size(), saetze.size());
    for (int i = 0; i < saetze.size(); ++i) {
        const Rueckschreibung& r = saetze[i];
        const bool abgelehnt = einerGesperrt && i == 3;
        QCOMPARE(int(e[i].ausgang), int(abgelehnt ? RueckschreibAusgang::Abgelehnt : RueckschreibAusgang::Erledigt));
        if (!abgelehnt)
            QCOMPARE(zeile(welt, r), QStringLiteral("%1/%2").arg(r.kennzeichen ? 1 : 0).arg(r.buchungsfeld.isEmpty() ? 0 : r.buchNr));
    }
    QVERIFY(p.ausstehend().isEmpty());
    QCOMPARE(anzahl(welt, QStringLiteral("SELECT COUNT(*) FROM Buchungen")), saetze.size() - (einerGesperrt ? 1 : 0));
    if (einerGesperrt)
        QCOMPARE(Welt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE BuchNr = ?"), {gesperrt.ersteBuchNr}).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstRueckschreibung)
#include "tst_rueckschreibung.moc"
