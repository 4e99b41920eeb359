/*
 * Wraps a QSqlTableModel and its view in a row of tool buttons that move the current index,
 * insert, delete, post and revert. Posting goes through speichern. It first pushes any open cell
 * editor and the bearbeitungUebernehmen callback into the model, then submits all pending changes.
 * The row-change handler calls the same path when a dirty row is left. Every refusal ends in
 * fehlschlag, which stores a readable reason in letzterFehler_ and shows it. A success clears that
 * text.
 */
#include "shell/import/datensatznavigator.h"

#include "dataaccess/datenbankfehler.h"
#include "store/lokaledatenbank.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QToolButton>

Datensatznavigator::Datensatznavigator(QSqlTableModel* model, QAbstractItemView* view, QWidget* parent)
    : QWidget(parent), model_(model), view_(view)
{
    setObjectName(QStringLiteral("DBNavigator1"));
    model_->setEditStrategy(QSqlTableModel::OnRowChange);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto add = [&](const QString& text, const QString& hinweis, auto slot) {
        QToolButton* b = knopf(text, hinweis);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
    };
    add(QStringLiteral("|◀"), QStringLiteral("Erster Datensatz"), [this] { gehe(0); });
    // Out-of-range rows are clamped by gehe, so ◀ on row 0 stays there, and with no current row
    // (-1) both ◀ and ▶ go to row 0.
    add(QStringLiteral("◀"), QStringLiteral("Vorheriger Datensatz"), [this] { gehe(aktuelleZeile() - 1); });
    add(QStringLiteral("▶"), QStringLiteral("Nächster Datensatz"), [this] { gehe(aktuelleZeile() + 1); });
    add(QStringLiteral("▶|"), QStringLiteral("Letzter Datensatz"), [this] { gehe(model_->rowCount() - 1); });
    add(QStringLiteral("+"), QStringLiteral("Datensatz einfügen"), [this] { einfuegen(); });
    add(QStringLiteral("−"), QStringLiteral("Datensatz löschen"), [this] { loeschen(); });
    add(QStringLiteral("✓"), QStringLiteral("Daten speichern"), [this] { speichern(); });
    add(QStringLiteral("✗"), QStringLiteral("Änderungen verwerfen"), [this] { verwerfen(); });
    layout->addStretch();

    // Leaving a changed row posts it, as the grid of a table does.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& aktuell, const QModelIndex& vorher) {
                // Fields beside the grid are handed over first, so the dirty check below sees
                // their text as part of the row being left.
                if (vorher.isValid() && bearbeitungUebernehmen)
                    bearbeitungUebernehmen();
                if (vorher.isValid() && model_->isDirty(vorher))
                    speichern();
                // Emitted even when the post failed, so listeners follow the current row.
                emit zeileGewechselt(aktuell.row());
            });
}

QToolButton* Datensatznavigator::knopf(const QString& text, const QString& hinweis)
{
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hinweis);
    b->setAccessibleName(hinweis);
    b->setMinimumWidth(28);
    return b;
}

bool Datensatznavigator::laden(const QString& tabelle, const QString& sortierfeld)
{
    model_->setTable(LokalerTabellenname(tabelle, model_->database()));
    const int sortierung = model_->fieldIndex(sortierfeld);
    if (sortierung >= 0)
        model_->setSort(sortierung, Qt::AscendingOrder);
    if (model_->select())
        return true;
    return fehlschlag(QStringLiteral("Die Tabelle %1 konnte nicht geöffnet werden.").arg(tabelle));
}

int Datensatznavigator::aktuelleZeile() const
{
    return view_->currentIndex().row();
}

void Datensatznavigator::gehe(int zeile)
{
    if (model_->rowCount() == 0)
        return;
    // With 5 rows, gehe(7) goes to row 4 and gehe(-2) to row 0. The current column is kept, or
    // column 0 when none is current.
    zeile = qBound(0, zeile, model_->rowCount() - 1);
    const int spalte = qMax(0, view_->currentIndex().column());
    view_->setCurrentIndex(model_->index(zeile, spalte));
}

// The refused row is the changed one, which need not be the current one when a row change
// posts it.
int Datensatznavigator::geaenderteZeile() const
{
    for (int zeile = 0; zeile < model_->rowCount(); ++zeile) {
        if (model_->isDirty(model_->index(zeile, 0)))
            return zeile;
    }
    return aktuelleZeile();
}

// What failed, then why in words, with the driver's text behind "Details".
bool Datensatznavigator::fehlschlag(const QString& was)
{
    const Datenbankfehler fehler(model_->lastError());
    const int zeile = geaenderteZeile();
    Feldbenennung benennung;
    // Error field names become column headers, and values are read from the changed row, so the
    // sentence speaks of what the user sees. Fields unknown to the model keep their own name.
    benennung.titel = [this](const QString& feld) {
        const int spalte = model_->fieldIndex(feld);
        return spalte < 0 ? feld : model_->headerData(spalte, Qt::Horizontal).toString();
    };
    benennung.wert = [this, zeile](const QString& feld) { return model_->record(zeile).value(feld).toString(); };
    benennung.eintrag = eintragBenennen;
    const QString satz = fehler.satz(benennung);
    // Holds the sentence when one could be built, otherwise the driver detail.
    letzterFehler_ = satz.isEmpty() ? fehler.detail() : satz;
    QMessageBox box(QMessageBox::Warning, window()->windowTitle(),
                    satz.isEmpty() ? was : was + QStringLiteral("\n") + satz, QMessageBox::Ok, this);
    box.setDetailedText(fehler.detail());
    box.exec();
    return false;
}

bool Datensatznavigator::einfuegen()
{
    // A refused post of the pending row aborts the insert.
    if (!speichern())
        return false;
    const int zeile = model_->rowCount();
    if (!model_->insertRow(zeile))
        return fehlschlag(QStringLiteral("Der Datensatz konnte nicht eingefügt werden."));
    gehe(zeile);
    return true;
}

bool Datensatznavigator::loeschen()
{
    const int zeile = aktuelleZeile();
    if (zeile < 0)
        return false;
    if (bestaetigen
        && QMessageBox::question(this, window()->windowTitle(), QStringLiteral("Datensatz löschen?"),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    // If either step fails, revertAll drops every cached change, including other pending edits,
    // before the message.
    if (!model_->removeRow(zeile) || !model_->submitAll()) {
        model_->revertAll();
        return fehlschlag(QStringLiteral("Der Datensatz konnte nicht gelöscht werden."));
    }
    // After reselecting, gehe lands on the row that followed the deleted one, or on the new last
    // row when the last was deleted.
    model_->select();
    gehe(zeile);
    letzterFehler_.clear();
    return true;
}

// A cell still in its editor belongs to the row that is posted.
void Datensatznavigator::bearbeitungAbschliessen()
{
    QWidget* editor = QApplication::focusWidget();
    // Only an editor open in this view's viewport is committed and closed.
    if (editor && editor->parentWidget() == view_->viewport()) {
        emit view_->itemDelegate()->commitData(editor);
        emit view_->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (bearbeitungUebernehmen)
        bearbeitungUebernehmen();
}

bool Datensatznavigator::speichern()
{
    bearbeitungAbschliessen();
    if (!model_->isDirty())
        return true;
    if (!model_->submitAll())
        return fehlschlag(QStringLiteral("Der Datensatz konnte nicht gespeichert werden."));
    letzterFehler_.clear();
    return true;
}

void Datensatznavigator::verwerfen()
{
    const int zeile = aktuelleZeile();
    // Discards all cached changes, including rows added by einfuegen, then returns to the same row
    // number, clamped to the rows that remain.
    model_->revertAll();
    gehe(zeile);
}
