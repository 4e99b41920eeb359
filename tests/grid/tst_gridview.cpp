/*
 * Qt Test suite that drives the grid components against a journal of bookings: the popup menu, row
 * colours, memo cells, sorting and filtering done by SQL, groups with footers, printing,
 * searching, and the layout files the designer reads and writes. Most tests fill a JournalFixture
 * through fillJournal and get a SqlPageModel and GridTableView pair from journalView. The layout
 * tests add a classic TDBBGrid and a TDBGridDesigner that links it with that view. Where the
 * expected result is a row set, it comes from a plain SQL query on the same database, so the grid
 * is checked against what the server computes.
 */
#include "journalfixture.h"

#include "grid/colourlist.h"
#include "grid/columnfile.h"
#include "grid/filterheader.h"
#include "grid/grouppagemodel.h"
#include "grid/gridprint.h"
#include "grid/gridtableview.h"
#include "grid/sqlpagemodel.h"
#include "grid/tdbbgrid.h"
#include "grid/tdbbgriddelegate.h"
#include "grid/tdbgriddesigner.h"
#include "grid/tfm_suche.h"
#include "grid/unicodeupper.h"
#include "grid/tfm_tabellendesigner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include "grid/viewfile.h"

#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TstGridView : public QObject {
    Q_OBJECT
private slots:
    void popupCommandsOnce();
    void defaultColours();
    void memoFirstLine_data();
    void memoFirstLine();
    void sortedOnTheServer_data();
    void sortedOnTheServer();
    void filterRow_data();
    void filterRow();
    void groupsWithFooters();
    void printsEveryRow();
    void searchPrefixAndContents();
    void searchInTheJournal();
    void newInstallationBuildsViewFromColumns();
    void layoutReadBackAfterRestart();
    void viewFileOfOtherVersionKeepsColumns();
    void badLayoutFilesChangeNothing_data();
    void badLayoutFilesChangeNothing();
    void okWithoutAutosaveWritesNothing();

private:
    void fillJournal(JournalFixture& journal);
    // The model is declared before the view, so it is destroyed after the view that holds a
    // pointer to it.
    struct View {
        SqlPageModel model;
        GridTableView view;
    };
    // Returned on the heap because the view keeps the model's address from setSource, and QObject
    // members cannot be moved.
    std::unique_ptr<View> journalView(JournalFixture& journal);
};

// Thirty bookings, numbered 100 to 129. Soll cycles 10000, 10001, 10002 and Haben alternates 8400
// and 8500, so every Soll group has 10 rows and each Haben value matches 15 rows.
void TstGridView::fillJournal(JournalFixture& journal)
{
    // One transaction around all inserts, committed before the UPPER function is registered.
    journal.db().transaction();
    // Only row 7 gets a text starting with "Mül"; the search and filter tests rely on that single
    // hit.
    for (int i = 0; i < 30; ++i)
        journal.add({100 + i, i == 7 ? QStringLiteral("Müller GmbH") : QStringLiteral("Rechnung %1").arg(i),
                     10.0 + i, 10000 + i % 3, 8400 + (i % 2) * 100, i < 5});
    journal.db().commit();
    // As the program does on opening the local database: UPPER folds umlauts.
    QSqlDatabase db = journal.db();
    registerUnicodeUpper(db);
}

// Model and view get the same column set; BuchNr is the key field, and the sort test expects it to
// be appended to every ORDER BY as a tiebreak.
std::unique_ptr<TstGridView::View> TstGridView::journalView(JournalFixture& journal)
{
    auto v = std::make_unique<View>();
    v->model.setColumns(GridColumns::journal());
    v->model.setSource(journal.db(), QStringLiteral("SELECT * FROM Buchungen"), QStringLiteral("BuchNr"));
    v->view.setColumns(GridColumns::journal());
    v->view.setSource(&v->model);
    v->view.resize(900, 500);
    return v;
}

// Assigning a second model must not add the grid's own commands to the menu a second time; they
// follow the user's entry once, behind tagged separators.
void TstGridView::popupCommandsOnce()
{
    QStandardItemModel first(3, 2), second(2, 2);
    TDBBGrid grid;
    auto* menu = new QMenu(&grid);
    menu->addAction(QStringLiteral("&Tabellendesigner"));
    grid.setPopupMenu(menu);
    grid.setModel(&first);
    grid.setModel(&second);  // a second data source assigned later
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QStringList texts;
    int tagged = 0;
    for (QAction* a : menu->actions()) {
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        // A bool adds 0 or 1, so this counts the separators that carry SeparatorTag.
        tagged += a->isSeparator() && a->data().toInt() == TDBBGrid::SeparatorTag;
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("&Tabellendesigner"), QStringLiteral("-"),
                                 QStringLiteral("Daten vom Server nachladen"), QStringLiteral("-"),
                                 QStringLiteral("Suchen und Finden")}));
    QCOMPARE(tagged, 2);
    QCOMPARE(menu->actions().at(2)->toolTip(), QStringLiteral("alle Daten vom Server nachladen"));
    QCOMPARE(menu->actions().at(4)->toolTip(), QStringLiteral("Sucht Daten in dieser Tabelle"));
}

// The blue set before the first paint is expected to be replaced by the default E6E6E6, and the
// second colour is expected to be the system window colour.
void TstGridView::defaultColours()
{
    QStandardItemModel model(2, 1);
    TDBBGrid grid;
    grid.SetColorH(GridColor(0x0000FF));
    grid.setModel(&model);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The defaults are applied at the first paint: E6E6E6 for even record numbers.
    QCOMPARE(grid.ColorH().resolve(), QColor(0xE6, 0xE6, 0xE6));
    QCOMPARE(grid.ColorL(), GridColor::system(GridColor::Window));
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect first = grid.visualRect(model.index(0, 0));
    const QRect second = grid.visualRect(model.index(1, 0));
    // Row index 1 is record number 2, which is even, so it gets ColorH; row index 0 keeps the
    // palette base colour.
    QCOMPARE(shot.pixelColor(second.center()), QColor(0xE6, 0xE6, 0xE6));
    QCOMPARE(shot.pixelColor(first.center()), grid.palette().color(QPalette::Base));
    // With no rows below, the empty area keeps the grid colour.
    QCOMPARE(shot.pixelColor(QPoint(5, shot.height() - 3)), grid.palette().color(QPalette::Base));
}

// A multi-line memo shows only its first line plus "..."; RTF is reduced to its plain text before
// the first line is taken.
void TstGridView::memoFirstLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("three-lines") << "erste Zeile\r\nzweite\r\ndritte" << "erste Zeile...";
    QTest::newRow("one-line") << "nur eine" << "nur eine";
    QTest::newRow("rtf") << "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}\\f0 Hallo Welt\\par zweite\\par}" << "Hallo Welt...";
}

void TstGridView::memoFirstLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const QFontMetrics metrics(QFont(QStringLiteral("Sans"), 9));
    QCOMPARE(TDBBGridDelegate::memoLine(text, metrics, 1000), shown);
    // Shortened from the end until it fits, "..." kept.
    const QString narrow = TDBBGridDelegate::memoLine(text, metrics, metrics.horizontalAdvance(QStringLiteral("erst...")));
    QVERIFY(metrics.horizontalAdvance(narrow) <= metrics.horizontalAdvance(QStringLiteral("erst...")) + 1);
}

// Column numbers are view columns (2 Soll, 4 Buchungstext, 5 Brutto); the key is appended in the
// same direction as the sort.
void TstGridView::sortedOnTheServer_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("sql");
    QTest::newRow("brutto-desc") << 5 << int(Qt::DescendingOrder) << "Brutto DESC, BuchNr DESC";
    QTest::newRow("soll-asc") << 2 << int(Qt::AscendingOrder) << "Soll, BuchNr";
    QTest::newRow("text-asc") << 4 << int(Qt::AscendingOrder) << "Buchungstext, BuchNr";
}

void TstGridView::sortedOnTheServer()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QString, sql);
    JournalFixture journal;
    fillJournal(journal);
    auto v = journalView(journal);
    // The key of row 3 is captured before sorting, so the check at the end proves the cursor
    // follows the record, not the row index.
    v->view.setCurrentRow(3);
    const QVariant standing = v->view.currentKey();
    v->view.sortByColumn(column, Qt::SortOrder(order));
    QSqlQuery expected(journal.db());
    QVERIFY(expected.exec(QStringLiteral("SELECT BuchNr FROM Buchungen ORDER BY ") + sql));
    for (int row = 0; expected.next(); ++row)
        QCOMPARE(v->model.key(row).toLongLong(), expected.value(0).toLongLong());
    // The user stays on the booking.
    QCOMPARE(v->view.currentKey(), standing);
}

// Typed text is turned into SQL per field type. "mül" matches only "Müller GmbH", and "35,00" uses
// the decimal comma: Brutto 35 to 39 gives 5 rows. The date row expects all 30 rows. Letters in a
// numeric account are refused and leave all rows shown.
void TstGridView::filterRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("refused");
    QTest::newRow("account") << "Soll" << "10001" << "Soll = 10001" << false;
    QTest::newRow("text-prefix") << "Buchungstext" << "mül" << "Buchungstext = 'Müller GmbH'" << false;
    QTest::newRow("amount") << "Brutto" << ">= 35,00" << "Brutto >= 35" << false;
    QTest::newRow("date") << "Datum" << "15.03.2024" << "1 = 1" << false;
    QTest::newRow("letters-in-account") << "Soll" << "84x0" << "1 = 1" << true;
}

void TstGridView::filterRow()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, where);
    QFETCH(bool, refused);
    JournalFixture journal;
    fillJournal(journal);
    auto v = journalView(journal);
    // The spy records filterRefused; on refusal its first argument must name the field in quotes.
    QSignalSpy refusals(&v->view, &GridTableView::filterRefused);
    v->view.setFilterTexts({{field, typed}});
    QSqlQuery expected(journal.db());
    QVERIFY(expected.exec(QStringLiteral("SELECT COUNT(*) FROM Buchungen WHERE ") + where) && expected.next());
    QCOMPARE(v->model.rowCount(), expected.value(0).toInt());
    QCOMPARE(refusals.count(), refused ? 1 : 0);
    if (refused)
        QVERIFY(refusals.first().first().toString().contains(QStringLiteral("\"Soll\"")));
    else
        QVERIFY(!v->view.filterText().isEmpty());
    // Clearing the filter must bring back all 30 rows.
    v->view.clearFilter();
    QCOMPARE(v->model.rowCount(), 30);
}

// The unknown sum field must not make setGrouping fail. Soll 10001 holds i = 1, 4, ..., 28, ten
// rows whose Brutto sum is 10*10 + 145 = 245.
void TstGridView::groupsWithFooters()
{
    JournalFixture journal;
    fillJournal(journal);
    auto v = journalView(journal);
    QVERIFY(v->view.setGrouping({QStringLiteral("Soll")}, {QStringLiteral("Brutto"), QStringLiteral("GibtEsNicht")}));
    GroupPageModel* groups = v->view.groups();
    QCOMPARE(groups->groupCount(), 3);
    QCOMPARE(groups->rowCount(), 3);  // closed groups: their headers
    QSqlQuery sums(journal.db());
    QVERIFY(sums.exec(QStringLiteral("SELECT Soll, COUNT(*), SUM(Brutto) FROM Buchungen GROUP BY Soll ORDER BY Soll")));
    for (int g = 0; sums.next(); ++g) {
        QCOMPARE(groups->groupValues(g).first().toInt(), sums.value(0).toInt());
        QCOMPARE(groups->groupRows(g), sums.value(1).toLongLong());
        QCOMPARE(groups->groupSum(g, QStringLiteral("Brutto")), sums.value(2).toDouble());
    }
    // Expanding group 1 gives header 0, header 1, data rows 2 to 11, footer 12 and header 13, so 3
    // + 10 + 1 rows.
    groups->setExpanded(1, true);
    QCOMPARE(groups->rowCount(), 3 + 10 + 1);
    QCOMPARE(groups->kindOf(1), GroupPageModel::RowKind::Header);
    QCOMPARE(groups->kindOf(2), GroupPageModel::RowKind::Data);
    QCOMPARE(groups->kindOf(12), GroupPageModel::RowKind::Footer);
    // The footer shows the row count in column 0 and the sum in the Brutto column with a German
    // decimal comma; the tooltip names the summed field.
    QCOMPARE(groups->index(12, 0).data().toString(), QStringLiteral("Anzahl: 10"));
    QCOMPARE(groups->index(12, 5).data().toString(), QStringLiteral("245,00"));
    QCOMPARE(groups->index(12, 5).data(Qt::ToolTipRole).toString(), QStringLiteral("Brutto"));
    QCOMPARE(groups->index(2, 2).data().toString(), QStringLiteral("10001"));
    // Grid row 2 is the first data row of the open group, so the current record must map back to a
    // booking with Soll 10001.
    v->view.grid()->setCurrentRow(2);
    QCOMPARE(v->view.currentRecord().value(QStringLiteral("Soll")).toInt(), 10001);
    // Sorting within groups, and a filter, are the server's as well.
    v->view.setFilterTexts({{QStringLiteral("Haben"), QStringLiteral("8400")}});
    // Haben 8400 holds the even i, 15 rows split over the three groups.
    QCOMPARE(v->view.groups()->groupRows(0) + v->view.groups()->groupRows(1) + v->view.groups()->groupRows(2), 15);
    // Empty grouping must put the flat SqlPageModel back as the shown model.
    v->view.setGrouping({}, {});
    QCOMPARE(v->view.shownModel(), &v->model);
}

void TstGridView::printsEveryRow()
{
    JournalFixture journal;
    fillJournal(journal);
    auto v = journalView(journal);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("liste.pdf")));
    // Printing goes to a PDF file in the temporary directory; a size above 1000 bytes is taken as
    // proof that pages were written.
    v->view.print(&printer);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("liste.pdf"))).size() > 1000);
    QStringList commands;
    // The table view's own popup menu puts print and multi-line commands before the reload and
    // search commands.
    for (QAction* a : v->view.popupMenu()->actions())
        commands.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(commands, (QStringList{QStringLiteral("Drucken"), QStringLiteral("-"), QStringLiteral("mehrzeilige Darstellung"),
                                    QStringLiteral("Daten vom Server nachladen"), QStringLiteral("-"),
                                    QStringLiteral("Suchen und Finden")}));
}

void TstGridView::searchPrefixAndContents()
{
    QStandardItemModel model(4, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Memo")});
    const QStringList names = {QStringLiteral("Maier"), QStringLiteral("Müller"), QStringLiteral("Mütze"), QStringLiteral("Zorn")};
    const QStringList memos = {QStringLiteral("a\nrot"), QStringLiteral("b\nblau"), QStringLiteral("c\nrot"), QStringLiteral("d")};
    for (int r = 0; r < 4; ++r) {
        model.setItem(r, 0, new QStandardItem(names[r]));
        model.setItem(r, 1, new QStandardItem(memos[r]));
    }
    TDBBGrid grid;
    grid.setModel(&model);
    // A prefix search in column 0 is case-insensitive with umlauts, so "mül" lands on "Müller"
    // (row 1), not "Mütze", and the typed text is kept in Last_Input.
    TFM_Suche::suchen(&grid, -1, 0, QStringLiteral("mül"));
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(grid.Last_Input, QStringLiteral("mül"));
    // Contents search in a memo starts at the current row: the first hit stays until the user moves.
    grid.setCurrentRow(0);
    // Row 0 already holds "rot" in its memo, so both searches below find the current row and leave
    // the cursor there.
    TFM_Suche::suchen(&grid, -1, 1, QStringLiteral("%ROT"));
    QCOMPARE(grid.currentRow(), 0);
    TFM_Suche::suchen(&grid, -1, 1, QStringLiteral("rot"));
    QCOMPARE(grid.currentRow(), 0);
    grid.setCurrentRow(1);
    // Starting at row 1, the next memo with "rot" is row 2, and Last_Search remembers column 1.
    TFM_Suche::suchen(&grid, -1, 1, QStringLiteral("rot"));
    QCOMPARE(grid.currentRow(), 2);
    QCOMPARE(grid.Last_Search, 1);
    // A text nobody has leaves a prefix search where it was.
    TFM_Suche::suchen(&grid, -1, 0, QStringLiteral("xyz"));
    QCOMPARE(grid.currentRow(), 2);
    // The dialog is filled from the grid's columns and the remembered choices.
    TFM_Suche dialog(nullptr, false);
    dialog.vorbereiten(grid);
    QCOMPARE(dialog.CB_Suche->count(), 2);
    QCOMPARE(dialog.CB_Suche->currentIndex(), 0);
    QCOMPARE(dialog.ED_Suche->text(), QStringLiteral("xyz"));
    QVERIFY(dialog.CB_Sort->isHidden());
}

void TstGridView::searchInTheJournal()
{
    JournalFixture journal;
    fillJournal(journal);
    auto v = journalView(journal);
    // After a descending Brutto sort on the server, the search must still find the single "Müller
    // GmbH" booking, typed in upper case with an umlaut.
    v->view.sortByColumn(5, Qt::DescendingOrder);
    TFM_Suche::suchen(v->view.grid(), -1, 4, QStringLiteral("MÜL"));
    QCOMPARE(v->view.currentRecord().value(QStringLiteral("Buchungstext")).toString(), QStringLiteral("Müller GmbH"));
}

// No layout files exist yet, so SetCfg with Autoload builds the view from the classic grid's
// columns. cxHideColums hides Export and BuchNr: Export stays among the columns, only hidden, and
// the default row colour is set.
void TstGridView::newInstallationBuildsViewFromColumns()
{
    JournalFixture journal;
    fillJournal(journal);
    auto v = journalView(journal);
    QTemporaryDir dir;
    TDBBGrid classic;
    classic.setColumns(GridColumns::journal());
    TDBGridDesigner designer;
    designer.DBGrid = &classic;
    designer.GridDBTableView = &v->view;
    designer.Autoload = true;
    designer.cxHideColums = QStringLiteral("Export;BuchNr");
    designer.SetCfg(dir.filePath(QStringLiteral("Buch.tei")));
    QCOMPARE(v->view.columns().visibleOnly().count(), 11);
    QCOMPARE(v->view.columns().at(0).title, QStringLiteral("Nr"));
    const int exportColumn = v->view.grid()->columnOfField(QStringLiteral("Export"));
    QVERIFY(exportColumn >= 0 && v->view.grid()->isColumnHidden(exportColumn));
    QCOMPARE(v->view.grid()->ColorH().resolve(), QColor(0xE6, 0xE6, 0xE6));
}

void TstGridView::layoutReadBackAfterRestart()
{
    JournalFixture journal;
    fillJournal(journal);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("Buch.tei"));
    GridLayout edited;
    {
        auto v = journalView(journal);
        TDBBGrid classic;
        classic.setColumns(GridColumns::journal());
        TDBGridDesigner designer;
        designer.DBGrid = &classic;
        designer.GridDBTableView = &v->view;
        designer.Autoload = true;
        designer.Autosave = true;
        designer.SetCfg(config);
        edited = designer.layout();
        // View column 4 is Buchungstext, moved to the front, renamed and widened; removing MWSTPro
        // leaves 10 visible columns after the reload.
        edited.columns.move(4, 0);
        edited.columns[0].title = QStringLiteral("Text für Kunden");
        edited.columns[0].width = 321;
        edited.columns.removeAt(edited.columns.indexOf(QStringLiteral("MWSTPro")));
        edited.gruppen = {QStringLiteral("Soll")};
        edited.summen = {QStringLiteral("Brutto")};
        edited.colour2 = GridColor(0x00FFFF);
        edited.twoColor = true;
        designer.apply(edited);
        v->view.setFilterTexts({{QStringLiteral("Haben"), QStringLiteral("8500")}});
        // Saving writes three files next to the .tei name (.tec, .cxf and .Tfi), including the
        // active filter.
        designer.SaveToFile(config, true);
    }
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Buch.tec"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Buch.cxf"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Buch.Tfi"))));
    auto v = journalView(journal);
    TDBBGrid classic;
    classic.setColumns(GridColumns::journal());
    TDBGridDesigner designer;
    designer.DBGrid = &classic;
    designer.GridDBTableView = &v->view;
    designer.Autoload = true;
    designer.SetCfg(config);
    const GridColumns shown = v->view.columns().visibleOnly();
    QCOMPARE(shown.count(), 10);
    QCOMPARE(shown.at(0).fieldName, QStringLiteral("Buchungstext"));
    QCOMPARE(shown.at(0).title, QStringLiteral("Text für Kunden"));
    QCOMPARE(shown.at(0).width, 321);
    QCOMPARE(v->view.groupFields(), QStringList{QStringLiteral("Soll")});
    QCOMPARE(v->view.sumFields(), QStringList{QStringLiteral("Brutto")});
    // GridColor(0x00FFFF) resolves to red FF, green FF, blue 00, so the low byte of a GridColor is
    // red.
    QCOMPARE(v->view.grid()->ColorH().resolve(), QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(v->view.filterTexts().value(QStringLiteral("Haben")), QStringLiteral("8500"));
    qint64 filtered = 0;
    // Haben 8500 holds the odd i, 15 rows, and the reloaded filter must apply to the groups as
    // well.
    for (int g = 0; g < v->view.groups()->groupCount(); ++g)
        filtered += v->view.groups()->groupRows(g);
    QCOMPARE(filtered, 15);
    // Ungrouped, the flat rows follow the filter too.
    v->view.setGrouping({}, {});
    QCOMPARE(v->model.rowCount(), 15);
}

void TstGridView::viewFileOfOtherVersionKeepsColumns()
{
    JournalFixture journal;
    fillJournal(journal);
    QTemporaryDir dir;
    QFile view(dir.filePath(QStringLiteral("Buch.cxf")));
    QVERIFY(view.open(QIODevice::WriteOnly));
    // A view file marked VERSION=2 is expected to be ignored, leaving the 11 columns built from
    // the classic grid.
    view.write("[Qem_cxGRID]\r\nVERSION=2\r\n[COLUMS]\r\nZusatz1=Soll#~60~#0#~S#~0#~#~\r\n");
    view.close();
    auto v = journalView(journal);
    TDBBGrid classic;
    classic.setColumns(GridColumns::journal());
    TDBGridDesigner designer;
    designer.DBGrid = &classic;
    designer.GridDBTableView = &v->view;
    // LoadFromFile is given the .tei name but reads the .cxf file beside it.
    designer.LoadFromFile(dir.filePath(QStringLiteral("Buch.tei")));
    QCOMPARE(v->view.columns().visibleOnly().count(), 11);

    // Version 1 written by hand: umlauts in a caption, a field the journal does not have.
    QVERIFY(view.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Fields are separated by "#~"; the caption's bytes must come back as "Text für Kunden", and
    // the unknown field GibtEsNicht is dropped, leaving two columns.
    view.write("[Qem_cxGRID]\r\nVERSION=1\r\n[COLUMS]\r\nZusatz1=Buchungstext#~250~#0#~Text f\xC3\xBCr Kunden#~0#~#~\r\n"
               "Zusatz2=GibtEsNicht#~50~#0#~X#~0#~#~\r\nZusatz3=Soll#~60~#1#~Konto#~1#~#~\r\n");
    view.close();
    designer.LoadFromFile(dir.filePath(QStringLiteral("Buch.tei")));
    const GridColumns shown = v->view.columns().visibleOnly();
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(0).title, QStringLiteral("Text für Kunden"));
    QCOMPARE(shown.at(0).width, 250);
    QCOMPARE(shown.at(1).fieldName, QStringLiteral("Soll"));
}

void TstGridView::badLayoutFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("[Qem_cxGRID]\r\nVERSION=1\r\n[COLUMS]\r\nZusatz1=Soll#~6");
    // The explicit length 16 keeps the embedded zero byte, which the const char* constructor alone
    // would stop at.
    QTest::newRow("garbage") << QByteArray("\xFF\xFE\x00\x01 Müll ~#~#~#\x7F", 16);
}

void TstGridView::badLayoutFilesChangeNothing()
{
    QFETCH(QByteArray, bytes);
    JournalFixture journal;
    fillJournal(journal);
    QTemporaryDir dir;
    // The same bad bytes go into each of the three files; each QFile closes at the end of its loop
    // pass, before the load reads them.
    for (const QString& name : {QStringLiteral("Buch.tei"), QStringLiteral("Buch.tec"), QStringLiteral("Buch.Tfi")}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto v = journalView(journal);
    TDBBGrid classic;
    classic.setColumns(GridColumns::journal());
    TDBGridDesigner designer;
    designer.DBGrid = &classic;
    designer.GridDBTableView = &v->view;
    designer.LoadFromFile(dir.filePath(QStringLiteral("Buch.tei")));
    // A failed load must leave the classic columns, the visible count, two-colour mode and all 30
    // rows as they were.
    QCOMPARE(classic.columns(), GridColumns::journal());
    QCOMPARE(v->view.columns().visibleOnly().count(), 11);
    QVERIFY(v->view.grid()->TwoColor());
    QCOMPARE(v->model.rowCount(), 30);
}

void TstGridView::okWithoutAutosaveWritesNothing()
{
    JournalFixture journal;
    fillJournal(journal);
    QTemporaryDir dir;
    auto v = journalView(journal);
    TDBBGrid classic;
    classic.setColumns(GridColumns::journal());
    TDBGridDesigner designer;
    designer.DBGrid = &classic;
    designer.GridDBTableView = &v->view;
    designer.Autoload = true;
    designer.SetCfg(dir.filePath(QStringLiteral("Buch.tei")));
    // The zero timer fires once the modal dialog's event loop runs. It finds the dialog as the
    // active modal widget, removes its first listed column and accepts.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<TFM_TabellenDesigner*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Tabellen - Designer"));
        editor->LB_Spalten->setCurrentRow(0);
        editor->feldEntfernen();
        editor->accept();
    });
    // TabellenEditor blocks until the lambda accepts the dialog; the removal applies to the view,
    // but with Autosave unset neither layout file may be written.
    QVERIFY(designer.TabellenEditor(nullptr));
    QCOMPARE(v->view.columns().visibleOnly().count(), 10);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Buch.tei"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Buch.cxf"))));
}

// QTEST_MAIN creates the application object that the widget tests need and runs every private
// slot.
QTEST_MAIN(TstGridView)
#include "tst_gridview.moc"
