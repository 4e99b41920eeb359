/*
 * Builds the export log dialog: the constructor lays out a read-only table with single-row
 * selection and a button box, then fuellen loads the entries from the journal and writes one row
 * per entry. The loaded entries stay in eintraege_, so a table row maps back to its exportNr.
 * buchungenZeigen is reached by the button or a double click. It fetches that export's bookings
 * into gewaehlt_ and accepts the dialog.
 */
#include "shell/export/tfm_exportprotokoll.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFM_Exportprotokoll::TFM_Exportprotokoll(QWidget* parent, const QSqlDatabase& journal)
    : QDialog(parent), journal_(journal)
{
    setWindowTitle(QStringLiteral("Exportprotokoll"));
    Tabelle = new QTableWidget(this);
    Tabelle->setColumnCount(7);
    Tabelle->setHorizontalHeaderLabels({QStringLiteral("Zeit"), QStringLiteral("Format"), QStringLiteral("Zeitraum"),
                                        QStringLiteral("Buchungen"), QStringLiteral("Summe"), QStringLiteral("Dateien"),
                                        QStringLiteral("Archiv")});
    Tabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    Tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabelle->horizontalHeader()->setStretchLastSection(true);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, this);
    BuchungenBtn = knoepfe->addButton(QStringLiteral("&Buchungen zeigen"), QDialogButtonBox::ActionRole);
    BuchungenBtn->setToolTip(QStringLiteral("zeigt die Buchungen des gewählten Exports im Journal"));
    connect(BuchungenBtn, &QPushButton::clicked, this, &TFM_Exportprotokoll::buchungenZeigen);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Tabelle, &QTableWidget::cellDoubleClicked, this, &TFM_Exportprotokoll::buchungenZeigen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabelle);
    layout->addWidget(knoepfe);
    resize(900, 400);
    fuellen();
}

void TFM_Exportprotokoll::fuellen()
{
    // A failed query is reported, and the table is then built from what eintraege_ already held,
    // which is empty when the constructor calls this.
    try {
        eintraege_ = ExportProtokoll::liste(journal_);
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    const QLocale de(QLocale::German, QLocale::Germany);
    Tabelle->setRowCount(static_cast<int>(eintraege_.size()));
    for (int r = 0; r < eintraege_.size(); ++r) {
        const ExportProtokollEintrag& e = eintraege_.at(r);
        // Seven cells in header order. The period is von and bis joined by a dash, and the sum
        // uses the German locale, so 1234.5 shows as 1.234,50.
        const QStringList zellen{e.zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), e.format,
                                 e.von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ")
                                     + e.bis.toString(QStringLiteral("dd.MM.yyyy")),
                                 QString::number(e.buchungen), de.toString(e.summe, 'f', 2),
                                 e.dateien.join(QStringLiteral(", ")), e.archiv};
        for (int c = 0; c < zellen.size(); ++c) {
            auto* item = new QTableWidgetItem(zellen.at(c));
            // Columns 3 and 4 hold the booking count and the sum, right-aligned as numbers.
            if (c == 3 || c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Tabelle->setItem(r, c, item);
        }
    }
    Tabelle->resizeColumnsToContents();
    if (!eintraege_.isEmpty())
        Tabelle->selectRow(0);
    BuchungenBtn->setEnabled(!eintraege_.isEmpty());
}

void TFM_Exportprotokoll::buchungenZeigen()
{
    // currentRow is -1 when no row is current, so this guard also covers an empty table.
    const int r = Tabelle->currentRow();
    if (r < 0 || r >= eintraege_.size())
        return;
    // On a failed lookup the dialog stays open and gewaehlt_ keeps its earlier value.
    try {
        gewaehlt_ = ExportProtokoll::buchungen(journal_, eintraege_.at(r).exportNr);
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    accept();
}
