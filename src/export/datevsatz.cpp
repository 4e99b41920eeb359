#include "export/datevsatz.h"

#include "export/exporterror.h"
#include "store/texte.h"
#include "store/zahlen.h"
#include "store/zeichensatz.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSatzGrenze = 250;  // a record longer than this fits no block

bool istObe(const DatevKennung& k)
{
    return k.format == DatevFormat::Obe;
}

// Right-aligned, zero-filled: the last n characters of the text prefixed with zeros.
QByteArray rechtsNullen(const QString& text, int n)
{
    return ZuAnsi((QString(n, QLatin1Char('0')) + text).right(n));
}

// Left-aligned, blank-filled: the first n characters of the text followed by blanks.
QByteArray linksLeer(const QString& text, int n)
{
    return ZuAnsi(text.leftJustified(n, QLatin1Char(' '), true));
}

QByteArray leer(int n)
{
    return QByteArray(n, ' ');
}

// A number of the identification that must keep all its digits.
QByteArray ganzRechtsNullen(const QString& text, int n, const QString& feld)
{
    if (text.size() > n)
        throw ExportError(QStringLiteral("%1 \"%2\" passt nicht in das Feld mit %3 Stellen.").arg(feld, text).arg(n));
    return rechtsNullen(text, n);
}

// A count of the control records as a 16-bit little-endian integer (OBE).
QByteArray le16(int wert)
{
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(wert & 0xFF);
    b[1] = static_cast<char>((wert >> 8) & 0xFF);
    return b;
}

// DDMMYY of a valid date into out; false for an invalid one.
bool ddmmyy(char* out, const QDate& d)
{
    if (!d.isValid())
        return false;
    int jahr = 0, monat = 0, tag = 0;
    d.getDate(&jahr, &monat, &tag);
    const int werte[3] = {tag, monat, jahr % 100};
    for (const int w : werte) {
        *out++ = static_cast<char>('0' + w / 10 % 10);
        *out++ = static_cast<char>('0' + w % 10);
    }
    return true;
}

QByteArray ddmmyy(const QDate& d)
{
    char b[6];
    return ddmmyy(b, d) ? QByteArray(b, 6) : QByteArray();
}

// "YY": the last two characters of the from-date as dd.mm.yyyy.
QString yy(const DatevKennung& k)
{
    return k.von.toString(QStringLiteral("dd.MM.yyyy")).right(2);
}

// Texts of the records must not carry the control characters that structure them.
QByteArray ohneSteuerzeichen(QByteArray bytes)
{
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return bytes;
}

QByteArray oem(const QString& text, int n)
{
    return ohneSteuerzeichen(ZuOEM(text.left(n)));
}

QString abrech(const DatevKennung& k, bool konten)
{
    return konten ? QStringLiteral("99") : k.abrechNr;
}

// "1,n,n,SELF": the lengths of general-ledger accounts (KNE).
QByteArray kontenlaengen(const DatevKennung& k)
{
    const QByteArray n = QByteArray::number(k.adresskontn - 1);
    return "1," + n + ',' + n + ",SELF";
}

// Bytes 1-28 of a data file's header, common to both files and formats.
QByteArray kopfAnfang(const DatevKennung& k, bool konten, const QString& abrechNr)
{
    QByteArray b;
    b.reserve(96);
    b += "\x1D\x18" "1";
    b += ganzRechtsNullen(k.datenNr, 3, QStringLiteral("Die Datenträgernr."));
    b += konten ? "13" : "11";
    b += linksLeer(k.dfv, 2);
    b += ganzRechtsNullen(k.beraterNr, 7, QStringLiteral("Die Beraternr."));
    b += ganzRechtsNullen(k.mandantNr, 5, QStringLiteral("Die Mandantennr."));
    ganzRechtsNullen(abrechNr, 4, QStringLiteral("Die Abrechnungsnr."));
    b += rechtsNullen(QStringLiteral("0000000") + abrechNr + yy(k), 6);
    return b;
}

QByteArray zeitraum(const DatevKennung& k, bool konten)
{
    return konten ? leer(19) : "0000" + ddmmyy(k.von) + ddmmyy(k.bis) + "001";
}

// A booking that cannot be written as it is: named by its key and voucher number.
[[noreturn]] void buchungFehler(const ExtfBuchung& b, const QString& text)
{
    throw ExportError(QStringLiteral("Buchung Nr. %1 (Beleg %2): ").arg(b.buchNr).arg(b.buchungsnummer) + text);
}

QString kontoFehler(qint64 konto, int stellen)
{
    return konto < 0 ? QStringLiteral("Das Konto %1 ist keine gültige Kontonummer.").arg(konto)
                     : QStringLiteral("Das Konto %1 passt nicht in das Kontofeld mit %2 Stellen.").arg(konto).arg(stellen);
}

// An account number of a booking: OBE at least 4 digits (longer ones whole), KNE exactly 9.
// roh: the stored text when it is no whole number.
char* kontoFeld(char* p, DatevFormat format, qint64 konto, const QString& roh, const ExtfBuchung& b)
{
    if (!roh.isEmpty())
        buchungFehler(b, QStringLiteral("Das Konto \"%1\" besteht nicht nur aus Ziffern.").arg(roh));
    char ziffern[24];
    const auto n = static_cast<int>(std::to_chars(ziffern, ziffern + sizeof ziffern, konto).ptr - ziffern);
    const bool obe = format == DatevFormat::Obe;
    const int breite = obe ? 4 : 9;
    if (konto < 0 || (!obe && n > breite))
        buchungFehler(b, kontoFehler(konto, breite));
    for (int i = n; i < breite; ++i)
        *p++ = '0';
    std::memcpy(p, ziffern, n);
    return p + n;
}

// The digits of an amount as written: ZahlZuText(2, betrag) with its separators and sign
// removed, into ziffern (at least 32 bytes); returns their number. std::to_chars rounds the
// exact binary value as the text conversion does, except on an exact tie at the third decimal
// (a multiple of 1/8), which, like values beyond 15 places, goes through ZahlZuText itself.
int betragZiffern(double betrag, char* ziffern)
{
    const double achtel = betrag * 8;
    const bool gleichstand = achtel == std::floor(achtel) && std::fmod(achtel, 2.0) != 0;
    if (!std::isfinite(betrag) || std::fabs(betrag) >= 1e15 || gleichstand) {
        QByteArray z = ZahlZuText(2, betrag).toLatin1();
        z.removeIf([](char c) { return c == '.' || c == ',' || c == '-'; });
        const auto n = static_cast<int>(std::min<qsizetype>(z.size(), 31));
        std::memcpy(ziffern, z.constData(), n);
        return n;
    }
    char text[32];
    const char* ende = std::to_chars(text, text + sizeof text, betrag, std::chars_format::fixed, 2).ptr;
    int n = 0;
    for (const char* c = text; c != ende; ++c)
        if (*c != '.' && *c != '-')
            ziffern[n++] = *c;
    return n;
}

// Digits right-aligned in n places written at p; returns the end, nullptr (nothing written)
// when they need more places.
char* betragFeld(char* p, QByteArrayView ziffern, int n)
{
    qsizetype erste = 0;
    while (erste < ziffern.size() - 1 && ziffern.at(erste) == '0')
        ++erste;
    const qsizetype bedeutend = ziffern.size() - erste;
    if (bedeutend > n)
        return nullptr;
    std::memset(p, '0', n - bedeutend);
    std::memcpy(p + n - bedeutend, ziffern.data() + erste, bedeutend);
    return p + n;
}

// A cost centre of the booking when not blank, else the setting when not blank.
QStringView kostenstelle(const QString& buchung, const QString& vorgabe)
{
    if (!QStringView(buchung).trimmed().isEmpty())
        return buchung;
    if (!QStringView(vorgabe).trimmed().isEmpty())
        return vorgabe;
    return {};
}

// Belegfeld 2: the value date, else the due date of an open current order.
bool belegfeld2(char* out, const ExtfBuchung& b, const ExtfAuftrag* auftrag)
{
    if (b.valutaDatum.isValid())
        return ddmmyy(out, b.valutaDatum);
    if (b.auftrag > 0 && auftrag && !auftrag->abgeschlossen) {
        const int tage = std::max(auftrag->tage1, auftrag->tage3);
        if (tage > 0 && auftrag->vorgangsdatum.isValid())
            return ddmmyy(out, auftrag->vorgangsdatum.addDays(tage));
    }
    return false;
}

// The part of a text that NurZiffern / NurBuchstabenZiffern look at.
QStringView gesichtet(QStringView text)
{
    return text.trimmed().left(199);
}

// The ASCII characters of text that pass behalten (as NurZiffern keeps them), the last n of
// them zero-filled (n <= 16).
template <class Behalten>
char* rechtsNullenAus(char* p, QStringView text, int n, Behalten behalten)
{
    char letzte[16];
    int gesehen = 0;
    for (const QChar c : gesichtet(text))
        if (c.unicode() < 0x80 && behalten(static_cast<char>(c.unicode())))
            letzte[gesehen++ % n] = static_cast<char>(c.unicode());
    const int da = std::min(gesehen, n);
    for (int i = da; i < n; ++i)
        *p++ = '0';
    for (int i = gesehen - da; i < gesehen; ++i)
        *p++ = letzte[i % n];
    return p;
}

bool ziffer(char c)
{
    return c >= '0' && c <= '9';
}

// Text in a code page (one byte per character) written at p, without control characters.
char* textFeld(char* p, QStringView text, bool alsOem)
{
    char* ende = alsOem ? ZuOEMSchreiben(p, text) : ZuAnsiSchreiben(p, text);
    for (char* c = p; c != ende; ++c)
        if (static_cast<unsigned char>(*c) < 0x20)
            *c = ' ';
    return ende;
}

}  // namespace

namespace DatevSatz {

QString dateiName(DatevFormat format, int nummer)
{
    return format == DatevFormat::Obe ? QStringLiteral("DE") + QString::number(nummer).rightJustified(3, QLatin1Char('0'))
                                      : QStringLiteral("ED") + QString::number(nummer).rightJustified(5, QLatin1Char('0'));
}

QString steuerDateiName(DatevFormat format)
{
    return format == DatevFormat::Obe ? QStringLiteral("DV01") : QStringLiteral("EV01");
}

int maxBloecke(DatevFormat format)
{
    return format == DatevFormat::Obe ? 0xFFFF : 99999;
}

int maxDateien(DatevFormat format)
{
    return format == DatevFormat::Obe ? 999 : 99999;
}

QByteArray kopfsatz(const DatevKennung& k, int dateien)
{
    QByteArray b;
    b += ganzRechtsNullen(k.datenNr, 3, QStringLiteral("Die Datenträgernr."));
    b += leer(3);
    b += ganzRechtsNullen(k.beraterNr, 7, QStringLiteral("Die Beraternr."));
    b += linksLeer(k.beraterName, 9);
    b += ' ';
    if (istObe(k)) {
        b += le16(dateien) + le16(dateien);
        b += leer(37);
    } else {
        const QString n = QString::number(dateien);
        b += rechtsNullen(n, 5) + rechtsNullen(n, 5);
        b += leer(95);
    }
    return b;
}

QByteArray folgesatz(const DatevKennung& k, const DatevDateiInfo& datei)
{
    const bool obe = istObe(k);
    const QString a = abrech(k, datei.konten);
    QByteArray b = "V";
    b += obe ? le16(datei.nummer) : rechtsNullen(QString::number(datei.nummer), 5);
    b += datei.konten ? "13" : "11";
    b += linksLeer(k.dfv, 2);
    b += ganzRechtsNullen(k.beraterNr, 7, QStringLiteral("Die Beraternr."));
    b += ganzRechtsNullen(k.mandantNr, 5, QStringLiteral("Die Mandantennr."));
    b += ganzRechtsNullen(a, 4, QStringLiteral("Die Abrechnungsnr.")) + yy(k).toLatin1();
    b += zeitraum(k, datei.konten);
    b += linksLeer(k.passwort, 4);
    if (obe) {
        b += le16(datei.bloecke) + le16(datei.belegt);
        b += QByteArray("\x01\x00", 2);
        b += leer(9);
        b += '1';
    } else {
        b += rechtsNullen(QString::number(datei.bloecke), 5);
        b += "001";
        b += " 1";
        b += linksLeer(QString::fromLatin1(kontenlaengen(k)), 14);
        b += leer(53);
    }
    return b;
}

QByteArray steuerdatei(const DatevKennung& k, const QList<DatevDateiInfo>& dateien)
{
    QByteArray b = kopfsatz(k, static_cast<int>(dateien.size()));
    for (const DatevDateiInfo& d : dateien)
        b += folgesatz(k, d);
    return b;
}

QByteArray buchungsAnfang(const DatevKennung& k)
{
    const bool obe = istObe(k);
    QByteArray b = kopfAnfang(k, false, obe ? k.abrechNr : k.abrechNr.trimmed());
    b += ddmmyy(k.von) + ddmmyy(k.bis) + "001";
    b += linksLeer(k.passwort, 4);
    b += leer(32);
    b += 'y';
    if (!obe)
        b += '\xB5' + kontenlaengen(k) + kFeldEnde + 'y';
    return b;
}

QByteArray kontenAnfang(const DatevKennung& k)
{
    QByteArray b = kopfAnfang(k, true, abrech(k, true));
    b += linksLeer(k.passwort, 4);
    b += leer(32);
    b += 'y';
    if (!istObe(k))
        b += '\xB6' + kontenlaengen(k) + kFeldEnde + 'y';
    return b;
}

bool mitSatz(const ExtfBuchung& b)
{
    return b.brutto != 0 || b.ustBetrag != 0;
}

void buchungssatz(DatevBuchungssatz& satz, const DatevKennung& k, const ExtfBuchung& b,
                  const ExtfAuftrag* aktuellerAuftrag, double faktor, const ExtfVorgaben& vorgaben)
{
    const bool obe = istObe(k);
    const double betrag = Runden(2, b.brutto);
    const double geschrieben = obe ? betrag : betrag * faktor;
    const int stellen = obe ? 10 : 12;
    // A purchase (VAT on the debit side) is written from the credit account's view.
    const bool umgekehrt = b.ustSollKonto > 0;
    const bool plus = (betrag >= 0) != umgekehrt;
    const qint64 konto = umgekehrt ? b.haben : b.soll;
    const qint64 gegenkonto = umgekehrt ? b.soll : b.haben;

    // Every field up to the text of the order's VAT id has a bounded width (at most 150
    // bytes); the VAT id is written only when the record stays within its limit.
    char puffer[kSatzGrenze + 8];
    char* p = puffer;
    *p++ = plus ? '+' : '-';
    char ziffern[32];
    p = betragFeld(p, QByteArrayView(ziffern, betragZiffern(geschrieben, ziffern)), stellen);
    if (!p)
        buchungFehler(b, QStringLiteral("Der Betrag %1 passt nicht in das Betragsfeld mit %2 Stellen.")
                             .arg(ZahlZuText(2, geschrieben))
                             .arg(stellen));
    const qint64 cent = QByteArrayView(puffer + 1, stellen).toLongLong();
    satz.cent = plus ? cent : -cent;
    if (!obe)
        p = std::copy_n("l00", 3, p);
    *p++ = 'a';
    p = kontoFeld(p, k.format, gegenkonto, umgekehrt ? b.sollRoh : b.habenRoh, b);
    char feld2[6];
    const bool mitFeld2 = belegfeld2(feld2, b, aktuellerAuftrag);
    if (obe) {
        *p++ = 'b';
        p = rechtsNullenAus(p, b.buchungsnummer, 6, ziffer);
        if (mitFeld2) {
            *p++ = 'c';
            p = std::copy_n(feld2, 6, p);
        }
    } else {
        *p++ = '\xBD';
        int zeichen = 0;
        for (const QChar c : gesichtet(b.buchungsnummer)) {
            const char16_t u = c.unicode();
            if (u < 0x80 && (ziffer(char(u)) || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))) {
                *p++ = static_cast<char>(u);
                if (++zeichen == 12)
                    break;
            }
        }
        *p++ = kFeldEnde;
        if (mitFeld2) {
            *p++ = '\xBE';
            p = std::copy_n(feld2, 6, p);
            *p++ = kFeldEnde;
        }
    }
    *p++ = 'd';
    char datum[6];
    if (ddmmyy(datum, b.datum))
        p = std::copy_n(datum, 4, p);
    *p++ = 'e';
    p = kontoFeld(p, k.format, konto, umgekehrt ? b.habenRoh : b.sollRoh, b);
    const QStringView kost[2] = {kostenstelle(b.kostenstelle1, vorgaben.kostenstelle1),
                                 kostenstelle(b.kostenstelle2, vorgaben.kostenstelle2)};
    for (int i = 0; i < 2; ++i) {
        if (kost[i].isEmpty())
            continue;
        if (obe) {
            *p++ = i == 0 ? 'f' : 'g';
            p = rechtsNullenAus(p, kost[i], 4, ziffer);
        } else {
            *p++ = i == 0 ? '\xBB' : '\xBC';
            p = textFeld(p, kost[i].left(8), false);
            *p++ = kFeldEnde;
        }
    }
    *p++ = kTextAnfang;
    p = textFeld(p, QStringView(b.buchungstext).left(30), true);
    *p++ = kFeldEnde;
    const QByteArrayView schluss = obe ? QByteArrayView("o01y") : QByteArrayView("\xB3" "EUR\x1Cy");
    QStringView id;
    if (aktuellerAuftrag && aktuellerAuftrag->steuer == 3)
        id = QStringView(aktuellerAuftrag->egid).trimmed();
    const qsizetype laenge = (p - puffer) + (id.isEmpty() ? 0 : id.size() + 2) + schluss.size();
    if (laenge > kSatzGrenze)
        buchungFehler(b, QStringLiteral("Der Satz ist mit %1 Byte zu lang für einen Block.").arg(laenge));
    if (!id.isEmpty()) {
        *p++ = '\xBA';
        p = textFeld(p, id, false);
        *p++ = kFeldEnde;
    }
    p = std::copy_n(schluss.data(), schluss.size(), p);
    satz.bytes.resize(p - puffer);  // keeps the capacity of the last record
    std::memcpy(satz.bytes.data(), puffer, p - puffer);
}

DatevBuchungssatz buchungssatz(const DatevKennung& k, const ExtfBuchung& b, const ExtfAuftrag* aktuellerAuftrag,
                               double faktor, const ExtfVorgaben& vorgaben)
{
    DatevBuchungssatz satz;
    buchungssatz(satz, k, b, aktuellerAuftrag, faktor, vorgaben);
    return satz;
}

QByteArray kontosatz(DatevFormat format, qint64 konto, const QString& beschriftung)
{
    const int stellen = format == DatevFormat::Obe ? 5 : 9;
    const QByteArray ziffern = QByteArray::number(konto);
    if (konto < 0 || ziffern.size() > stellen)
        throw ExportError(kontoFehler(konto, stellen));
    return 't' + QByteArray(stellen - ziffern.size(), '0') + ziffern + kTextAnfang + oem(beschriftung, 40) + kFeldEnde
           + 'y';
}

QByteArray summensatz(DatevFormat format, qint64 cent)
{
    const int stellen = format == DatevFormat::Obe ? 12 : 14;
    char betrag[32];
    const char* ende = betragFeld(betrag, QByteArray::number(cent < 0 ? -cent : cent), stellen);
    if (!ende)
        throw ExportError(
            QStringLiteral("Die Summe der Buchungen passt nicht in das Summenfeld mit %1 Stellen.").arg(stellen));
    return (cent < 0 ? "w" : "x") + QByteArray(betrag, ende - betrag) + 'y';
}

}  // namespace DatevSatz
