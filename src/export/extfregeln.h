#pragma once
// The field rules of a DATEV booking batch per header version, and the check of the selected
// bookings against them before an export writes or marks anything.
//
// The table (grenzen) gives the lengths the writer cuts to and the check compares with; the
// check (ExtfPruefung) takes the header once and each booking with its current order, as the
// writer would see it (ExtfFormat::werte), and collects what DATEV would reject and the writer
// cannot repair without changing the booking's meaning: an amount of more than ten integer
// digits, an account with a sign or letters, account 0, an account longer than the header's
// account length allows, a Belegdatum outside the batch's period or fiscal year, a voucher
// number or cost centre too long for its field, a cost centre with characters DATEV does not
// admit, a VAT id longer than its field. Texts that are merely long (Buchungstext, order data)
// are cut by the writer, as the format describes.
// Messages are German; each names the booking (Buchungsnummer, BuchNr), field, value and rule.

#include "export/extfformat.h"

#include <QList>
#include <QString>

// Lengths of the booking batch's fields in one header version (characters without quotes).
struct ExtfGrenzen {
    int belegfeld1;       // 11 Belegfeld 1
    int belegfeld2;       // 12 Belegfeld 2
    int buchungstext;     // 14 Buchungstext
    int kost;             // 37, 38 KOST1 / KOST2
    bool kostNurWort;     // 700: cost centres only of letters, digits, "_" and blanks
    int ustId;            // 40 EU-Land u. UStID
    int zusatzInhalt;     // 49, 51 Zusatzinformation- Inhalt
    int umsatzStellen;    // integer digits of Umsatz
    bool nullUmsatz;      // whether an amount of 0,00 is admitted
};

// One finding: which booking, which field, what value, which rule.
struct ExtfVerstoss {
    qint64 buchNr = 0;        // 0 for the header
    QString buchungsnummer;
    QString feld;             // column name as in line 2 (or the header field)
    QString wert;             // the value as the journal or the dialog holds it
    QString regel;            // the rule in German

    // "Buchungsnummer 4711 (BuchNr 12): Gegenkonto "-5" – <rule>"
    QString text() const;
};

namespace ExtfRegeln {

const ExtfGrenzen& grenzen(ExtfVersion version);
// "EXTF 510" / "EXTF 700"
QString formatName(ExtfVersion version);

}  // namespace ExtfRegeln

// The check of one export. Call sequence: ExtfPruefung(kopf); kopfPruefen() once;
// pruefen(werte, buchNr, buchungsnummer) per booking; then verstoesse().
class ExtfPruefung {
public:
    explicit ExtfPruefung(const ExtfKopf& kopf);

    // Adviser and client number, period and fiscal year of the header.
    void kopfPruefen();
    void pruefen(const ExtfWerte& werte, qint64 buchNr, const QString& buchungsnummer);

    const QList<ExtfVerstoss>& verstoesse() const { return verstoesse_; }
    bool inOrdnung() const { return verstoesse_.isEmpty(); }
    // The BuchNr of the offending bookings, each once, in the order found.
    QList<qint64> buchNrn() const;
    // The message list: one introduction, then one line per finding.
    QStringList meldungen() const;

private:
    void konto(const QString& feld, qint64 konto, const QString& roh, const ExtfVerstoss& basis);
    void melden(const ExtfVerstoss& basis, const QString& feld, const QString& wert, const QString& regel);

    ExtfKopf kopf_;
    const ExtfGrenzen& g_;
    QDate wjBeginn_;
    QDate wjEnde_;   // last day of the fiscal year
    int sachkontenLaenge_;
    QList<ExtfVerstoss> verstoesse_;
};
