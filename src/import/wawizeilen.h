#pragma once
// The rows of the merchandise-management tables as the import reads them: documents, positions,
// addresses, articles and product groups, each read once by position (ZeilenLeser) into plain
// values that the posting rules work on. Each plan lists the fields the rules read; fields the
// rules test by name first are std::optional (nullopt: the table lacks the field).
//
// Amounts stay floating point as the merchandise tables hold them: the rules compute with the
// unrounded values (price times quantity times factors) and round as the booking rules say.

#include "import/zeilenleser.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace fibuimport {

// A document of Auftrag.DB.
struct BelegZeile {
    // selection and keys
    int auftrag = 0;
    int mandant = 0;
    int art = 0;       // raw kind
    int adresse1 = 0;
    // decision table
    bool storniert = false;
    bool gedruckt = false;
    bool abgeschlossen = false;
    bool fibuForderung = false;
    bool fibuVerbindlichkeit = false;
    double bezahlt = 0;
    double bezahlungDirekt = 0;
    QDateTime vorgangsdatum;  // as stored, date and time
    QDateTime buchdatum;
    // posting of invoices and credit notes
    QString vorgangsnummer;
    int steuer = 0;           // tax kind
    QString lLand;
    double gRabatt = 0;
    double porto = 0;
    double eilzuschlag = 0;
    double verpackung = 0;
    double versicherung = 0;
    double betrag = 0;
    QString lieferanschrift;
    qint64 fibuBuchung1 = 0;
    std::optional<QDate> ustDatum;
    std::optional<int> versandMwSt;
    std::optional<double> mindermengenzuschlag;
    std::optional<QDate> valutaDatum;
    std::optional<int> tage1;
    std::optional<int> tage2;
    std::optional<int> tage3;
    // settlement
    int zahlungsart = 0;
    int konto = 0;
    double offen = 0;
    qint64 fibuBuchung2 = 0;
    std::optional<double> skonto;
    std::optional<double> minderung;
    // fields of the own booking text
    Zusatzfelder zusatz;
    QString lesefehler;  // a value that did not fit (see zeilenleser.h)
};
Spaltenplan<BelegZeile> belegPlan();

// A position of Positionen.DB.
struct PositionsZeile {
    int auftrag = 0;
    int art = 0;
    QVariant artikel;           // the article id as stored (messages)
    QString artikelSchluessel;  // the same as key text (see schluessel())
    int sonderUst = 0;
    double preis = 0;
    double anzahl = 0;
    double preiseinheit = 0;
    double rabatt = 0;
    double rabatt2 = 0;
    double rabatt3 = 0;
    std::optional<double> rabattG;
    std::optional<double> aufschlag;
    std::optional<double> rabattEK;
    // Frei1 to Frei3: read only when the client multiplies quantities by them.
    QString frei[3];
    QString lesefehler;  // a value that did not fit (see zeilenleser.h)
};
// The free fields are planned for the switches Frei1Multi to Frei3Multi that are on.
Spaltenplan<PositionsZeile> positionsPlan(const bool freiMulti[3]);

// An address of Adressen.DB.
struct AdressZeile {
    int adresse = 0;
    QString nummer;
    QString land;
    qint64 fibuKontonummer = 0;
    Zusatzfelder zusatz;
    QString lesefehler;  // a value that did not fit (see zeilenleser.h)
};
Spaltenplan<AdressZeile> adressPlan();

// An article of Artikel.DB; `id` is its first field as key text.
struct ArtikelZeile {
    QString id;
    int verkaufskonto = 0;
    int egFibuKonto = 0;
    int verkaufsonderkonto = 0;
    int einkaufskonto = 0;
    QString warengruppe;       // key text (see schluessel())
    int umsatzsteuer = 0;
    QString umsatzsteuerText;  // as stored (messages)
    QString artikelnummer;
    QString bezeichnung;
    QString artText;           // the article's Art as stored (messages)
    QString lesefehler;  // a value that did not fit (see zeilenleser.h)
};
// idFeld: the article table's first field.
Spaltenplan<ArtikelZeile> artikelPlan(const QString& idFeld);

// A product group of Warengruppe.DB; konto[0] is Konto1.
struct WarengruppenZeile {
    QString nummer;
    int konto[4] = {0, 0, 0, 0};
    QString lesefehler;  // a value that did not fit (see zeilenleser.h)
};
// nummerFeld: the product-group table's first field.
Spaltenplan<WarengruppenZeile> warengruppenPlan(const QString& nummerFeld);

}  // namespace fibuimport
