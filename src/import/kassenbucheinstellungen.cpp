/*
 * Reads and writes the cash-book settings as registry strings in the section given by abschnitt(),
 * converting dates to and from dd.MM.yyyy text. laden() fills a KassenbuchEinstellungen from four
 * keys, trimming the text and parsing the dates; speichern() writes all four back, with an invalid
 * date written as an empty string.
 */
#include "import/kassenbucheinstellungen.h"

#include "store/einstellungen.h"
#include "store/registry.h"
#include "store/zahlen.h"

namespace fibuimport {

namespace {
const QString kTabelle = QStringLiteral("Kassenbuch_Imp");
const QString kKonto = QStringLiteral("Kassenbuch_Konto");
const QString kVon = QStringLiteral("Kassenbuch_von");
const QString kBis = QStringLiteral("Kassenbuch_bis");
}  // namespace

QDate datumAusEinstellung(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) {
            // Any parsed year before 1950 moves forward a century. For example, 1924 from dd.MM.yy
            // becomes 2024, and a four-digit 1930 becomes 2030.
            if (d.year() < 1950)
                d = d.addYears(100);  // two-digit years are of this century
            return d;
        }
    }
    // An invalid date for empty or unparseable text, which bisOderHeute() replaces with today.
    return {};
}

QString datumFuerEinstellung(const QDate& datum)
{
    return datum.toString(QStringLiteral("dd.MM.yyyy"));
}

QString KassenbuchEinstellungen::abschnitt()
{
    const QString konfiguration = einstellungen().RegistryKonfiguration.trimmed();
    return konfiguration.isEmpty() ? QStringLiteral("Verzeichnis") : QStringLiteral("Verzeichnis\\") + konfiguration;
}

KassenbuchEinstellungen KassenbuchEinstellungen::laden()
{
    const QString s = abschnitt();
    KassenbuchEinstellungen e;
    e.tabelle = EinstellungLesen(s, kTabelle).trimmed();
    // e.konto still holds its initial "0" here.
    e.konto = EinstellungLesenVorgabe(s, kKonto, e.konto).trimmed();
    e.von = datumAusEinstellung(EinstellungLesen(s, kVon));
    e.bis = datumAusEinstellung(EinstellungLesen(s, kBis));
    return e;
}

void KassenbuchEinstellungen::speichern() const
{
    const QString s = abschnitt();
    EinstellungSchreiben(s, kTabelle, tabelle);
    EinstellungSchreiben(s, kKonto, konto);
    EinstellungSchreiben(s, kVon, datumFuerEinstellung(von));
    EinstellungSchreiben(s, kBis, datumFuerEinstellung(bis));
}

int KassenbuchEinstellungen::kasse() const
{
    return TextZuGanzzahl(konto);
}

QDate KassenbuchEinstellungen::bisOderHeute() const
{
    return bis.isValid() ? bis : QDate::currentDate();
}

}  // namespace fibuimport
