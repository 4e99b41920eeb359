#include "export/feldbytes.h"

#include "store/zahlen.h"
#include "store/zeichensatz.h"

#include <cmath>

namespace FeldBytes {

void ganzzahl(QByteArray& out, qint64 n)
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

void betrag(QByteArray& out, double wert, int stellen)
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
    out += ZahlZuText(stellen, wert).toLatin1();
}

void zweiStellen(QByteArray& out, int n)
{
    out += static_cast<char>('0' + n / 10 % 10);
    out += static_cast<char>('0' + n % 10);
}

void ddmm(QByteArray& out, const QDate& datum)
{
    if (!datum.isValid())
        return;
    int jahr = 0, monat = 0, tag = 0;
    datum.getDate(&jahr, &monat, &tag);
    zweiStellen(out, tag);
    zweiStellen(out, monat);
}

void text(QByteArray& out, QStringView text)
{
    ZuAnsiAnhaengen(out, text);
}

}  // namespace FeldBytes
