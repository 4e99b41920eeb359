// Journal view over a million bookings: time until the view is shown, scrolling to the end,
// resident memory, a search over the whole journal, sorting by every column, a filter-row
// filter and grouping by Soll with group sums (all done by the database), scrolling after each.

#include "../../tests/grid/journalfixture.h"

#include "grid/gridtableview.h"
#include "grid/grouppagemodel.h"
#include "grid/sqlpagemodel.h"
#include "grid/tdbbgrid.h"
#include "shell/journal/tfm_buchung.h"
#include "shell/journal/tfm_buchunglogic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <ctime>

namespace {

// Resident set size from the VmRSS line of /proc/self/status, in kB divided by 1024; -1 when the
// file cannot be opened or the line is absent.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto match = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// Writes count synthetic bookings in one transaction with one prepared insert. Three consecutive
// rows share a Buchungsnummer and an Auftrag, and a new day starts every 1000 rows. Soll cycles
// through 500 accounts, and the first half is marked exported. Row 1001, for example, gets number
// 100333, the second day, Soll 10001 and Brutto 1001.5.
void fill(JournalFixture& journal, int count)
{
    QSqlDatabase db = journal.db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Buchungen (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto, "
                             "USTBetrag, MwSt, MwStPro, Export, PrgNr, Mandant, Auftrag) "
                             "VALUES (?,?,?,?,?,?,?,?,1,0.19,?,3,1,?)"));
    const QDate start(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        // Brutto repeats with period 9973 and always ends in .5; net and tax split it at 19
        // percent, so 119.5 gives about 100.42 net and 19.08 tax.
        const double brutto = (i % 9973) + 0.5;
        q.addBindValue(100000 + i / 3);
        q.addBindValue(start.addDays(i / 1000));
        q.addBindValue(10000 + i % 500);
        q.addBindValue(8400);
        q.addBindValue(QStringLiteral("Rechnung %1 Kunde %2 Müller").arg(100000 + i / 3).arg(10000 + i % 500));
        q.addBindValue(brutto);
        q.addBindValue(brutto / 1.19);
        q.addBindValue(brutto - brutto / 1.19);
        q.addBindValue(i < count / 2 ? 1 : 0);
        q.addBindValue(i / 3);
        q.exec();
    }
    db.commit();
}

// Processor time of this process: on a shared machine it shows what the wall clock hides.
double cpuMs()
{
    // std::clock gives processor time, converted here to milliseconds; only differences between
    // two calls are printed.
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

// Repaints at once and then drains the event queue, so the work a step queues is inside the
// measured time.
void settle(QWidget& w)
{
    w.repaint();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Row count from the first argument, a million by default; atoi yields 0 for a non-numeric
    // argument.
    const int count = argc > 1 ? atoi(argv[1]) : 1000000;
    JournalFixture journal;
    QElapsedTimer timer;
    timer.start();
    fill(journal, count);
    std::printf("journal: %d bookings written in %.1f s\n", count, timer.elapsed() / 1000.0);
    std::printf("resident before the view: %.0f MB\n", residentMb());

    timer.restart();
    TFM_Buchung view(journal.db());
    view.resize(1200, 800);
    view.Action_Open();
    view.show();
    settle(view);
    std::printf("view shown: %lld ms (%d rows)\n", timer.elapsed(), view.currentModel()->rowCount());

    timer.restart();
    // The timing covers whatever the view must do to reach and show the final row of its current
    // model.
    view.setCurrentRow(view.currentModel()->rowCount() - 1);
    settle(view);
    std::printf("scroll to the end: %lld ms\n", timer.elapsed());

    timer.restart();
    for (int step = 0; step < 200; ++step) {
        // Each step moves 40 scroll units up from the maximum, so the 200 steps span 8000 units.
        view.grid()->verticalScrollBar()->setValue(view.grid()->verticalScrollBar()->maximum() - step * 40);
        settle(view);
    }
    std::printf("200 page-ups from the end: %lld ms\n", timer.elapsed());

    for (const QString& text : {QStringLiteral("Rechnung 100050 "), QStringLiteral("müller"), QStringLiteral("4711"),
                               QStringLiteral("12,50")}) {
        view.searchField()->setText(text);
        timer.restart();
        const double cpuStart = cpuMs();
        view.SP_SucheClick();
        settle(view);
        std::printf("search \"%s\": %lld ms, cpu %.0f ms (%d rows)\n", qPrintable(text), timer.elapsed(),
                    cpuMs() - cpuStart, view.currentModel()->rowCount());
        timer.restart();
        view.setCurrentRow(view.currentModel()->rowCount() - 1);
        settle(view);
        std::printf("  to the end of the result: %lld ms\n", timer.elapsed());
        view.SpeedButton2Click();
    }
    // The same number search read the counting way (COUNT over the condition, then the first
    // page), for comparison on the same machine and load.
    {
        // A separate model on the same search statement in the Counted reading mode; the time
        // covers setSource and key(0) together.
        SqlPageModel counted;
        counted.setColumns(GridColumns::journal());
        timer.restart();
        const double cpuStart = cpuMs();
        counted.setSource(journal.db(), TFM_BuchungLogic::SuchStatement(QStringLiteral("4711")),
                          QStringLiteral("BuchNr"), SqlPageModel::Reading::Counted);
        counted.key(0);
        std::printf("search \"4711\" counted, first page: %lld ms, cpu %.0f ms (%d rows)\n", timer.elapsed(),
                    cpuMs() - cpuStart, counted.rowCount());
    }
    GridTableView& table = *view.tableView();
    // Jumps to 50 scattered positions: because 37 and 50 share no factor, (step*37)%50 visits each
    // fiftieth of the range once, e.g. steps 0, 1, 2 land at 0, 37/50 and 24/50 of the maximum;
    // the qint64 cast keeps maximum*49 from overflowing int.
    auto scrollAround = [&](const char* what) {
        timer.restart();
        QScrollBar* bar = view.grid()->verticalScrollBar();
        for (int step = 0; step < 50; ++step) {
            bar->setValue(int(qint64(bar->maximum()) * ((step * 37) % 50) / 50));
            settle(view);
        }
        std::printf("  50 jumps through the %s: %lld ms\n", what, timer.elapsed());
    };
    const GridColumns shown = view.columns().visibleOnly();
    for (int c = 0; c < shown.count(); ++c) {
        // The grid index of each visible column is looked up by field name, and each column is
        // sorted both ways.
        const int column = view.grid()->columnOfField(shown.at(c).fieldName);
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            timer.restart();
            const double cpuStart = cpuMs();
            table.sortByColumn(column, order);
            settle(view);
            std::printf("sort by %s %s: %lld ms, cpu %.0f ms\n", qPrintable(shown.at(c).fieldName),
                        order == Qt::AscendingOrder ? "asc" : "desc", timer.elapsed(), cpuMs() - cpuStart);
        }
    }
    scrollAround("sorted journal");
    table.sortByColumn(-1, Qt::AscendingOrder);

    for (const auto& [field, typed] : {std::pair{QStringLiteral("Soll"), QStringLiteral("10042")},
                                       std::pair{QStringLiteral("Buchungstext"), QStringLiteral("Rechnung 1000")},
                                       std::pair{QStringLiteral("Brutto"), QStringLiteral(">= 9000")}}) {
        timer.restart();
        const double cpuStart = cpuMs();
        // A one-entry list is passed each time, so only one field is filtered per measurement.
        table.setFilterTexts({{field, typed}});
        settle(view);
        std::printf("filter row %s \"%s\": %lld ms, cpu %.0f ms (%d rows)\n", qPrintable(field), qPrintable(typed),
                    timer.elapsed(), cpuMs() - cpuStart, view.journalModel()->rowCount());
    }
    scrollAround("filtered journal");
    table.clearFilter();

    timer.restart();
    double cpuStart = cpuMs();
    table.setGrouping({QStringLiteral("Soll")}, {QStringLiteral("Brutto"), QStringLiteral("Netto"), QStringLiteral("USTBetrag")});
    settle(view);
    std::printf("group by Soll with sums: %lld ms, cpu %.0f ms (%d groups)\n", timer.elapsed(), cpuMs() - cpuStart,
                table.groups()->groupCount());
    timer.restart();
    // Expands the single group at index 250 and then prints its booking count.
    table.groups()->setExpanded(250, true);
    settle(view);
    std::printf("  open one group: %lld ms (%lld bookings)\n", timer.elapsed(), table.groups()->groupRows(250));
    timer.restart();
    table.sortByColumn(view.grid()->columnOfField(QStringLiteral("Brutto")), Qt::DescendingOrder);
    settle(view);
    std::printf("  sort the grouped view by Brutto: %lld ms\n", timer.elapsed());
    scrollAround("grouped journal");
    // Grouping is removed with empty lists before the final memory reading.
    table.setGrouping({}, {});
    std::printf("resident with the view: %.0f MB\n", residentMb());
    return 0;
}
