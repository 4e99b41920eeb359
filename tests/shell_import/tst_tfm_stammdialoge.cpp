// The VAT account dialog and the account translator over the local tables: captions and
// columns, edits through the grid and the edit fields stored when the dialog closes, rows
// inserted and deleted with the navigator, a rejected row reported and kept, and the active
// countries of the merchandise database offered in the translator.

#include "importwelt.h"
#include "wegklicker.h"

#include "grid/columnfile.h"
#include "grid/tdbbgrid.h"
#include "shell/import/datensatznavigator.h"
#include "shell/import/tfm_mwstein.h"
#include "shell/import/tfm_tranlater.h"
#include "shell/import/zahlendelegate.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QScopeGuard>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QtTest>

namespace {

// Tests the VAT account dialog and the account translator against the local journal of an
// ImportWelt; the translator also reads the merchandise database through its connection. The two
// helpers find a column by field name and a row by a field's value, so no test depends on the
// order of columns or rows. Changes made through the grid, the edit fields and the navigator are
// checked with SQL only after the dialog's block has ended. A Wegklicker records the message box
// where a save is refused.
int spalte(const QSqlTableModel* model, const char* feld)
{
    return model->fieldIndex(QLatin1String(feld));
}

// Searches the rows the model holds from the top and returns the first whose field equals the
// value as a QVariant, or -1 when none does.
int zeileVon(const QSqlTableModel* model, const char* feld, const QVariant& wert)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, spalte(model, feld)).data() == wert)
            return r;
    }
    return -1;
}

}  // namespace

class TstTfmStammdialoge : public QObject {
    Q_OBJECT
private slots:
    void mwstEinColumns();
    void mwstEinEditsStored();
    void mwstEinDuplicateCodeKept();
    void numberCellValues_data();
    void numberCellValues();
    void translatorShowsActiveCountries();
    void translatorRowsStored();
    void translatorLayoutFromKotranCfg();
};

void TstTfmStammdialoge::mwstEinColumns()
{
    ImportWelt welt;
    TFM_MwStEin dialog(nullptr, welt.journal());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("MwSt-Einstellung"));
    // All sixteen titles, checked as one list in column order.
    QCOMPARE(dialog.spaltenTitel(),
             (QStringList{"MWST-Satz", "MWST in %", "Erlöskonto", "Skonto Erlöse", "Skonto Erlöse EU",
                          "Skonto Erlöse nicht EU", "Skonto Erlöse Bau", "Aufwendungskonto", "Skonto-Aufwendungen",
                          "Skonto-Aufwendungen EU", "Skonto-Aufwendungen Nicht EU", "Skonto-Aufwendungen Bau",
                          "UEBERZAHLV", "UEBERZAHLVFREI", "UEBERZAHLE", "UEBERZAHLEFREI"}));
    // The model holds every row of MWSTEIN, and the demo journal must have at least one row for
    // the tests below.
    QCOMPARE(dialog.Table1->rowCount(),
             ImportWelt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM MWSTEIN")).toInt());
    QVERIFY(dialog.Table1->rowCount() > 0);
    // The button text keeps its & mnemonic marker.
    QCOMPARE(dialog.BitBtn1->text(), QStringLiteral("&Schließen"));
}

// A cell typed into the grid and still in its editor, a new row from the navigator and a
// deleted row: all in MWSTEIN after "Schließen".
void TstTfmStammdialoge::mwstEinEditsStored()
{
    ImportWelt welt;
    const QSqlDatabase db = welt.journal();
    {
        TFM_MwStEin dialog(nullptr, db);
        dialog.show();
        // Waits until the window is exposed, since the cell editor opened below is found as the
        // focus widget.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSqlTableModel* m = dialog.Table1;
        // Switched off before the navigator deletes below; no Wegklicker runs in this test.
        dialog.DBNavigator1->bestaetigen = false;

        const int eins = zeileVon(m, "MWSTSATZ", 1);
        QVERIFY(eins >= 0);
        // The account field of the rate-1 row is opened in a real cell editor and typed into,
        // without being committed.
        const QModelIndex konto = m->index(eins, spalte(m, "MWSTKONTOV"));
        dialog.DBGrid1->setCurrentIndex(konto);
        dialog.DBGrid1->edit(konto);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("1777x"));  // the letter is refused

        // A row is inserted while the cell editor is still open. The typed 1777 is still expected
        // in the table at the end.
        QVERIFY(dialog.DBNavigator1->einfuegen());
        const int neu = dialog.DBNavigator1->aktuelleZeile();
        QVERIFY(m->setData(m->index(neu, spalte(m, "MWSTSATZ")), 42));
        // The delegate turns the German text "10,7" into 10.7, just as for a typed cell.
        QVERIFY(m->setData(m->index(neu, spalte(m, "MWST")), ZahlenDelegate::wertAusText("10,7", true)));
        QVERIFY(m->setData(m->index(neu, spalte(m, "MWSTKONTOV")), 1780));

        // Moves to the rate-2 row and deletes it; zeileVon relies on the demo journal having such
        // a row.
        dialog.DBNavigator1->gehe(zeileVon(m, "MWSTSATZ", 2));
        QVERIFY(dialog.DBNavigator1->loeschen());
        // Closing stores every pending change of the model. The checks read the table only once
        // the dialog is destroyed.
        dialog.BitBtn1->click();
        QVERIFY(dialog.isHidden());
    }
    auto wert = [&](const char* sql) { return ImportWelt::wert(db, QLatin1String(sql)); };
    // 1777 shows that the editor's text was committed without the refused letter. The last check
    // shows that no rate-2 row remains.
    QCOMPARE(wert("SELECT MWSTKONTOV FROM MWSTEIN WHERE MWSTSATZ = 1").toInt(), 1777);
    QCOMPARE(wert("SELECT MWST FROM MWSTEIN WHERE MWSTSATZ = 42").toDouble(), 10.7);
    QCOMPARE(wert("SELECT MWSTKONTOV FROM MWSTEIN WHERE MWSTSATZ = 42").toInt(), 1780);
    QCOMPARE(wert("SELECT COUNT(*) FROM MWSTEIN WHERE MWSTSATZ = 2").toInt(), 0);
}

// A second row for an existing VAT code is refused by the table: the dialog says so, stays
// open, and the typed row is still there to be corrected.
void TstTfmStammdialoge::mwstEinDuplicateCodeKept()
{
    ImportWelt welt;
    Wegklicker klicker;
    TFM_MwStEin dialog(nullptr, welt.journal());
    dialog.show();
    QSqlTableModel* m = dialog.Table1;
    QVERIFY(dialog.DBNavigator1->einfuegen());
    const int neu = dialog.DBNavigator1->aktuelleZeile();
    // Rate code 1 exists already, so saving this row must fail.
    QVERIFY(m->setData(m->index(neu, spalte(m, "MWSTSATZ")), 1));
    dialog.BitBtn1->click();
    // The refused save keeps the dialog open with a single message naming the code, and the model
    // still holds the unsaved row.
    QVERIFY(dialog.isVisible());
    QCOMPARE(klicker.meldungen.size(), 1);
    QCOMPARE(klicker.meldungen.first(), QStringLiteral("Der Datensatz konnte nicht gespeichert werden.\n"
                                                       "Der MwSt-Schlüssel 1 ist schon vorhanden."));
    QVERIFY(m->isDirty());
    // Changing the code to the unused 43 lets the next close store the row, leaving exactly one
    // such row.
    QVERIFY(m->setData(m->index(neu, spalte(m, "MWSTSATZ")), 43));
    dialog.BitBtn1->click();
    QVERIFY(dialog.isHidden());
    QCOMPARE(ImportWelt::wert(welt.journal(), QStringLiteral("SELECT COUNT(*) FROM MWSTEIN WHERE MWSTSATZ = 43")).toInt(), 1);
}

void TstTfmStammdialoge::numberCellValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dezimal");
    QTest::addColumn<QVariant>("wert");
    // An account text gives a whole number as qlonglong, and a rate accepts a decimal comma as
    // well as a dot. Empty text, or a lone space, gives an invalid QVariant, the NULL named in the
    // rows.
    QTest::newRow("account") << "8400" << false << QVariant(qlonglong(8400));
    QTest::newRow("German decimal") << "19,5" << true << QVariant(19.5);
    QTest::newRow("plain decimal") << "7.25" << true << QVariant(7.25);
    QTest::newRow("empty account is NULL") << " " << false << QVariant();
    QTest::newRow("empty rate is NULL") << "" << true << QVariant();
}

void TstTfmStammdialoge::numberCellValues()
{
    QFETCH(QString, text);
    QFETCH(bool, dezimal);
    QFETCH(QVariant, wert);
    QCOMPARE(ZahlenDelegate::wertAusText(text, dezimal), wert);
}

void TstTfmStammdialoge::translatorShowsActiveCountries()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    TFM_Tranlater dialog(nullptr, welt.verbindung, welt.journal());
    dialog.show();
    // The window title, the button text with its mnemonic and the F12 hint in the tooltip are all
    // checked exactly.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Kontenübersetzter - EU Lieferschwellen"));
    QCOMPARE(dialog.BitBtn1->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.BitBtn1->toolTip(), QStringLiteral("Auswahl übernehmen (F12)"));
    QStringList laender;
    for (int i = 0; i < dialog.CB_Land->count(); ++i)
        laender << dialog.CB_Land->itemText(i);
    // Only the active countries of the merchandise database are offered: exactly these two, in
    // this order.
    QCOMPARE(laender, (QStringList{"Niederlande", "Österreich"}));
    QStringList sichtbar;
    // Without a layout file, only D_Konto, Land and A_Konto stay visible, and the grid hides the
    // other fields, Bemerkung among them.
    for (int c = 0; c < dialog.Tbl_KoTrans->columnCount(); ++c) {
        if (!dialog.DBGrid1->isColumnHidden(c))
            sichtbar << dialog.Tbl_KoTrans->record().fieldName(c);
    }
    QCOMPARE(sichtbar, (QStringList{"D_Konto", "Land", "A_Konto"}));
}

// Rows typed into the edit fields: a new one, and a stored one whose country is no longer
// active keeps it; Enter moves on to the next field; "OK" stores them.
void TstTfmStammdialoge::translatorRowsStored()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    const QSqlDatabase db = welt.journal();
    // Belgien is not among the active countries, yet this stored row keeps it.
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO KoTrans (D_Konto, Land, A_Konto, Bemerkung) "
                                      "VALUES (8300, 'Belgien', 8310, 'alt')"));
    {
        TFM_Tranlater dialog(nullptr, welt.verbindung, db);
        dialog.show();
        // Waits for an active window, since the key presses below need the focus.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The first row fills the edit fields, and the combo shows the stored country although its
        // list holds only the two active ones.
        QCOMPARE(dialog.ED_DKonto->text(), QStringLiteral("8300"));
        QCOMPARE(dialog.CB_Land->currentText(), QStringLiteral("Belgien"));
        // This edit to the stored row is still pending when the navigator inserts, and it is
        // expected in the table at the end.
        dialog.ED_Bemerkung->setText(QStringLiteral("Lieferschwelle 2024"));

        QVERIFY(dialog.DBNavigator1->einfuegen());
        QCOMPARE(dialog.ED_DKonto->text(), QString());
        QCOMPARE(dialog.CB_Land->currentIndex(), -1);
        dialog.ED_DKonto->setFocus();
        // The letter is refused, so the field holds 8400. Return moves the focus on to the country
        // combo and the dialog stays open.
        QTest::keyClicks(dialog.ED_DKonto, QStringLiteral("84a00"));
        QTest::keyClick(dialog.ED_DKonto, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.CB_Land);
        QVERIFY(dialog.isVisible());
        dialog.CB_Land->setCurrentIndex(dialog.CB_Land->findText(QStringLiteral("Österreich")));
        dialog.ED_AKonto->setText(QStringLiteral("8315"));
        // OK stores both rows and hides the dialog.
        dialog.BitBtn1->click();
        QVERIFY(dialog.isHidden());
    }
    QSqlQuery q(db);
    // ORDER BY D_Konto puts the stored row (8300) before the new one (8400). typeof shows that
    // D_Konto was stored as an integer, not as the typed text.
    QVERIFY(q.exec(QStringLiteral("SELECT D_Konto, Land, A_Konto, Bemerkung, typeof(D_Konto) FROM KoTrans ORDER BY D_Konto")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 8300);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Belgien"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Lieferschwelle 2024"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 8400);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Österreich"));
    QCOMPARE(q.value(2).toInt(), 8315);
    QCOMPARE(q.value(4).toString(), QStringLiteral("integer"));
    // Exactly two rows, so nothing else was stored.
    QVERIFY(!q.next());
}

// The user's layout of the translator's grid in KOTRAN.CFG beside the program: order, titles,
// widths and a further field; "Spalteneditor" heads the grid's pop-up.
void TstTfmStammdialoge::translatorLayoutFromKotranCfg()
{
    ImportWelt welt;
    QVERIFY(welt.bereit);
    // The layout file sits in the program directory, and the translator reads it when built.
    const QString config = QDir(einstellungen().ProgrammPfad).filePath(QStringLiteral("KOTRAN.CFG"));
    GridColumns layout;
    // Order, titles and widths as a user would save them: Land first, D_Konto with a new title,
    // Bemerkung added and A_Konto left out.
    layout.append(GridColumn(QStringLiteral("Land"), QStringLiteral("Land"), 140));
    layout.append(GridColumn(QStringLiteral("D_Konto"), QStringLiteral("Ursprungskonto"), 150));
    layout.append(GridColumn(QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung"), 200));
    QVERIFY(ColumnFile::write(config, layout));
    // Removes the file however the test ends, so later tests see the default layout again.
    const auto weg = qScopeGuard([&] { QFile::remove(config); });
    TFM_Tranlater dialog(nullptr, welt.verbindung, welt.journal());
    dialog.show();
    // The grid shows exactly the file's fields with their titles, and A_Konto is no longer among
    // them.
    QCOMPARE(dialog.DBGrid1->shownColumns(),
             (QList<QPair<QString, QString>>{{"Land", "Land"}, {"D_Konto", "Ursprungskonto"}, {"Bemerkung", "Bemerkung"}}));
    QCOMPARE(dialog.DBGrid1->columnWidth(dialog.DBGrid1->columnOfField(QStringLiteral("D_Konto"))), 150);
    // The first entry of the grid's pop-up is the column editor.
    QCOMPARE(dialog.DBGrid1->popupMenu()->actions().first()->text(), QStringLiteral("Spalteneditor"));
}

QTEST_MAIN(TstTfmStammdialoge)
#include "tst_tfm_stammdialoge.moc"
