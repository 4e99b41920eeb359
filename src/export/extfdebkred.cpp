/*
 * Builds the header row and one data row for debtor and creditor accounts. spalten() returns the
 * fixed column names joined by ';'. zeile() fills an array indexed from 1: first with "" in every
 * column that quotiert() marks, then with the account's values at the columns of the matching
 * names. It then joins the array with ';'. Columns never set stay empty, or "" when quoted, so
 * every row has as many fields as the header.
 */
#include "export/extfdebkred.h"

#include <array>

namespace {

// Columns written in quotes (also when empty), numbered from 1, as in DATEV's sample file.
bool quotiert(int spalte)
{
    // Built once, on first call: each listed inclusive range is set to true, while index 0 and
    // every column outside the ranges stay false. Example: {29, 49} marks columns 29 through 49.
    static const std::array<bool, ExtfDebKred::kFelder + 1> q = [] {
        std::array<bool, ExtfDebKred::kFelder + 1> a{};
        for (const auto& [von, bis] : {std::pair{2, 25}, {29, 49}, {52, 60}, {63, 71}, {74, 82}, {85, 93}, {96, 104}, {107, 107}, {133, 134}, {136, 162}, {165, 173}, {176, 184}, {187, 195}, {198, 206}, {209, 217}, {220, 220}, {222, 231}, {244, 244}, {247, 247}, {249, 249}})
            for (int i = von; i <= bis; ++i)
                a[i] = true;
        return a;
    }();
    // spalte must lie between 0 and kFelder, the last index of the array.
    return q[spalte];
}

bool istBuchstabe(QChar c)
{
    // ASCII letters only: an umlaut or any other non-Latin letter counts as no letter, so a prefix
    // containing one is not split off.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

}  // namespace

namespace ExtfDebKred {

QString spalten()
{
    // Names in column order: the position of a name here is the index zeile() writes, e.g. column
    // 2 is "Name (Adressattyp Unternehmen)", 8 is "Kurzbezeichnung" and 99 is "Kunden-/Lief.-Nr.".
    return QStringLiteral(
        "Konto;Name (Adressattyp Unternehmen);Unternehmensgegenstand;Name (Adressattyp natürl. Person);"
        "Vorname (Adressattyp natürl. Person);Name (Adressattyp keine Angabe);Adressattyp;Kurzbezeichnung;"
        "EU-Land;EU-UStID;Anrede;Titel/Akad. Grad;"
        "Adelstitel;Namensvorsatz;Adressart;Straße;"
        "Postfach;Postleitzahl;Ort;Land;"
        "Versandzusatz;Adresszusatz;Abweichende Anrede;Abw. Zustellbezeichnung 1;"
        "Abw. Zustellbezeichnung 2;Kennz. Korrespondenzadresse;Adresse Gültig von;Adresse Gültig bis;"
        "Telefon;Bemerkung (Telefon);Telefon GL;Bemerkung (Telefon GL);"
        "E-Mail;Bemerkung (E-Mail);Internet;Bemerkung (Internet);"
        "Fax;Bemerkung (Fax);Sonstige;Bemerkung (Sonstige);"
        "Bankleitzahl 1;Bankbezeichnung 1;Bank-Kontonummer 1;Länderkennzeichen 1;"
        "IBAN-Nr. 1;Leerfeld;SWIFT-Code 1;Abw. Kontoinhaber 1;"
        "Kennz. Hauptbankverb. 1;Bankverb 1 Gültig von;Bankverb 1 Gültig bis;Bankleitzahl 2;"
        "Bankbezeichnung 2;Bank-Kontonummer 2;Länderkennzeichen 2;IBAN-Nr. 2;"
        "Leerfeld;SWIFT-Code 2;Abw. Kontoinhaber 2;Kennz. Hauptbankverb. 2;"
        "Bankverb 2 Gültig von;Bankverb 2 Gültig bis;Bankleitzahl 3;Bankbezeichnung 3;"
        "Bank-Kontonummer 3;Länderkennzeichen 3;IBAN-Nr. 3;Leerfeld;"
        "SWIFT-Code 3;Abw. Kontoinhaber 3;Kennz. Hauptbankverb. 3;Bankverb 3 Gültig von;"
        "Bankverb 3 Gültig bis;Bankleitzahl 4;Bankbezeichnung 4;Bank-Kontonummer 4;"
        "Länderkennzeichen 4;IBAN-Nr. 4;Leerfeld;SWIFT-Code 4;"
        "Abw. Kontoinhaber 4;Kennz. Hauptbankverb. 4;Bankverb 4 Gültig von;Bankverb 4 Gültig bis;"
        "Bankleitzahl 5;Bankbezeichnung 5;Bank-Kontonummer 5;Länderkennzeichen 5;"
        "IBAN-Nr. 5;Leerfeld;SWIFT-Code 5;Abw. Kontoinhaber 5;"
        "Kennz. Hauptbankverb. 5;Bankverb 5 Gültig von;Bankverb 5 Gültig bis;Leerfeld;"
        "Briefanrede;Grußformel;Kunden-/Lief.-Nr.;Steuernummer;"
        "Sprache;Ansprechpartner;Vertreter;Sachbearbeiter;"
        "Diverse-Konto;Ausgabeziel;Währungssteuerung;Kreditlimit (Debitor);"
        "Zahlungsbedingung;Fälligkeit in Tagen (Debitor);Skonto in Prozent (Debitor);Kreditoren-Ziel 1 Tg.;"
        "Kreditoren-Skonto 1 %;Kreditoren-Ziel 2 Tg.;Kreditoren-Skonto 2 %;Kreditoren-Ziel 3 Brutto Tg.;"
        "Kreditoren-Ziel 4 Tg.;Kreditoren-Skonto 4 %;Kreditoren-Ziel 5 Tg.;Kreditoren-Skonto 5 %;"
        "Mahnung;Kontoauszug;Mahntext 1;Mahntext 2;"
        "Mahntext 3;Kontoauszugstext;Mahnlimit Betrag;Mahnlimit %;"
        "Zinsberechnung;Mahnzinssatz 1;Mahnzinssatz 2;Mahnzinssatz 3;"
        "Lastschrift;Leerfeld;Mandantenbank;Zahlungsträger;"
        "Indiv. Feld 1;Indiv. Feld 2;Indiv. Feld 3;Indiv. Feld 4;"
        "Indiv. Feld 5;Indiv. Feld 6;Indiv. Feld 7;Indiv. Feld 8;"
        "Indiv. Feld 9;Indiv. Feld 10;Indiv. Feld 11;Indiv. Feld 12;"
        "Indiv. Feld 13;Indiv. Feld 14;Indiv. Feld 15;Abweichende Anrede (Rechnungsadresse);"
        "Adressart (Rechnungsadresse);Straße (Rechnungsadresse);Postfach (Rechnungsadresse);Postleitzahl (Rechnungsadresse);"
        "Ort (Rechnungsadresse);Land (Rechnungsadresse);Versandzusatz (Rechnungsadresse);Adresszusatz (Rechnungsadresse);"
        "Abw. Zustellbezeichnung 1 (Rechnungsadresse);Abw. Zustellbezeichnung 2 (Rechnungsadresse);Adresse Gültig von (Rechnungsadresse);Adresse Gültig bis (Rechnungsadresse);"
        "Bankleitzahl 6;Bankbezeichnung 6;Bank-Kontonummer 6;Länderkennzeichen 6;"
        "IBAN-Nr. 6;Leerfeld;SWIFT-Code 6;Abw. Kontoinhaber 6;"
        "Kennz. Hauptbankverb. 6;Bankverb 6 Gültig von;Bankverb 6 Gültig bis;Bankleitzahl 7;"
        "Bankbezeichnung 7;Bank-Kontonummer 7;Länderkennzeichen 7;IBAN-Nr. 7;"
        "Leerfeld;SWIFT-Code 7;Abw. Kontoinhaber 7;Kennz. Hauptbankverb. 7;"
        "Bankverb 7 Gültig von;Bankverb 7 Gültig bis;Bankleitzahl 8;Bankbezeichnung 8;"
        "Bank-Kontonummer 8;Länderkennzeichen 8;IBAN-Nr. 8;Leerfeld;"
        "SWIFT-Code 8;Abw. Kontoinhaber 8;Kennz. Hauptbankverb. 8;Bankverb 8 Gültig von;"
        "Bankverb 8 Gültig bis;Bankleitzahl 9;Bankbezeichnung 9;Bank-Kontonummer 9;"
        "Länderkennzeichen 9;IBAN-Nr. 9;Leerfeld;SWIFT-Code 9;"
        "Abw. Kontoinhaber 9;Kennz. Hauptbankverb. 9;Bankverb 9 Gültig von;Bankverb 9 Gültig bis;"
        "Bankleitzahl 10;Bankbezeichnung 10;Bank-Kontonummer 10;Länderkennzeichen 10;"
        "IBAN-Nr. 10;Leerfeld;SWIFT-Code 10;Abw. Kontoinhaber 10;"
        "Kennz. Hauptbankverb. 10;Bankverb 10 Gültig von;Bankverb 10 Gültig bis;Nummer Fremdsystem;"
        "Insolvent;SEPA-Mandatsreferenz 1;SEPA-Mandatsreferenz 2;SEPA-Mandatsreferenz 3;"
        "SEPA-Mandatsreferenz 4;SEPA-Mandatsreferenz 5;SEPA-Mandatsreferenz 6;SEPA-Mandatsreferenz 7;"
        "SEPA-Mandatsreferenz 8;SEPA-Mandatsreferenz 9;SEPA-Mandatsreferenz 10;Verknüpftes OPOS-Konto;"
        "Mahnsperre bis;Lastschriftsperre bis;Zahlungssperre bis;Gebührenberechnung;"
        "Mahngebühr 1;Mahngebühr 2;Mahngebühr 3;Pauschalenberechnung;"
        "Verzugspauschale 1;Verzugspauschale 2;Verzugspauschale 3;Alternativer Suchname;"
        "Status;Anschrift manuell geändert (Korrespondenzadresse);Anschrift individuell (Korrespondenzadresse);Anschrift manuell geändert (Rechnungsadresse);"
        "Anschrift individuell (Rechnungsadresse);Fristberechnung bei Debitor;Mahnfrist 1;Mahnfrist 2;"
        "Mahnfrist 3;Letzte Frist"
    );
}

QString zeile(const ExtfPersonenkonto& p)
{
    using ExtfFormat::feldText;
    using ExtfFormat::quotiertGekuerzt;
    std::array<QString, kFelder + 1> f;
    // Quoted columns get "" up front, so a quoted column that is never set is still written as an
    // empty quoted field; index 0 stays unused.
    for (int i = 1; i <= kFelder; ++i)
        if (quotiert(i))
            f[i] = QStringLiteral("\"\"");
    // The account number is written unquoted, since column 1 lies outside quotiert's ranges.
    f[1] = QString::number(p.konto);
    const QString firma = feldText(p.firma).trimmed();
    const QString name = feldText(p.name).trimmed();
    const QString kurz = feldText(p.suchbegriff).trimmed();
    // The company branch writes Adressattyp "2", puts the company in column 2 and the second name
    // line in column 22 ("Adresszusatz"), with limits of 50 and 36.
    if (!firma.isEmpty()) {
        // A company: its name, the second name line as addition (e.g. the contact person).
        f[2] = quotiertGekuerzt(firma, 50);
        f[7] = QStringLiteral("\"2\"");
        f[22] = quotiertGekuerzt(name, 36);
    } else {
        // Whether the name is a person's is not known: "keine Angabe".
        f[6] = quotiertGekuerzt(name.isEmpty() ? kurz : name, 50);
        f[7] = QStringLiteral("\"0\"");
    }
    // Kurzbezeichnung takes the search term, else the company, else the name, with a limit of 15.
    f[8] = quotiertGekuerzt(kurz.isEmpty() ? (firma.isEmpty() ? name : firma) : kurz, 15);
    // The VAT id splits into its country prefix and the number (DATEV's sample: "DE";"133546770").
    const QString ustId = feldText(p.ustId).remove(QLatin1Char(' '));
    // Example: "de 133546770" loses its space, then column 9 gets "DE" and column 10 "133546770".
    // An id of only two characters, or one not starting with two ASCII letters, leaves both
    // columns at "".
    if (ustId.size() > 2 && istBuchstabe(ustId.at(0)) && istBuchstabe(ustId.at(1))) {
        f[9] = quotiertGekuerzt(ustId.left(2).toUpper(), 2);
        f[10] = quotiertGekuerzt(ustId.mid(2), 13);
    }
    // Street, postcode and city are trimmed but, unlike the name fields, not passed through
    // feldText.
    f[16] = quotiertGekuerzt(p.strasse.trimmed(), 36);
    f[18] = quotiertGekuerzt(p.plz.trimmed(), 10);
    f[19] = quotiertGekuerzt(p.ort.trimmed(), 30);
    const QString land = p.land.trimmed().toUpper();
    // Only a two-letter code goes to column 20, upper-cased first: "de" becomes "DE", while "DEU"
    // is left out and the column stays "".
    if (land.size() == 2 && istBuchstabe(land.at(0)) && istBuchstabe(land.at(1)))
        f[20] = quotiertGekuerzt(land, 2);
    // Column 99 is "Kunden-/Lief.-Nr." in spalten().
    f[99] = quotiertGekuerzt(p.nummer.trimmed(), 15);
    QString z;
    // Only a capacity hint; the row grows beyond it when the fields are longer.
    z.reserve(700);
    // Separators go between fields only, so the row has kFelder fields and kFelder minus one
    // semicolons, with none at the end.
    for (int i = 1; i <= kFelder; ++i) {
        if (i > 1)
            z += QLatin1Char(';');
        z += f[i];
    }
    return z;
}

}  // namespace ExtfDebKred
