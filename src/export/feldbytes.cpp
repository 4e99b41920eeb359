#include "export/feldbytes.h"

#include "store/zahlen.h"
#include "store/zeichensatz.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace {

// Whether a positive normal value may lie exactly halfway between two 15-digit numbers. A
// value with f binary places after the point has exactly f decimal places, the last a 5; a
// tie needs exactly 16 significant digits. Values near that count are all reported.
bool vielleichtGleichAuf(double wert)
{
    const auto bits = std::bit_cast<quint64>(wert);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
    const quint64 mantisse = (bits & ((quint64(1) << 52) - 1)) | (quint64(1) << 52);
    const int stellenNachKomma = std::max(0, -(exponent + std::countr_zero(mantisse)));
    const int stellenVorKomma = static_cast<int>(std::floor(std::log10(wert))) + 1;
    return std::abs(stellenVorKomma + stellenNachKomma - 16) <= 1;
}

}  // namespace

namespace FeldBytes {

void ganzzahl(std::string& out, qint64 n)
{
    char puffer[24];
    char* const ende = puffer + sizeof puffer;
    char* p = ende;
    quint64 u = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0)
        *--p = '-';
    out.append(p, ende - p);
}

void betrag(std::string& out, double wert, int stellen)
{
    static constexpr double potenz[] = {1, 10, 100, 1000, 10000};
    static constexpr qint64 ganzePotenz[] = {1, 10, 100, 1000, 10000};
    // An amount that lies within 1/100 of a unit of its last decimal place (every rounded
    // amount does) has that place as its correctly rounded text; below 1e14 the product is
    // exact to better than 1/100. Anything else goes the general way.
    if (stellen >= 0 && stellen <= 4 && wert >= 0 && !std::signbit(wert)) {
        const double skaliert = wert * potenz[stellen];
        const double ganz = std::nearbyint(skaliert);
        if (skaliert < 1e14 && std::fabs(skaliert - ganz) < 0.01) {
            const qint64 n = static_cast<qint64>(ganz);
            ganzzahl(out, n / ganzePotenz[stellen]);
            if (stellen > 0) {
                out += ',';
                char nachkomma[4];
                qint64 rest = n % ganzePotenz[stellen];
                for (int i = stellen - 1; i >= 0; --i) {
                    nachkomma[i] = static_cast<char>('0' + rest % 10);
                    rest /= 10;
                }
                out.append(nachkomma, stellen);
            }
            return;
        }
    }
    const QByteArray text = ZahlZuText(stellen, wert).toLatin1();
    out.append(text.constData(), text.size());
}

void zahl(std::string& out, double wert)
{
    // Whole amounts need no decimal formatting; the text is the same.
    if (wert == std::trunc(wert) && std::fabs(wert) < 1e15 && !std::signbit(wert)) {
        ganzzahl(out, static_cast<qint64>(wert));
        return;
    }
    // Amounts: a value that is the double nearest to a whole number of cents (below 1e13, so at
    // most fifteen digits) has exactly those cents as its fifteen significant digits.
    if (wert != 0 && std::fabs(wert) < 1e13) {
        const double cent = std::nearbyint(wert * 100);
        if (cent / 100 == wert) {
            const qint64 c = static_cast<qint64>(std::fabs(cent));
            if (wert < 0)
                out += '-';
            ganzzahl(out, c / 100);
            if (const int rest = static_cast<int>(c % 100); rest != 0) {
                out += ',';
                out += static_cast<char>('0' + rest / 10);
                if (rest % 10 != 0)
                    out += static_cast<char>('0' + rest % 10);
            }
            return;
        }
    }
    // Fifteen significant digits, correctly rounded, trailing zeros dropped, as the general
    // form of printf gives them. Only an exact tie (the value's digits end in a 5 right after
    // the fifteenth) may be rounded differently, so such a value, and any outside the range
    // that is written without an exponent, goes the general way.
    const double betragWert = std::fabs(wert);
    if (std::isfinite(wert) && betragWert >= 1e-4 && betragWert < 1e14 && !vielleichtGleichAuf(betragWert)) {
        char puffer[32];
        const auto r = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::general, 15);
        if (r.ec == std::errc()) {
            for (char* p = puffer; p != r.ptr; ++p)
                out += *p == '.' ? ',' : *p;
            return;
        }
    }
    QString text = QString::number(wert, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const QByteArray bytes = text.toLatin1();
    out.append(bytes.constData(), bytes.size());
}

void zweiStellen(std::string& out, int n)
{
    out += static_cast<char>('0' + n / 10 % 10);
    out += static_cast<char>('0' + n % 10);
}

void ddmm(std::string& out, const QDate& datum)
{
    if (!datum.isValid())
        return;
    int jahr = 0, monat = 0, tag = 0;
    datum.getDate(&jahr, &monat, &tag);
    zweiStellen(out, tag);
    zweiStellen(out, monat);
}

void text(std::string& out, QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out += static_cast<char>(c.unicode());
        else
            out += ZuAnsi(QString(c)).at(0);
    }
}

}  // namespace FeldBytes
