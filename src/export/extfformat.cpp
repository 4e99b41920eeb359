#include "export/extfformat.h"

#include "export/extfregeln.h"
#include "export/feldbytes.h"
#include "store/texte.h"
#include "store/zahlen.h"
#include "store/zeichensatz.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>

namespace {

// Two digits of a day, month or year, appended (QDate::toString parses its format per call).
void zweiStellen(QString& out, int n)
{
    out += QLatin1Char(static_cast<char>('0' + n / 10 % 10));
    out += QLatin1Char(static_cast<char>('0' + n % 10));
}

QString ddmm(const QDate& date)
{
    QString text;
    if (!date.isValid())
        return text;
    text.reserve(6);
    zweiStellen(text, date.day());
    zweiStellen(text, date.month());
    return text;
}

QString ddmmyy(const QDate& date)
{
    QString text = ddmm(date);
    if (date.isValid())
        zweiStellen(text, date.year() % 100);
    return text;
}

// A cost centre of the booking when not blank, else the setting when not blank, else empty.
QString kostenstelle(const QString& buchung, const QString& vorgabe)
{
    if (!buchung.trimmed().isEmpty())
        return buchung;
    if (!vorgabe.trimmed().isEmpty())
        return vorgabe;
    return QString();
}

// A Belegfeld: letters and digits only (voucher numbers mostly are that already).
QString belegnummer(const QString& text)
{
    const bool schonSo = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
               || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
    return schonSo ? text : NurBuchstabenZiffern(text);
}

// A character that a field may carry as it is.
bool sauber(char16_t u)
{
    return u >= 0x20 && u < 0x7F;
}

// The replacement of one character (not plain ASCII) in a field; see feldText.
void ersetzen(QString& out, QChar c)
{
    const QChar::Category kat = c.category();
    if (kat == QChar::Other_Control || kat == QChar::Separator_Line || kat == QChar::Separator_Paragraph) {
        out += QLatin1Char(' ');
        return;
    }
    // Through the code page and back: the character itself, its base letter or "?".
    out += AnsiZuText(ZuAnsi(QString(c)));
}

// Value date, else the due date of an open current order; nothing without an order.
QString belegfeld2(const ExtfBuchung& b, const ExtfAuftrag* auftrag)
{
    if (b.auftrag <= 0)
        return QString();
    if (b.valutaDatum.isValid())
        return ddmmyy(b.valutaDatum);
    if (auftrag && !auftrag->abgeschlossen) {
        const int tage = std::max(auftrag->tage1, auftrag->tage3);
        // Without a document date there is no due date to give.
        if (tage > 0 && auftrag->vorgangsdatum.isValid())
            return ddmmyy(auftrag->vorgangsdatum.addDays(tage));
    }
    return QString();
}

// Appends ";"-separated fields; the line carries no trailing separator.
class Zeile {
public:
    explicit Zeile(qsizetype reserve) { text_.reserve(reserve); }
    Zeile& wert(const QString& v) { sep(); text_ += v; return *this; }
    Zeile& wert(QLatin1StringView v) { sep(); text_ += v; return *this; }
    Zeile& text(const QString& v)
    {
        sep();
        text_ += QLatin1Char('"');
        text_ += v;
        text_ += QLatin1Char('"');
        return *this;
    }
    Zeile& leer(int n = 1) { for (int i = 0; i < n; ++i) sep(); return *this; }
    Zeile& leerText(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            sep();
            text_ += QLatin1StringView("\"\"");
        }
        return *this;
    }
    // Fields that never change, given as text that starts with their separator.
    Zeile& rest(const QString& text, int felder)
    {
        text_ += text;
        felder_ += felder;
        return *this;
    }
    int felder() const { return felder_; }
    QString ergebnis() const { return text_; }

private:
    void sep()
    {
        if (felder_++ > 0)
            text_ += QLatin1Char(';');
    }
    QString text_;
    int felder_ = 0;
};

// Fields 52 to 116 of a booking line: nothing of the booking is in them.
const QString& festesEnde()
{
    static const QString ende = [] {
        Zeile z(256);
        z.wert(QString());  // stands for field 51, written by the caller
        z.leerText(36).leer(3).leerText().leer(3).leerText(2).leer().leerText().leer(3).leerText(2)
            .leer().leerText().leer().leerText().leer().leerText(2).leer().leerText().leer()
            .wert(QLatin1StringView("1")).leer(2);
        Q_ASSERT(z.felder() == 66);
        return z.ergebnis();
    }();
    return ende;
}

// The user name as the 700 header admits it (field 9: letters, digits, "_", at most 25).
QString benutzer700(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_')
            out += c;
    }
    return out.left(25);
}

// Fields 15 to 31 of a 700 master-data header (labels, debtors/creditors): no period, no
// batch values, the quoted empties where DATEV's table wants them.
QString stammdatenKopfEnde()
{
    return QStringLiteral(";;\"\";\"\";;;;\"\";;\"\";;;\"\";;;\"\";\"\"");
}

// Fields 1 to 14 of a header line and the separator after them. 510 writes the user name
// unquoted as the classic layout has it; 700 quotes it with only the characters DATEV admits.
QString kopfAnfang(const ExtfKopf& k, QLatin1StringView kategorie, QLatin1StringView name,
                   QLatin1StringView formatVersion)
{
    const bool v700 = k.version == ExtfVersion::V700;
    const QString startJahr = QString::number(k.von.year()) + QString::number(k.startMonat).rightJustified(2, QLatin1Char('0'))
                              + QLatin1StringView("01");
    const QString benutzer = v700 ? QLatin1StringView("\"RE\";\"") + benutzer700(k.benutzer) + QLatin1StringView("\";\"\"")
                                  : QLatin1Char(';') + ExtfFormat::unquotiert(k.benutzer.left(255)) + QLatin1Char(';');
    return QLatin1StringView(v700 ? "\"EXTF\";700;" : "\"EXTF\";510;") + kategorie + QLatin1StringView(";\"") + name
           + QLatin1StringView("\";") + formatVersion + QLatin1Char(';')
           + k.erstellt.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QLatin1StringView(";;")
           + benutzer + QLatin1Char(';') + ExtfFormat::unquotiert(k.beraterNr) + QLatin1Char(';')
           + ExtfFormat::unquotiert(k.mandantNr) + QLatin1Char(';') + startJahr + QLatin1Char(';')
           + QString::number(k.adresskontn - 1) + QLatin1Char(';');
}

// Columns of the 700 booking batch written in quotes (also when empty), numbered from 1.
bool quotiert700(int spalte)
{
    static const std::array<bool, 126> q = [] {
        std::array<bool, 126> a{};
        for (const auto& [von, bis] : {std::pair{2, 3}, {6, 6}, {9, 9}, {11, 12}, {14, 14}, {16, 16}, {20, 38},
                                       {40, 40}, {42, 42}, {48, 87}, {91, 91}, {95, 96}, {98, 98}, {102, 103},
                                       {105, 105}, {107, 107}, {109, 110}, {112, 112}, {118, 118}, {120, 121},
                                       {123, 123}})
            for (int i = von; i <= bis; ++i)
                a[i] = true;
        return a;
    }();
    return q[spalte];
}

// A text field: cleaned by feldText, quotes doubled, cut to n characters, in quotes.
void quotiert(std::string& z, const QString& roh, int n)
{
    // One pass: quotes doubled while the text is cut at n characters; a doubled quote that
    // would no longer fit whole is left out, so the field's quoting stays balanced.
    const QString text = ExtfFormat::feldText(roh);
    z += '"';
    qsizetype frei = n;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qsizetype breite = c == QLatin1Char('"') ? 2 : 1;
        if (breite > frei)
            break;
        if (breite == 2)
            z += "\"\"";
        else if (c.unicode() < 0x80)
            z += static_cast<char>(c.unicode());
        else
            FeldBytes::text(z, QStringView(&c, 1));
        frei -= breite;
    }
    z += '"';
}

// A booking line of the 700 batch. Kurs stays empty: the amount is in euro, and DATEV takes a
// rate only together with the foreign amount and its currency. The order data go into
// Zusatzinformation with their Art named, as DATEV wants Art and Inhalt as a pair.
void buchungszeile700(std::string& z, const ExtfWerte& w)
{
    const ExtfGrenzen& g = ExtfRegeln::grenzen(ExtfVersion::V700);
    for (int i = 1; i <= 125; ++i) {
        if (i > 1)
            z += ';';
        switch (i) {
        case 1: FeldBytes::betrag(z, w.umsatz, 2); break;
        case 2: z += w.haben ? "\"H\"" : "\"S\""; break;
        case 3: z += "\"EUR\""; break;
        case 7: FeldBytes::ganzzahl(z, w.konto); break;
        case 8: FeldBytes::ganzzahl(z, w.gegenkonto); break;
        case 10: FeldBytes::ddmm(z, w.belegdatum); break;
        case 11: quotiert(z, w.belegfeld1, g.belegfeld1); break;
        case 12: quotiert(z, w.belegfeld2, g.belegfeld2); break;
        case 14: quotiert(z, w.buchungstext, g.buchungstext); break;
        case 37: quotiert(z, w.kost1, g.kost); break;
        case 38: quotiert(z, w.kost2, g.kost); break;
        case 40: quotiert(z, w.egid, g.ustId); break;
        case 48: z += w.shopId.isEmpty() ? "\"\"" : "\"ShopID\""; break;
        case 49: quotiert(z, w.shopId, g.zusatzInhalt); break;
        case 50: z += w.auftragsnummer.isEmpty() ? "\"\"" : "\"Auftragsnummer\""; break;
        case 51: quotiert(z, w.auftragsnummer, g.zusatzInhalt); break;
        case 114: z += '1'; break;
        default:
            if (quotiert700(i))
                z += "\"\"";
        }
    }
}

// A booking line of the 510 batch: the booking's values between fixed runs of fields.
void buchungszeile510(std::string& z, const ExtfWerte& w, double faktor)
{
    const ExtfGrenzen& g = ExtfRegeln::grenzen(ExtfVersion::V510);
    // The fixed runs, each starting with the separator after the value before it (built once).
    static const std::string vorKost = [] {                                     // 15 to 36
        Zeile f(128);
        f.leer().leerText().leer(3).leerText(17);
        Q_ASSERT(f.felder() == 22);
        return (QLatin1Char(';') + f.ergebnis() + QLatin1Char(';')).toStdString();
    }();
    static const std::string ende = festesEnde().toStdString();                  // 52 to 116

    FeldBytes::betrag(z, w.umsatz, 2);
    z += w.haben ? ";\"H\";\"EUR\";" : ";\"S\";\"EUR\";";                    // 2, 3
    FeldBytes::betrag(z, faktor, 4);                                            // 4
    z += ";;\"\";";                                                             // 5, 6
    FeldBytes::ganzzahl(z, w.konto);
    z += ';';
    FeldBytes::ganzzahl(z, w.gegenkonto);
    z += ";\"\";";                                                              // 9
    FeldBytes::ddmm(z, w.belegdatum);
    z += ";\"";
    FeldBytes::text(z, QStringView(w.belegfeld1).left(g.belegfeld1));
    z += "\";\"";
    FeldBytes::text(z, QStringView(w.belegfeld2).left(g.belegfeld2));
    z += "\";;";                                                                // 13
    quotiert(z, w.buchungstext, g.buchungstext);
    z += vorKost;
    quotiert(z, w.kost1, g.kost);
    z += ';';
    quotiert(z, w.kost2, g.kost);
    z += ";;";                                                                  // 39
    quotiert(z, w.egid, g.ustId);
    z += ";;\"\";;;;;;\"\";";                                                     // 41 to 48
    quotiert(z, w.shopId, g.zusatzInhalt);
    z += ";\"\";";                                                              // 50
    quotiert(z, w.auftragsnummer, g.zusatzInhalt);
    z += ende;
}

}  // namespace

bool ExtfAuftragsStand::mitSuche(const ExtfBuchung& b)
{
    return (b.brutto != 0 || b.ustBetrag != 0) && b.auftrag > 0;
}

void ExtfAuftragsStand::weiter(const ExtfBuchung& b, const QHash<int, ExtfAuftrag>& orders)
{
    faktor_ = 1;
    if (mitSuche(b)) {
        const auto it = orders.constFind(b.auftrag);
        if (it == orders.constEnd()) {
            // The key search narrowed the table to the missing key: no current row.
            stand_.reset();
        } else {
            // Bookings of one order follow each other: the copy is taken once per order.
            if (!stand_ || stand_->auftrag != it->auftrag)
                stand_ = *it;
            if (it->faktor >= 0.001 && it->faktor != 1.0)
                faktor_ = it->faktor;
        }
    }
    aktuell_ = b.auftrag > 0 && stand_ && stand_->auftrag == b.auftrag;
}

namespace ExtfFormat {

QString kopfzeileBuchungsstapel(const ExtfKopf& k)
{
    const bool v700 = k.version == ExtfVersion::V700;
    const QString zeitraum = k.von.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(';')
                             + k.bis.toString(QStringLiteral("yyyyMMdd"));
    if (v700)
        return kopfAnfang(k, QLatin1StringView("21"), QLatin1StringView("Buchungsstapel"), QLatin1StringView("13"))
               + zeitraum
               + QStringLiteral(";\"Qem-DateV Schnittstelle\";\"\";1;0;1;\"EUR\";;\"\";;;\"\";;;\"\";\"\"");
    return kopfAnfang(k, QLatin1StringView("21"), QLatin1StringView("Buchungsstapel"), QLatin1StringView("7"))
           + zeitraum + QStringLiteral(";\"Qem-DateV Schnittstelle\";\"\";\"1\";\"\";1;\"EUR\";;;;;;;;;");
}

QString kopfzeileKontenbeschriftungen(const ExtfKopf& k)
{
    if (k.version == ExtfVersion::V700)
        return kopfAnfang(k, QLatin1StringView("20"), QLatin1StringView("Kontenbeschriftungen"),
                          QLatin1StringView("2"))
               + stammdatenKopfEnde();
    return kopfAnfang(k, QLatin1StringView("20"), QLatin1StringView("Kontenbeschriftungen"),
                      QLatin1StringView("2"))
           + QStringLiteral(";;\"\";\"\";;\"\";;;;;;;;;;;");
}

QString kopfzeileDebitorenKreditoren(const ExtfKopf& kopf)
{
    ExtfKopf k = kopf;
    k.version = ExtfVersion::V700;
    return kopfAnfang(k, QLatin1StringView("16"), QLatin1StringView("Debitoren/Kreditoren"), QLatin1StringView("5"))
           + stammdatenKopfEnde();
}

QDate wirtschaftsjahrBeginn(const ExtfKopf& k)
{
    return QDate(k.von.year(), std::clamp(k.startMonat, 1, 12), 1);
}

QString unquotiert(const QString& text)
{
    QString out = feldText(text);
    out.replace(QLatin1Char(';'), QLatin1Char(' '));
    out.replace(QLatin1Char('"'), QLatin1Char(' '));
    return out;
}

QString feldText(const QString& text)
{
    const QChar* d = text.constData();
    qsizetype i = 0;
    while (i < text.size() && sauber(d[i].unicode()))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size());
    for (; i < text.size(); ++i) {
        const QChar c = d[i];
        if (sauber(c.unicode())) {
            out += c;
        } else if (c.isSurrogate()) {
            // A character outside the basic plane (two code units) has no place in 1252.
            if (c.isHighSurrogate() && i + 1 < text.size() && d[i + 1].isLowSurrogate())
                ++i;
            out += QLatin1Char('?');
        } else {
            ersetzen(out, c);
        }
    }
    return out;
}

int buchungsFelder(ExtfVersion version)
{
    return version == ExtfVersion::V700 ? 125 : kBuchungsFelder;
}

// The columns as DATEV's sample files of each version name them: 700 (format version 13)
// renames a few of the 116 columns of 510 and adds nine at the end.
QString spaltenBuchungsstapel(ExtfVersion version)
{
    const bool v700 = version == ExtfVersion::V700;
    QStringList s;
    const auto namen = [&s](std::initializer_list<const char16_t*> liste) {
        for (const char16_t* name : liste)
            s << QString::fromUtf16(name);
    };
    const auto je = [&](const char16_t* name700, const char16_t* name510) { namen({v700 ? name700 : name510}); };
    const auto paare = [&s](const char* art, const char* inhalt, int anzahl) {
        for (int i = 1; i <= anzahl; ++i)
            s << QString::fromLatin1(art).arg(i) << QString::fromLatin1(inhalt).arg(i);
    };
    namen({u"Umsatz (ohne Soll/Haben-Kz)", u"Soll/Haben-Kennzeichen", u"WKZ Umsatz", u"Kurs", u"Basis-Umsatz",
           u"WKZ Basis-Umsatz", u"Konto", u"Gegenkonto (ohne BU-Schlüssel)", u"BU-Schlüssel", u"Belegdatum",
           u"Belegfeld 1", u"Belegfeld 2", u"Skonto", u"Buchungstext", u"Postensperre", u"Diverse Adressnummer",
           u"Geschäftspartnerbank", u"Sachverhalt", u"Zinssperre", u"Beleglink"});
    paare("Beleginfo - Art %1", "Beleginfo - Inhalt %1", 8);
    namen({u"KOST1 - Kostenstelle", u"KOST2 - Kostenstelle", u"Kost-Menge"});
    je(u"EU-Land u. UStID (Bestimmung)", u"EU-Land u. UStID");
    je(u"EU-Steuersatz (Bestimmung)", u"EU-Steuersatz");
    namen({u"Abw. Versteuerungsart", u"Sachverhalt L+L", u"Funktionsergänzung L+L", u"BU 49 Hauptfunktionstyp",
           u"BU 49 Hauptfunktionsnummer", u"BU 49 Funktionsergänzung"});
    paare("Zusatzinformation - Art %1", "Zusatzinformation- Inhalt %1", 20);
    namen({u"Stück", u"Gewicht", u"Zahlweise", u"Forderungsart", u"Veranlagungsjahr", u"Zugeordnete Fälligkeit",
           u"Skontotyp", u"Auftragsnummer", u"Buchungstyp"});
    je(u"USt-Schlüssel (Anzahlungen)", u"Ust-Schlüssel (Anzahlungen)");
    namen({u"EU-Land (Anzahlungen)", u"Sachverhalt L+L (Anzahlungen)", u"EU-Steuersatz (Anzahlungen)",
           u"Erlöskonto (Anzahlungen)", u"Herkunft-Kz"});
    je(u"Buchungs GUID", u"Leerfeld");
    namen({u"KOST-Datum"});
    je(u"SEPA-Mandatsreferenz", u"Mandatsreferenz");
    namen({u"Skontosperre", u"Gesellschaftername", u"Beteiligtennummer", u"Identifikationsnummer",
           u"Zeichnernummer", u"Postensperre bis", u"Bezeichnung SoBil-Sachverhalt", u"Kennzeichen SoBil-Buchung",
           u"Festschreibung", u"Leistungsdatum"});
    je(u"Datum Zuord. Steuerperiode", u"Datum Zuord.Steuerperiode");
    if (v700)
        namen({u"Fälligkeit", u"Generalumkehr (GU)", u"Steuersatz", u"Land", u"Abrechnungsreferenz", u"BVV-Position",
               u"EU-Land u. UStID (Ursprung)", u"EU-Steuersatz (Ursprung)", u"Abw. Skontokonto"});
    Q_ASSERT(s.size() == buchungsFelder(version));
    return s.join(QLatin1Char(';'));
}

QString spaltenKonten()
{
    return QStringLiteral("Konto;Kontobeschriftung;SprachId");
}

ExtfWerte werte(const ExtfBuchung& b, const ExtfAuftrag* auftrag, const ExtfVorgaben& vorgaben)
{
    ExtfWerte w;
    const bool tausch = b.soll < 1;
    w.belegdatum = b.datum;
    w.umsatz = Runden(2, std::fabs(b.brutto));
    w.haben = tausch || !(b.brutto > 0);
    w.konto = tausch ? b.haben : b.soll;
    w.gegenkonto = tausch ? b.soll : b.haben;
    w.kontoRoh = tausch ? b.habenRoh : b.sollRoh;
    w.gegenkontoRoh = tausch ? b.sollRoh : b.habenRoh;
    w.belegfeld1 = belegnummer(b.buchungsnummer);
    w.belegfeld2 = belegnummer(belegfeld2(b, auftrag));
    w.buchungstext = feldText(b.buchungstext);
    w.kost1 = feldText(kostenstelle(b.kostenstelle1, vorgaben.kostenstelle1));
    w.kost2 = feldText(kostenstelle(b.kostenstelle2, vorgaben.kostenstelle2));
    if (auftrag) {
        // A VAT id is written without blanks ("DE 123 456 789" is the id DE123456789).
        if (auftrag->steuer == 3)
            w.egid = feldText(auftrag->egid).remove(QLatin1Char(' '));
        w.shopId = feldText(auftrag->shopId);
        w.auftragsnummer = feldText(auftrag->auftragsnummer);
    }
    return w;
}

QString buchungszeile(const ExtfBuchung& b, const ExtfAuftrag* auftrag, double faktor,
                      const ExtfVorgaben& vorgaben, ExtfVersion version)
{
    return buchungszeile(werte(b, auftrag, vorgaben), faktor, version);
}

bool ausgelassen(const ExtfWerte& w, ExtfVersion version)
{
    return w.umsatz == 0 && !ExtfRegeln::grenzen(version).nullUmsatz;
}

QString buchungszeile(const ExtfWerte& w, double faktor, ExtfVersion version)
{
    std::string z;
    buchungszeileAnhaengen(z, w, faktor, version);
    return AnsiZuText(QByteArray::fromStdString(z));
}

void buchungszeileAnhaengen(std::string& z, const ExtfWerte& w, double faktor, ExtfVersion version)
{
    if (version == ExtfVersion::V700)
        buchungszeile700(z, w);
    else
        buchungszeile510(z, w, faktor);
}

QString kontozeile(qint64 konto, const QString& beschriftung, ExtfVersion version)
{
    const QString nummer = version == ExtfVersion::V700 ? QString::number(konto) : QString::number(konto).right(8);
    return nummer + QLatin1Char(';') + quotiertGekuerzt(beschriftung, 40) + QLatin1StringView(";\"de-DE\"");
}

QString quotiertGekuerzt(const QString& roh, int n)
{
    std::string z;
    quotiert(z, roh, n);
    return AnsiZuText(QByteArray::fromStdString(z));
}

QString beschriftungAusVorlage(const QString& vorlage,
                               const std::function<std::optional<QString>(const QString&)>& feldText)
{
    QString text = vorlage;
    qsizetype auf = text.indexOf(QLatin1Char('{'));
    while (auf >= 0 && auf < text.size() - 1) {
        const qsizetype zu = text.indexOf(QLatin1Char('}'), auf + 1);
        if (zu < 0)
            break;
        const QString name = text.mid(auf + 1, zu - auf - 1);
        const QString wert = feldText(name).value_or(name);
        text.replace(auf, zu - auf + 1, wert);
        auf = text.indexOf(QLatin1Char('{'), auf + wert.size());
    }
    return text;
}

}  // namespace ExtfFormat
