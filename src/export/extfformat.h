#pragma once
// The lines of the DATEV ASCII files "EXTF" (header version 510 or 700): the booking batch
// (EXTF_Buchungsstapel.csv) and the account labels (EXTF_Sachkontobeschriftungen.csv).
// The 700 lines of the booking batch and of the debtor/creditor file are in extf700format.h.
//
// Every field keeps the file's structure: a text field doubles its quotes, line breaks, tabs
// and other control characters become a blank, and a character that code page 1252 lacks is
// replaced the same way in every field (feldText). Lines always carry their number of fields.
//
// Pure functions of the records and options: each returns one line without its CR LF;
// AnsiTextWriter puts them into the file in code page 1252. Call sequence of a booking file:
// kopfzeileBuchungsstapel, spaltenBuchungsstapel, then buchungszeile per booking (with the
// order data that ExtfAuftragsStand resolves). A label file: kopfzeileKontenbeschriftungen,
// spaltenKonten, kontozeile per account.
// Amounts in euro as stored in the journal; dates are calendar dates without time.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <string>
#include <optional>

// Header version of the EXTF files. 510 is the classic layout; 700 is what DATEV's import
// expects today (booking batch format version 13 with 125 columns).
enum class ExtfVersion { V510 = 510, V700 = 700 };

// What the header lines carry besides constants.
struct ExtfKopf {
    QDateTime erstellt;      // creation time, local time, to the millisecond
    QString benutzer;        // login name of the user
    QString beraterNr;       // adviser number as typed
    QString mandantNr;       // client number at the adviser as typed
    QDate von;
    QDate bis;
    int startMonat = 1;      // first month of the fiscal year, 1..12
    int adresskontn = 5;     // length of personal account numbers
    ExtfVersion version = ExtfVersion::V510;
};

// The fields of one order (Auftrag.DB) that a booking line uses.
struct ExtfAuftrag {
    int auftrag = 0;
    double faktor = 0;
    bool abgeschlossen = false;
    int tage1 = 0;
    int tage3 = 0;
    QDate vorgangsdatum;
    int steuer = 0;
    int adresse1 = 0;
    QString shopId;
    QString auftragsnummer;
    QString egid;  // trimmed EGID of the address Adresse1 when Steuer is 3 and it exists
};

// The journal fields of one booking that a booking line uses.
struct ExtfBuchung {
    qint64 buchNr = 0;
    double brutto = 0;
    double ustBetrag = 0;
    qint64 soll = 0;
    qint64 haben = 0;
    qint64 ustSollKonto = 0;  // VAT debit account; above 0 for purchases (OBE, KNE)
    QDate datum;
    QString buchungsnummer;  // text of the field
    QString buchungstext;
    QString kostenstelle1;   // text of the field as stored; empty when none
    QString kostenstelle2;
    int auftrag = 0;         // order key; 0 or less: none
    QDate valutaDatum;       // null when the journal lacks the field or it is empty
    // The stored text of Soll / Haben when it is not a whole number (else empty); such a
    // booking cannot be exported and the check names it with this text.
    QString sollRoh;
    QString habenRoh;
};

// Default cost centres of the settings, used when a booking has none.
struct ExtfVorgaben {
    QString kostenstelle1;
    QString kostenstelle2;
};

// Where the order table stands from booking to booking. A booking with an amount and an
// order is looked up (found or not); one with zero amounts is not, and still sees the order
// that the previous lookup found. The last order found is kept as a copy, so the caller may
// drop its batch of orders at any time.
class ExtfAuftragsStand {
public:
    // True when the booking's order is looked up by its key.
    static bool mitSuche(const ExtfBuchung& buchung);
    // Moves to the booking; orders holds (at least) the orders found for the booking's key.
    void weiter(const ExtfBuchung& buchung, const QHash<int, ExtfAuftrag>& orders);
    // The exchange factor of the last booking (1 when not looked up or not found).
    double faktor() const { return faktor_; }
    // The order when it is current for the last booking, else nullptr.
    const ExtfAuftrag* aktuell() const { return aktuell_ ? &*stand_ : nullptr; }

private:
    std::optional<ExtfAuftrag> stand_;
    bool aktuell_ = false;
    double faktor_ = 1;
};

// The values of one booking line before they are put into fields: accounts swapped as the
// format wants them, texts cleaned by feldText but not yet cut. The writer and the check of
// the field rules both start from these, so the check sees what would be written.
struct ExtfWerte {
    QDate belegdatum;
    double umsatz = 0;         // absolute gross amount, rounded to cents
    bool haben = false;        // Soll/Haben-Kennzeichen "H"
    qint64 konto = 0;
    qint64 gegenkonto = 0;
    QString kontoRoh;          // stored text when Konto is not a whole number
    QString gegenkontoRoh;
    QString belegfeld1;        // letters and digits of the voucher number
    QString belegfeld2;        // value date or due date DDMMYY, or empty
    QString buchungstext;
    QString kost1;             // cost centre of the booking, else the default, else empty
    QString kost2;
    QString egid;              // VAT id of an EU order's address, without blanks
    QString shopId;
    QString auftragsnummer;
};

namespace ExtfFormat {

inline constexpr int kBuchungsFelder = 116;

// The text as a field may carry it: control characters (line breaks, tabs, C1 codes) become
// a blank; a character missing in code page 1252 becomes its base letter when it has one,
// else "?" (one "?" also for a character outside the basic plane). Clean text is returned
// as it is.
QString feldText(const QString& text);

// The values of a booking line; aktuellerAuftrag as ExtfAuftragsStand gives it.
ExtfWerte werte(const ExtfBuchung& buchung, const ExtfAuftrag* aktuellerAuftrag,
                const ExtfVorgaben& vorgaben);

// Header lines and column lines in the layout of kopf.version.
QString kopfzeileBuchungsstapel(const ExtfKopf& kopf);
QString kopfzeileKontenbeschriftungen(const ExtfKopf& kopf);
// Header of the debtor/creditor file (always 700, category 16, format version 5).
QString kopfzeileDebitorenKreditoren(const ExtfKopf& kopf);
// Start of the fiscal year (header field 13): the year of the from-date, the start month, day 1.
QDate wirtschaftsjahrBeginn(const ExtfKopf& kopf);
// An unquoted text field of the header (user, adviser and client number as typed): cleaned,
// and without ";" and quotes, which would shift the fields after it.
QString unquotiert(const QString& text);
QString spaltenBuchungsstapel(ExtfVersion version = ExtfVersion::V510);
QString spaltenKonten();
// Fields of a booking line: 116 in 510, 125 in 700.
int buchungsFelder(ExtfVersion version);

// aktuellerAuftrag and faktor as ExtfAuftragsStand gives them.
QString buchungszeile(const ExtfBuchung& buchung, const ExtfAuftrag* aktuellerAuftrag,
                      double faktor, const ExtfVorgaben& vorgaben,
                      ExtfVersion version = ExtfVersion::V510);
QString buchungszeile(const ExtfWerte& werte, double faktor, ExtfVersion version);
// The same line appended to z as the bytes of the file (code page 1252), without CR LF.
void buchungszeileAnhaengen(std::string& z, const ExtfWerte& werte, double faktor, ExtfVersion version);
// Whether the booking stays out of the file: 700 admits no amount of 0,00 (510 writes it).
// Such a booking is still marked as exported, as the fixed-record formats do.
bool ausgelassen(const ExtfWerte& werte, ExtfVersion version);
// version 700 writes the whole account number, 510 its last 8 digits.
QString kontozeile(qint64 konto, const QString& beschriftung, ExtfVersion version = ExtfVersion::V510);

// Text cleaned by feldText, every double quote doubled, cut to at most n characters and
// enclosed in quotes. A cut between the two halves of a doubled quote drops the dangling half.
QString quotiertGekuerzt(const QString& text, int n);

// The label template with its {FELD} placeholders filled. feldText gives the text of the
// named field of the address row (case-insensitive), or nothing when the row has no such field.
QString beschriftungAusVorlage(const QString& vorlage,
                               const std::function<std::optional<QString>(const QString&)>& feldText);

}  // namespace ExtfFormat
