/*
 * Moves the export dialog's values between the settings object, the registry section and the run's
 * options. laden fills the dialog from the settings and then lets the registry override the
 * switches and the label template. speichern writes both stores, while texteUebernehmen writes
 * only the DATEV texts. inOptionen adds values the dialog does not show.
 */
#include "export/exporteinstellungen.h"

#include "store/einstellungen.h"
#include "store/registry.h"
#include "store/verzeichnisse.h"
#include "store/zahlen.h"

namespace {

// Registry values are trimmed, so a stored " 0" still compares equal to "0".
QString lesen(const char* name, const QString& vorgabe)
{
    return EinstellungLesenVorgabe(kSektionExport, QLatin1String(name), vorgabe).trimmed();
}

QString schalter(bool an)
{
    return an ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

ExportEinstellungen ExportEinstellungen::laden(const QDate& heute)
{
    const Einstellungen& e = einstellungen();
    ExportEinstellungen w;
    // The period defaults to the whole calendar year of heute, for example 1 January to 31
    // December.
    w.von = QDate(heute.year(), 1, 1);
    w.bis = QDate(heute.year(), 12, 31);
    // A stored folder that fails VerzeichnisTest is not shown; the field keeps kVerzeichnisLeer.
    if (!e.DateV_Path.isEmpty() && VerzeichnisTest(e.DateV_Path))
        w.verzeichnis = e.DateV_Path;
    w.dfv = e.DateV_DFV;
    w.datenNr = e.DateV_Datennr;
    w.abrechNr = e.DateV_Abrechnr;
    w.beraterNr = e.DateV_Stnr;
    w.mandantNr = e.DateV_MandantNr;
    w.beraterName = e.DateV_Berater;
    w.filter = e.DateV_Filter;
    w.nurNeue = e.DateV_nurNeue;
    w.mitKonten = e.DateV_mitKonten;
    w.eigeneBeschriftung = e.ExportText_ON;
    w.vorlage = e.ExportText;

    // These registry reads replace the settings' values set just above even when lesen falls back
    // to its default: with no NEUE_BUCHUNG, nurNeue is true whatever DateV_nurNeue holds.
    // NEUE_BUCHUNG is inverted, so "0" means only new bookings.
    w.nurNeue = lesen("NEUE_BUCHUNG", QStringLiteral("0")) == QLatin1String("0");
    // Any value other than "0" switches these on.
    w.mitKonten = lesen("KONTEN_EXP", QStringLiteral("0")) != QLatin1String("0");
    w.eigeneBeschriftung = lesen("KONTEN_BESCH", QStringLiteral("0")) != QLatin1String("0");
    w.vorlage = lesen("KONTEN_TEXT", QString());
    w.obe = lesen("DATEV_OBE", QStringLiteral("0")) != QLatin1String("0");
    // Anything but 700 is the classic layout.
    w.extfVersion = lesen("EXTF_VERSION", QStringLiteral("510")) == QLatin1String("700") ? 700 : 510;
    // Any other account length overrides even a registry DATEV_OBE of "1".
    if (e.Adresskontn != 5) {
        w.obe = false;
        w.obeMoeglich = false;
    }
    return w;
}

void ExportEinstellungen::speichern() const
{
    Einstellungen& e = einstellungen();
    e.DateV_Filter = filter;
    e.DateV_nurNeue = nurNeue;
    e.DateV_mitKonten = mitKonten;
    e.ExportText_ON = eigeneBeschriftung;
    e.ExportText = vorlage;
    // Written inverted to match laden: nurNeue stores "0".
    EinstellungSchreiben(kSektionExport, QStringLiteral("NEUE_BUCHUNG"), nurNeue ? QStringLiteral("0") : QStringLiteral("1"));
    EinstellungSchreiben(kSektionExport, QStringLiteral("KONTEN_EXP"), schalter(mitKonten));
    EinstellungSchreiben(kSektionExport, QStringLiteral("KONTEN_BESCH"), schalter(eigeneBeschriftung));
    // obe and extfVersion go only to the registry, not to the settings object; laden reads them
    // back only from the registry.
    EinstellungSchreiben(kSektionExport, QStringLiteral("DATEV_OBE"), schalter(obe));
    EinstellungSchreiben(kSektionExport, QStringLiteral("KONTEN_TEXT"), vorlage);
    EinstellungSchreiben(kSektionExport, QStringLiteral("EXTF_VERSION"), QString::number(extfVersion));
}

void ExportEinstellungen::texteUebernehmen() const
{
    Einstellungen& e = einstellungen();
    // A folder that failed its test shows as "..."; the stored folder stays for the next try.
    if (!verzeichnis.trimmed().isEmpty() && verzeichnis != kVerzeichnisLeer)
        e.DateV_Path = verzeichnis;
    e.DateV_DFV = dfv;
    e.DateV_Datennr = datenNr;
    e.DateV_Abrechnr = abrechNr;
    e.DateV_Stnr = beraterNr;
    e.DateV_MandantNr = mandantNr;
    e.DateV_Berater = beraterName;
}

ExportOptionen ExportEinstellungen::inOptionen() const
{
    const Einstellungen& e = einstellungen();
    ExportOptionen o;
    o.von = von;
    o.bis = bis;
    o.nurNeue = nurNeue;
    o.filter = filter;
    o.beraterNr = beraterNr;
    o.mandantNr = mandantNr;
    o.mitKonten = mitKonten;
    o.eigeneBeschriftung = eigeneBeschriftung;
    o.vorlage = vorlage;
    o.verzeichnis = verzeichnis;
    o.obe = obe;
    // Any value other than 700 maps to V510.
    o.extfVersion = extfVersion == 700 ? ExtfVersion::V700 : ExtfVersion::V510;
    o.abrechNr = abrechNr;
    o.dfv = dfv;
    o.datenNr = datenNr;
    o.beraterName = beraterName;
    // Cost centres, account length and the active client come from the settings object, not from
    // the dialog's values.
    o.kostenstelle1 = e.DateV_Kostenstelle1;
    o.kostenstelle2 = e.DateV_Kostenstelle2;
    o.adresskontn = e.Adresskontn;
    o.aktivMandant = e.Aktiv_Mandant;
    return o;
}

QString naechsteAbrechnungsnummer(const QString& abrechNr)
{
    // Counted in 64 bits: the stored number may be the largest an int holds.
    return QString::number(qint64(TextZuGanzzahl(abrechNr)) + 1);
}
