// The plain text export of the journal: header line, rows in key order as display texts, the
// separator after every field, filter and abort.

#include "export/ascexport.h"
#include "export/exportlauf.h"
#include "exportfixture.h"

#include <QBuffer>
#include <QtTest>

using namespace exportfixture;

namespace {

// Runs AscExport over the journal into an in-memory buffer and returns its bytes. When rows is
// given, it receives the row count that schreiben reports.
QByteArray exportieren(World& w, const QString& sep, Recorder& rec, const QString& filter = {},
                       qint64* rows = nullptr)
{
    ExportOptionen o;
    o.filter = filter;
    AscExport run(w.journal(), o, rec);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const qint64 n = run.schreiben(buffer, sep);
    if (rows)
        *rows = n;
    return buffer.data();
}

// The journal's columns in table order, each followed by the separator, then a CRLF line end.
const QByteArray kKopf =
    "BuchNr;Buchungsnummer;Datum;Soll;Haben;Buchungstext;Brutto;Netto;USTBetrag;USTSollKonto;"
    "USTHabenKonto;MwSt;MwStPro;Export;PrgNr;Mandant;Auftrag;Adresse;Kostenstelle1;Kostenstelle2;"
    "Splittnummer;ValutaDatum;\r\n";

}  // namespace

class TstAscExport : public QObject {
    Q_OBJECT

private slots:
    void headerAndRowsInKeyOrder();
    void separator_data();
    void separator();
    void filter_data();
    void filter();
    void abortStopsAfterCurrentRow();
    void runReplacesFileWhenComplete();
    void leavesFileAsItWas_data();
    void leavesFileAsItWas();
};

void TstAscExport::headerAndRowsInKeyOrder()
{
    World w;
    Buchung b;
    b.datum = QDate(2024, 12, 24);
    b.text = QStringLiteral("Erlös Müller");
    b.brutto = 1234.5;
    b.ust = 197.1;
    b.valuta = QDate(2025, 1, 7);
    b.kost1 = 4;
    w.buchen(b);
    // Resets the booking to its defaults before the second insert.
    b = {};
    b.datum = QDate(2024, 1, 2);
    b.exportiert = true;
    w.buchen(b);
    Recorder rec;
    const QByteArray out = exportieren(w, QStringLiteral(";"), rec);
    // Row 1 comes first although its date is later, so rows follow BuchNr. Dates print as
    // dd.MM.yyyy and decimals with a comma (Netto 1234.5 - 197.1 = 1037,4). Export prints as False
    // or True, NULL columns as empty fields, and the umlauts as single bytes.
    QCOMPARE(out, kKopf
                      + QByteArray("1;1;24.12.2024;1200;8400;Erl\xF6s M\xFCller;1234,5;1037,4;197,1;;;;;False;3;1;0;;4;;;07.01.2025;\r\n"
                                   "2;1;02.01.2024;1200;8400;RE 1;119;100;19;;;;;True;3;1;0;;;;;;\r\n"));
    QCOMPARE(rec.progress, 100);
    QVERIFY(rec.messages.isEmpty());
}

void TstAscExport::separator_data()
{
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("extra");  // fields more than the header when split naively
    QTest::newRow("semicolon") << ";" << "Miete" << 0;
    QTest::newRow("several-characters") << "||" << "Miete" << 0;
    // The text is not quoted, so its separator splits the row into one field more than the header
    // has.
    QTest::newRow("text-holds-separator") << ";" << "Miete; März" << 1;
}

void TstAscExport::separator()
{
    QFETCH(QString, sep);
    QFETCH(QString, text);
    QFETCH(int, extra);
    World w;
    Buchung b;
    b.text = text;
    w.buchen(b);
    Recorder rec;
    // Splitting gives the header, the row and an empty piece after the last CRLF, hence three
    // parts.
    const QStringList lines = QString::fromLatin1(exportieren(w, sep, rec)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).endsWith(sep) && lines.at(1).endsWith(sep));
    // 22 columns, each followed by the separator.
    QCOMPARE(lines.at(0).count(sep), 22);
    QCOMPARE(lines.at(1).split(sep).size(), lines.at(0).split(sep).size() + extra);
}

void TstAscExport::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<bool>("meldung");
    QTest::newRow("matching") << "Soll=10001" << qint64(1) << false;
    // An unknown field leaves the filter out: all three rows are exported and a warning is shown.
    QTest::newRow("unknown-field") << "Gibtsnicht=1" << qint64(3) << true;
    QTest::newRow("none") << "" << qint64(3) << false;
}

void TstAscExport::filter()
{
    QFETCH(QString, filter);
    QFETCH(qint64, rows);
    QFETCH(bool, meldung);
    World w;
    Buchung b;
    w.buchen(b);
    b.soll = 10001;
    w.buchen(b);
    b.soll = 10002;
    w.buchen(b);
    Recorder rec;
    qint64 n = 0;
    const QByteArray out = exportieren(w, QStringLiteral(";"), rec, filter, &n);
    QCOMPARE(n, rows);
    // One line end per row plus one for the header.
    QCOMPARE(out.count("\r\n"), rows + 1);
    QCOMPARE(rec.messages.contains(QStringLiteral("Filter ist nicht anwendbar!")), meldung);
}

void TstAscExport::abortStopsAfterCurrentRow()
{
    World w;
    for (int i = 0; i < 5; ++i)
        w.buchen({});
    Recorder rec;
    // cancelled() answers false twice and true from the third question on, so two rows are
    // written; header plus two rows gives three line ends.
    rec.cancelAfter = 2;
    ExportOptionen o;
    AscExport run(w.journal(), o, rec);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(run.schreiben(buffer, QStringLiteral(";")), 2);
    QVERIFY(run.abgebrochen());
    QCOMPARE(buffer.data().count("\r\n"), 3);
}

void TstAscExport::runReplacesFileWhenComplete()
{
    World w;
    w.buchen({});
    const QString pfad = w.out() + QStringLiteral("/buchungen.txt");
    {
        QFile alt(pfad);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt\r\n");
    }
    Recorder rec;
    ExportLauf lauf(w.conn, w.journal(), rec);
    QVERIFY(lauf.ascii(ExportOptionen{}, pfad, QStringLiteral(";")));
    QVERIFY(lesen(pfad).startsWith(kKopf));
    // Only the header and the one booking remain, so nothing is left of the old content.
    QCOMPARE(lesen(pfad).count("\r\n"), 2);
    // The listing includes hidden files, so no temporary or backup file may remain next to the
    // result.
    QCOMPARE(QDir(w.out()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("buchungen.txt")});
}

void TstAscExport::leavesFileAsItWas_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("unreadable-journal") << "unlesbar" << false << "Buchungen";
    QTest::newRow("cancelled") << "abbruch" << false << QString();
    // An empty journal counts as success, but it still reports a message and leaves the file
    // untouched.
    QTest::newRow("nothing-to-export") << "leer" << true << "Es gibt keine Buchungen zu exportieren.";
}

// The journal cannot be read, the user cancels half-way, or there is nothing to export: a
// file of the chosen name keeps its bytes and no other file appears.
void TstAscExport::leavesFileAsItWas()
{
    QFETCH(QString, fall);
    QFETCH(bool, ok);
    QFETCH(QString, meldung);
    World w;
    QSqlQuery q(w.journal());
    // Without the Buchungen table the journal cannot be read; the message must name the table.
    if (fall == QLatin1String("unlesbar"))
        QVERIFY(q.exec(QStringLiteral("DROP TABLE Buchungen")));
    if (fall == QLatin1String("abbruch"))
        for (int i = 0; i < 5; ++i)
            w.buchen({});
    const QString pfad = w.out() + QStringLiteral("/buchungen.txt");
    {
        QFile alt(pfad);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt\r\n");
    }
    Recorder rec;
    // Five bookings and a cancel at the third question stop the run halfway.
    rec.cancelAfter = fall == QLatin1String("abbruch") ? 2 : -1;
    ExportLauf lauf(w.conn, w.journal(), rec);
    QCOMPARE(lauf.ascii(ExportOptionen{}, pfad, QStringLiteral(";")), ok);
    QCOMPARE(rec.messages.size(), meldung.isEmpty() ? 0 : 1);
    if (!meldung.isEmpty())
        QVERIFY2(rec.messages.first().contains(meldung), qPrintable(rec.messages.first()));
    QCOMPARE(lesen(pfad), QByteArray("alt\r\n"));
    QCOMPARE(QDir(w.out()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("buchungen.txt")});
}

QTEST_GUILESS_MAIN(TstAscExport)
#include "tst_ascexport.moc"
