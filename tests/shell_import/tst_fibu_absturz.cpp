// fibu -IN (documents and their payments) and fibu -KASSE (the cash book) killed at every commit
// and write-back (failure points that end the process on the spot, as a kill would) and at random
// moments, then started again until it ends by itself: the journal equals that of a run that was
// never interrupted (BuchNr aside), every document and cash-book entry carries its marks with
// FibuBuchung1 on its own booking, nothing is posted twice, every cancellation is reversed once,
// no write-back stays pending and the journal file is sound; on SQLite and on MariaDB. The
// documents fill three blocks, some of them cancelled after posting; the cash book two blocks.

#include "fibuprogramm.h"

#include "demodata/benchgenerator.h"
#include "demodata/wawischema.h"
#include "import/kassenbucheinstellungen.h"
#include "store/failpoint.h"

#include <QFile>
#include <QRandomGenerator>

#include <memory>

using fibuprogramm::Ergebnis;
using fibuprogramm::starten;

namespace {

constexpr int kBelege = 450;
constexpr int kKassenbuch = 2500;

// What a run leaves behind, in a form that does not depend on BuchNr.
struct Abbild {
    QStringList journal;   // every booking without BuchNr, sorted
    QStringList belege;    // flags per document, FibuBuchung1 as the booking it names
    QStringList adressen;  // personal accounts
    QStringList kasse;     // cash-book marks
    int ausstehend = -1;   // pending write-backs
    QString pruefung;      // PRAGMA integrity_check
    QString modus;         // journal mode
};

// Splittnummer is left out like BuchNr: the settlement numbers splits by a counter that lives as
// long as the program, so a run started again counts anew.
const QString kBuchungsfelder = QStringLiteral(
    "Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto, MwSt, "
    "MwStPro, Export, PrgNr, Mandant, Auftrag, Adresse, Kostenstelle1, Kostenstelle2, ValutaDatum");

// A world whose merchandise database lies in a file (SQLite) or on the test server (MariaDB).
class Aufbau {
public:
    // kasse: a cash book of two blocks, stored with its cash account for fibu -KASSE.
    Aufbau(bool mariaDb, bool kasse)
    {
        if (mariaDb) {
            maria_ = std::make_unique<testsupport::TestMariaDb>(QStringLiteral("absturz"));
            QVERIFY2(maria_->isValid(), qPrintable(maria_->errorText()));
            wawi_ = maria_->raw();
        } else {
            name_ = QStringLiteral("absturz_wawi");
            wawi_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            wawi_.setDatabaseName(programm_.filePath(QStringLiteral("wawi.sqlite")));
            QVERIFY(wawi_.open());
        }
        BenchOptions o;
        o.belege = kBelege;
        o.positionen = 2;
        o.kassenbuch = kasse ? kKassenbuch : 0;
        QString fehler;
        QVERIFY2(BenchGenerator::generate(wawi_, o, &fehler), qPrintable(fehler));
        // All in the last 30 days; every ninth posted earlier and cancelled since, every ninth
        // cancelled before it was ever posted.
        const QDate heute = QDate::currentDate();
        QSqlQuery q(wawi_);
        for (int tag = 0; tag < 28; ++tag) {
            q.prepare(QStringLiteral("UPDATE Auftrag SET Vorgangsdatum = ?, Buchdatum = ? WHERE Auftrag % 28 = ? AND Auftrag > 1000"));
            q.addBindValue(heute.addDays(-tag));
            q.addBindValue(heute.addDays(-tag));
            q.addBindValue(tag);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(q.exec(QStringLiteral("UPDATE Auftrag SET Storniert = 1, Fibu_Forderung = 1, FibuBuchung1 = 0 WHERE Auftrag % 9 = 4 AND Auftrag > 1000")));
        QVERIFY(q.exec(QStringLiteral("UPDATE Auftrag SET Storniert = 1, Fibu_Forderung = 0 WHERE Auftrag % 9 = 5 AND Auftrag > 1000")));
        if (kasse) {
            // An entry without a voucher number is numbered on from the journal's highest number,
            // which a run started again finds higher: every entry gets its own number here.
            QVERIFY(q.exec(QStringLiteral("UPDATE Kassenbuch SET Belegnummer = 60000 + Eintrag "
                                          "WHERE Belegnummer IS NULL OR Belegnummer = ''")));
            fibuimport::KassenbuchEinstellungen k;
            k.tabelle = QStringLiteral("Kassenbuch");
            k.konto = QStringLiteral("1000");
            k.speichern();
        }
        kasse_ = kasse;
        fibuprogramm::verbindungEintragen(mariaDb ? maria_->connectionString()
                                                  : WawiSchema::sqliteConnectionString(wawi_.databaseName()));
        bereit_ = !QTest::currentTestFailed();
    }
    ~Aufbau()
    {
        wawi_ = QSqlDatabase();
        if (!name_.isEmpty()) {
            QSqlDatabase::database(name_, false).close();
            QSqlDatabase::removeDatabase(name_);
        }
    }

    bool bereit() const { return bereit_; }
    const testsupport::TempProgramDir& programm() const { return programm_; }

    Abbild abbild() const
    {
        Abbild a;
        fibuprogramm::Datei j(programm_.filePath(QStringLiteral("DateVDaten/DateV.sqlite")));
        a.journal = fibuprogramm::zeilenText(j.db(), QStringLiteral("SELECT %1 FROM Buchungen").arg(kBuchungsfelder));
        a.journal.sort();
        QHash<qint64, QString> buchung;
        for (const QSqlRecord& r : importwelt::Welt::lesen(j.db(), QStringLiteral("SELECT BuchNr, %1 FROM Buchungen").arg(kBuchungsfelder))) {
            QStringList felder;
            for (int i = 1; i < r.count(); ++i)
                felder << r.value(i).toString();
            buchung.insert(r.value(0).toLongLong(), felder.join(QLatin1Char('|')));
        }
        for (const QSqlRecord& r : importwelt::Welt::lesen(wawi_, QStringLiteral("SELECT Auftrag, Fibu_Forderung, Fibu_Verbindlichkeit, FibuBuchung1 FROM Auftrag ORDER BY Auftrag"))) {
            const qint64 nr = r.value(3).toLongLong();
            a.belege << QStringLiteral("%1 %2 %3 %4").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                                        nr == 0 ? QStringLiteral("0") : buchung.value(nr, QStringLiteral("fehlt")));
        }
        a.adressen = fibuprogramm::zeilenText(wawi_, QStringLiteral("SELECT Adresse, FibuKontonummer FROM Adressen ORDER BY Adresse"));
        if (kasse_)
            a.kasse = fibuprogramm::zeilenText(wawi_, QStringLiteral("SELECT Eintrag, Fibu FROM Kassenbuch ORDER BY Eintrag"));
        a.ausstehend = importwelt::Welt::wert(j.db(), QStringLiteral("SELECT COUNT(*) FROM Rueckschreibung")).toInt();
        a.pruefung = importwelt::Welt::wert(j.db(), QStringLiteral("PRAGMA integrity_check")).toString();
        a.modus = importwelt::Welt::wert(j.db(), QStringLiteral("PRAGMA journal_mode")).toString();
        return a;
    }

private:
    testsupport::TempProgramDir programm_;
    std::unique_ptr<testsupport::TestMariaDb> maria_;
    QSqlDatabase wawi_;
    QString name_;
    bool bereit_ = false;
    bool kasse_ = false;
};

void vergleichen(const Abbild& ist, const Abbild& referenz)
{
    QCOMPARE(ist.pruefung, QStringLiteral("ok"));
    QCOMPARE(ist.modus, QStringLiteral("delete"));
    QCOMPARE(ist.ausstehend, 0);
    QCOMPARE(ist.journal.size(), referenz.journal.size());
    // The whole first line that differs (QCOMPARE cuts it short).
    for (int i = 0; i < ist.journal.size(); ++i)
        if (ist.journal[i] != referenz.journal[i]) {
            qWarning("ist:      %s\nreferenz: %s", qPrintable(ist.journal[i]), qPrintable(referenz.journal[i]));
            break;
        }
    QCOMPARE(ist.journal, referenz.journal);
    QCOMPARE(ist.belege, referenz.belege);
    QCOMPARE(ist.adressen, referenz.adressen);
    QCOMPARE(ist.kasse, referenz.kasse);
}

bool mariaDbFehlt(bool mariaDb)
{
    return mariaDb && !testsupport::TestMariaDb::available();
}

}  // namespace

class TstFibuAbsturz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ausfallpunkte_data();
    void ausfallpunkte();
    void zufaelligeKills_data();
    void zufaelligeKills();

private:
    void referenz(bool mariaDb, const QString& option);
    static QString schluessel(bool mariaDb, const QString& option)
    {
        return (mariaDb ? QStringLiteral("MariaDB ") : QStringLiteral("SQLite ")) + option;
    }
    QHash<QString, Abbild> referenz_;
    QHash<QString, qint64> dauerMs_;
};

void TstFibuAbsturz::initTestCase()
{
#ifndef FIBU_FAILPOINTS
    QSKIP("ohne FIBU_FAILPOINTS gebaut");
#endif
}

// The uninterrupted run of each dialect and option, once.
void TstFibuAbsturz::referenz(bool mariaDb, const QString& option)
{
    const QString k = schluessel(mariaDb, option);
    if (referenz_.contains(k))
        return;
    const bool kasse = option == QLatin1String("-KASSE");
    Aufbau aufbau(mariaDb, kasse);
    QVERIFY(aufbau.bereit());
    const Ergebnis e = starten(aufbau.programm(), {option});
    QVERIFY2(e.status == 0, qPrintable(QStringLiteral("status %1\n").arg(e.status) + e.ausgabe));
    const Abbild a = aufbau.abbild();
    if (kasse) {
        // Both blocks booked and marked.
        QVERIFY2(a.kasse.filter(QStringLiteral("Fibu=1")).size() >= kKassenbuch, qPrintable(a.kasse.join(QLatin1Char('\n'))));
        QVERIFY2(a.journal.size() >= kKassenbuch, qPrintable(QString::number(a.journal.size())));
    } else {
        // Three blocks of documents, reversals among them.
        QVERIFY2(a.journal.size() > 2 * 200, qPrintable(QString::number(a.journal.size())));
        QVERIFY(a.journal.filter(QStringLiteral("Buchungstext=Rechnr:")).size() > 10);
        // Payments and their settlement postings among them.
        QVERIFY(a.journal.filter(QStringLiteral("Buchungstext=Bezahlung:")).size() > 10);
    }
    referenz_.insert(k, a);
    dauerMs_.insert(k, e.dauerMs);
}

void TstFibuAbsturz::ausfallpunkte_data()
{
    QTest::addColumn<bool>("mariaDb");
    QTest::addColumn<QString>("option");
    // The points at which the runs one after the other end, each as name:n (the n-th pass).
    QTest::addColumn<QStringList>("punkte");
    struct Fall {
        const char* option;
        const char* name;
        QStringList punkte;
    };
    const QList<Fall> faelle{
        {"-IN", "before the journal commit", {"import.vor-commit:1"}},
        {"-IN", "after the journal commit", {"import.nach-commit:1"}},
        {"-IN", "after the flags", {"rueckschreibung.nach-wawi:1"}},
        {"-IN", "after the second block's commit", {"import.nach-commit:2"}},
        {"-IN", "after the second block's flags", {"rueckschreibung.nach-wawi:2"}},
        {"-IN", "after a commit, then in the completion at the next start",
         {"import.nach-commit:2", "rueckschreibung.nach-wawi:1"}},
        {"-KASSE", "before the journal commit", {"kasse.vor-commit:1"}},
        {"-KASSE", "after the journal commit", {"kasse.nach-commit:1"}},
        {"-KASSE", "after the marks", {"rueckschreibung.nach-wawi:1"}},
        {"-KASSE", "after the second block's commit", {"kasse.nach-commit:2"}},
        {"-KASSE", "after a commit, then in the completion at the next start",
         {"kasse.nach-commit:2", "rueckschreibung.nach-wawi:1"}},
    };
    for (bool maria : {false, true})
        for (const Fall& f : faelle)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3").arg(maria ? "MariaDB" : "SQLite", f.option, f.name)))
                << maria << QString::fromLatin1(f.option) << f.punkte;
}

void TstFibuAbsturz::ausfallpunkte()
{
    QFETCH(bool, mariaDb);
    QFETCH(QString, option);
    QFETCH(QStringList, punkte);
    if (mariaDbFehlt(mariaDb))
        QSKIP("kein MariaDB-Testserver");
    referenz(mariaDb, option);
    if (QTest::currentTestFailed())
        return;

    Aufbau aufbau(mariaDb, option == QLatin1String("-KASSE"));
    QVERIFY(aufbau.bereit());
    for (const QString& punkt : punkte) {
        const Ergebnis e = starten(aufbau.programm(), {option}, {QStringLiteral("FIBU_FAILPOINT=") + punkt});
        QVERIFY2(e.status == failpoint::kProzessendeStatus,
                 qPrintable(punkt + QStringLiteral(" not reached, status %1\n").arg(e.status) + e.ausgabe));
    }
    const Ergebnis e = starten(aufbau.programm(), {option});
    QVERIFY2(e.status == 0, qPrintable(QStringLiteral("status %1\n").arg(e.status) + e.ausgabe));
    vergleichen(aufbau.abbild(), referenz_.value(schluessel(mariaDb, option)));
}

void TstFibuAbsturz::zufaelligeKills_data()
{
    QTest::addColumn<bool>("mariaDb");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("kills");
    QTest::newRow("SQLite -IN") << false << "-IN" << 6;
    QTest::newRow("MariaDB -IN") << true << "-IN" << 4;
    QTest::newRow("SQLite -KASSE") << false << "-KASSE" << 4;
    QTest::newRow("MariaDB -KASSE") << true << "-KASSE" << 3;
}

// Kills at random moments of the run (seed in the output), then a run to the end.
void TstFibuAbsturz::zufaelligeKills()
{
    QFETCH(bool, mariaDb);
    QFETCH(QString, option);
    QFETCH(int, kills);
    if (mariaDbFehlt(mariaDb))
        QSKIP("kein MariaDB-Testserver");
    referenz(mariaDb, option);
    if (QTest::currentTestFailed())
        return;

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator zufall(seed);
    Aufbau aufbau(mariaDb, option == QLatin1String("-KASSE"));
    QVERIFY(aufbau.bereit());
    const int dauer = int(std::max<qint64>(dauerMs_.value(schluessel(mariaDb, option)), 200));
    for (int i = 0; i < kills; ++i)
        starten(aufbau.programm(), {option}, {}, zufall.bounded(dauer));
    const Ergebnis e = starten(aufbau.programm(), {option});
    QVERIFY2(e.status == 0, qPrintable(QStringLiteral("seed %1, status %2\n").arg(seed).arg(e.status) + e.ausgabe));
    vergleichen(aufbau.abbild(), referenz_.value(schluessel(mariaDb, option)));
}

QTEST_GUILESS_MAIN(TstFibuAbsturz)
#include "tst_fibu_absturz.moc"
