/*
 * Lets the user pick a merchandise-management product and a client (Mandant), and connects to that
 * product's database. The chosen product index picks a registry key, possibly extended by the
 * first start parameter. Under that key, ProgrammChange reads the connection string, connects
 * (offering the editor callback once on failure), fills the client list and selects a client.
 * MandantChange then loads that client's settings through Mandant_CFG_Load. The ansicht_ state
 * (program index, client names, client index, visibility) is what the form shows. tag_ set to -99
 * after a failed connection stops mandantenLaden from opening the client table.
 */
#include "dataaccess/wawiauswahl.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "dataaccess/qemdriversettings.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemdataset.h"
#include "dataaccess/tqemfield.h"
#include "store/einstellungen.h"
#include "store/feedback.h"
#include "store/registry.h"
#include "store/verzeichnisse.h"
#include "store/zahlen.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

namespace {

// Pairs a product's display name with the registry key its settings live under; several products
// share one key.
struct Produkt {
    const char* name;
    const char* schluessel;
};

const Produkt produkte[] = {
    {"Qem-Tillo SQL", "Software\\Qem-Software\\Taloxa"},
    {"Qem-Rundel SQL", "Software\\Qem-Software\\Rundel"},
    {"Qem-Pellix SQL", "Software\\Qem-Software\\Qem-Pellix"},
    {"Qem-Stavro SQL", "Software\\Qem-Software\\Qem-Torvik"},
    {"Qem-Halden SQL", "Software\\Qem-Software\\Qem-Torvik"},
    {"Sonstige Qem-WAWI SQL", "Software\\Qem-Software\\Qem-Torvik"},
};
constexpr int produktAnzahl = int(std::size(produkte));

}  // namespace

WaWiAuswahl::WaWiAuswahl(TQemConnection& verbindung, TQemDataSet& tblMandant, Feedback& feedback)
    : verbindung_(verbindung), tblMandant_(tblMandant), feedback_(feedback)
{
}

QStringList WaWiAuswahl::produktNamen()
{
    QStringList namen;
    for (const Produkt& p : produkte)
        namen.append(QString::fromUtf8(p.name));
    return namen;
}

// An index outside the table, such as -1 from formShow, falls back to the last entry.
QString WaWiAuswahl::produktSchluessel(int programm)
{
    const int i = programm >= 0 && programm < produktAnzahl ? programm : produktAnzahl - 1;
    return QString::fromUtf8(produkte[i].schluessel);
}

// A first parameter starting with '-' is taken as an option, not a subkey, and is left out. The
// trimmed text is only tested; the appended part is the parameter as given.
QString WaWiAuswahl::registrySchluessel(int programm, const QStringList& parameter)
{
    QString schluessel = produktSchluessel(programm);
    if (!parameter.isEmpty() && !parameter.first().trimmed().startsWith(QLatin1Char('-')))
        schluessel += QLatin1Char('\\') + parameter.first();
    return schluessel;
}

// Takes the first non-blank of Firma1, Firma2, Firma3 and Name; missing fields are skipped, and an
// empty string results when all are blank.
QString WaWiAuswahl::anzeigeName(const TQemDataSet& zeile)
{
    for (const char* feld : {"Firma1", "Firma2", "Firma3", "Name"}) {
        const TQemField* f = zeile.FindField(QString::fromLatin1(feld));
        const QString text = f ? f->AsString().trimmed() : QString();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// With an empty argument, the string comes from the settings section Verzeichnis, entry
// SQLVerbindung.
QString WaWiAuswahl::LadenSQL_Connect(const QString& s)
{
    QString verbindung = !s.isEmpty()
                             ? s
                             : EinstellungLesenVorgabe(QStringLiteral("Verzeichnis"),
                                                       QStringLiteral("SQLVerbindung"), QString());
    // Strings encoded by the merchandise-management product are not decoded here: they count
    // as no connection string, and the user enters one in the connection dialog.
    if (verbindung.startsWith(QLatin1String("#:")))
        verbindung.clear();
    return verbindung.trimmed();
}

bool WaWiAuswahl::verbinden(const QString& verbindung)
{
    // The string is cleared before the new one is set, so the connection starts from an empty
    // string even when the text is unchanged.
    verbindung_.Close();
    verbindung_.SetConnectionString(QString());
    verbindung_.SetConnectionString(verbindung);
    verbindung_.Open();
    return verbindung_.Connected();
}

// art 1 selects the client stored in Aktiv_Mandant; any other value selects the one stored under
// Mandant/Aktiv in the settings.
WaWiAuswahl::Ergebnis WaWiAuswahl::ProgrammChange(int art, int programm)
{
    einstellungen().Qem_Programm = programm;
    schluessel_ = registrySchluessel(programm, parameter_);
    RegistryWechsel wechsel(schluessel_);
    const QString verbindung = LadenSQL_Connect();
    if (verbindung.isEmpty()) {
        feedback_.message(QStringLiteral("Es wurde keine Warenwirtschaft gefunden:\rRegpath: ") + schluessel_,
                          MessageKind::Warning);
        ansicht_.mandantenSichtbar = false;
        return Ergebnis::KeineWarenwirtschaft;
    }
    VerzeichnisAnlegen(einstellungen().TempPfad + QStringLiteral("torv/"));

    bool offen = false;
    QString grund;  // the last failure, so the message says what to mend
    // Only a raised error offers the editor; a connection that opens without error but reports not
    // connected ends with the plain message, as grund stays empty.
    try {
        offen = verbinden(verbindung);
    } catch (const std::exception& e) {
        grund = fehlerText(e);
        QString neu = verbindung;
        if (editor_ && editor_(neu, fehlerText(e))) {
            try {
                offen = verbinden(neu);
                // Kept for the next start: a machine without the product has no other way to
                // set it.
                if (offen)
                    EinstellungSchreiben(QStringLiteral("Verzeichnis"), QStringLiteral("SQLVerbindung"), neu);
            } catch (const std::exception& e2) {
                grund = fehlerText(e2);
                offen = false;
            }
        }
    }
    if (!offen) {
        feedback_.message(grund.isEmpty() ? QStringLiteral("Keine Verbindung zur Warenwirtschaft!")
                                          : QStringLiteral("Keine Verbindung zur Warenwirtschaft!\r") + grund,
                          MessageKind::Error);
        tag_ = -99;
        return Ergebnis::Beenden;
    }

    try {
        mandantenLaden();
        if (art == 1) {
            MandantChange(-1, einstellungen().Aktiv_Mandant);
        } else {
            MandantChange(-1, TextZuGanzzahl(EinstellungLesen(QStringLiteral("Mandant"),
                                                              QStringLiteral("Aktiv"))));
        }
        // RecNo is 1-based, so the third row gives list index 2; -1 marks no client found.
        ansicht_.mandantIndex = mandantGefunden_ ? tblMandant_.RecNo() - 1 : -1;
    } catch (const std::exception&) {
        // The password of the connection string never appears in a message.
        feedback_.message(QStringLiteral("Mandantendatenbank könnte nicht geöffnet werden!\rDatenverzeichnis: ")
                              + maskPassword(verbindung_.ConnectionString()) + QStringLiteral("\r")
                              + QStringLiteral("Tempverzeichnis:  ")
                              + QDir::toNativeSeparators(einstellungen().TempPfad + QStringLiteral("torv/"))
                              + QStringLiteral("\r") + QStringLiteral("Regpath: ") + schluessel_,
                          MessageKind::Error);
        return Ergebnis::Beenden;
    }
    return Ergebnis::Verbunden;
}

void WaWiAuswahl::mandantenLaden()
{
    ansicht_.mandanten.clear();
    // After a failed connection the list stays empty, yet it is still marked visible.
    if (tag_ != -99) {
        tblMandant_.Close();
        tblMandant_.Open();
        for (tblMandant_.First(); !tblMandant_.Eof(); tblMandant_.Next())
            ansicht_.mandanten.append(anzeigeName(tblMandant_));
    }
    ansicht_.mandantenSichtbar = true;
}

// With id >= 0 the walk moves id-1 rows from the first, so id 1 is the first row and mandant is
// ignored; otherwise the rows are searched for a first field equal to mandant.
void WaWiAuswahl::MandantChange(int id, int mandant)
{
    tblMandant_.First();
    mandantGefunden_ = false;
    if (id >= 0) {
        tblMandant_.MoveBy(id - 1);
        if (!tblMandant_.Eof() && tblMandant_.FieldCount() > 0) {
            einstellungen().Aktiv_Mandant = tblMandant_.Fields(0)->AsInteger();
            mandantGefunden_ = true;
        }
    } else {
        for (; !tblMandant_.Eof(); tblMandant_.Next()) {
            if (tblMandant_.Fields(0)->AsInteger() == mandant) {
                einstellungen().Aktiv_Mandant = mandant;
                mandantGefunden_ = true;
                break;
            }
        }
    }
    // An unknown client keeps Aktiv_Mandant; the settings of the row the walk ended on belong
    // to another client and are not loaded for it.
    if (mandantGefunden_)
        Mandant_CFG_Load();
}

// Re-reads the client table, finds the current client again by its first field, and loads the
// settings text from Zusatz2. There are up to nine tries, with a pause of pauseMs_ and event
// processing between failed tries but not after the last. If every try fails, the settings are
// read by ManIniLesen instead and false is returned.
bool WaWiAuswahl::Mandant_CFG_Load()
{
    if (!tblMandant_.Active())
        return false;
    constexpr int versuche = 9;
    for (int versuch = 1; versuch <= versuche; ++versuch) {
        try {
            const QString feld = tblMandant_.Fields(0)->FieldName();
            const QVariant schluessel = tblMandant_.Fields(0)->Value();
            // The key is taken before the re-read, because Requery can leave the cursor on another
            // row.
            tblMandant_.Requery();
            if (!tblMandant_.Locate(feld, schluessel))
                throw EQemDatabaseError(QStringLiteral("Mandant nicht gefunden: ") + schluessel.toString());
            MandantEinstellungenLaden(tblMandant_.FieldByName(QStringLiteral("Zusatz2"))->AsString(), &feedback_);
            return true;
        } catch (const std::exception&) {
            if (versuch < versuche) {
                QCoreApplication::processEvents();
                QThread::msleep(static_cast<unsigned long>(pauseMs_));
            }
        }
    }
    ManIniLesen(&feedback_);
    return false;
}

// An out-of-range stored program becomes -1, which ProgrammChange maps to the last product.
WaWiAuswahl::Ergebnis WaWiAuswahl::formShow()
{
    const int programm = einstellungen().Qem_Programm;
    ansicht_.programmIndex = programm >= 0 && programm < produktAnzahl ? programm : -1;
    const Ergebnis e = ProgrammChange(1, ansicht_.programmIndex);
    if (e == Ergebnis::Verbunden) {
        // Replaces the index set by ProgrammChange with one from Aktiv_Mandant: with five clients,
        // Aktiv_Mandant 3 gives index 2, and 0 or 6 gives -1.
        const int index = einstellungen().Aktiv_Mandant - 1;
        ansicht_.mandantIndex = index >= 0 && index < ansicht_.mandanten.size() ? index : -1;
    }
    return e;
}

WaWiAuswahl::Ergebnis WaWiAuswahl::programmGewaehlt(int index)
{
    ansicht_.programmIndex = index;
    return ProgrammChange(0, index);
}

// List index 0 becomes id 1, the first row; 255 is not used on this path.
void WaWiAuswahl::mandantGewaehlt(int index)
{
    MandantChange(index + 1, 255);
    ansicht_.mandantIndex = index;
}
