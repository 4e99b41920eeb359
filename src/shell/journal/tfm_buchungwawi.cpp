/*
 * Clears transfer marks in the merchandise tables through TQemTable, so a document and its
 * payments, or a cash-book entry, count as not yet transferred. Each table is wrapped in
 * TvkTabelle, which opens it on construction and closes it when the scope ends. Table errors are
 * not caught here.
 */
#include "shell/journal/tfm_buchungwawi.h"

#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemtable.h"
#include "import/kassenbucheinstellungen.h"
#include "import/kassenbuchregeln.h"

namespace {

// Opens the table closed, as range opening does, and closes it on every way out.
class TvkTabelle {
public:
    TvkTabelle(TQemConnection& connection, const QString& name, const QString& index = {})
    {
        table_.SetConnection(&connection);
        table_.SetTableName(name);
        table_.SetIndexName(index);
        // Range opening must be chosen before Open().
        table_.QemOpenByRange = true;
        table_.Open();
    }
    ~TvkTabelle()
    {
        // Errors on close are swallowed, because a throw from a destructor during unwinding would
        // end the program.
        try {
            table_.Close();
        } catch (...) {
        }
    }
    TQemTable* operator->() { return &table_; }

private:
    TQemTable table_;
};

}  // namespace

bool TFM_BuchungWaWi::BelegZuruecknehmen(int auftrag)
{
    {
        // The inner scope closes Auftrag.DB before Zahlung.DB is opened.
        TvkTabelle beleg(connection_, QStringLiteral("Auftrag.DB"));
        // A missing document returns false with its payments untouched.
        if (!beleg->FindKey({auftrag}))
            return false;
        beleg->Edit();
        beleg->FieldByName(QStringLiteral("FibuBuchung1"))->Clear();
        beleg->FieldByName(QStringLiteral("Fibu_Verbindlichkeit"))->SetAsBoolean(false);
        beleg->FieldByName(QStringLiteral("Fibu_Forderung"))->SetAsBoolean(false);
        beleg->Post();
    }
    TvkTabelle zahlungen(connection_, QStringLiteral("Zahlung.DB"), QStringLiteral("Vorgang"));
    // The range on index Vorgang limits the walk to this document's payments.
    zahlungen->SetRange({auftrag}, {auftrag});
    for (zahlungen->First(); !zahlungen->Eof(); zahlungen->Next()) {
        zahlungen->Edit();
        zahlungen->FieldByName(QStringLiteral("Fibu"))->SetAsBoolean(false);
        zahlungen->Post();
    }
    // True even when the document has no payments.
    return true;
}

bool TFM_BuchungWaWi::KassenbuchZuruecknehmen(int eintrag)
{
    // The table the cash-book import wrote the entry's mark into, in the section it used.
    const QString name = fibuimport::kassenbuchTabellenname(fibuimport::KassenbuchEinstellungen::laden().tabelle);
    // An unknown table setting counts as a missing entry, so the caller keeps the other bookings.
    if (name.isEmpty())
        return false;
    TvkTabelle kassenbuch(connection_, name);
    if (!kassenbuch->FindKey({eintrag}))
        return false;
    kassenbuch->Edit();
    kassenbuch->FieldByName(QStringLiteral("Fibu"))->SetAsBoolean(false);
    kassenbuch->Post();
    return true;
}
