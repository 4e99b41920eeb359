/*
 * Chooses the personal account for an address in an import: the collective account named in the
 * options, an account the address already has (e > 0), or one built from its address number, the
 * address number plus an offset, or the next free number. The next free number comes from the
 * caller's hoechstesKonto callback, which is asked with the mode's smallest account number as the
 * minimum.
 */
#include "import/personenkontoregel.h"

#include "store/hilfsfunktionen.h"

#include <stdexcept>

namespace fibuimport {

namespace {

// A number read from a setting or an address, as an account; a value no account can take
// (1e300, NaN) fails the document instead of becoming some other account.
qint64 kontoAusText(const QString& text, const QString& was)
{
    const auto konto = GanzzahlAus(TextZuZahl(text));
    // An empty result, or a value with more than fifteen digits (positive or negative), throws
    // with the setting's name and the trimmed text.
    if (!konto || *konto > 999999999999999 || *konto < -999999999999999)
        throw std::runtime_error(QStringLiteral("%1 \"%2\" ergibt keine gültige Kontonummer.")
                                     .arg(was, text.trimmed())
                                     .toStdString());
    return *konto;
}

}  // namespace

// Returns the first laenge digits of a fixed ten-digit pattern: laenge 5 gives 70000 for Eingang
// and 10000 otherwise, and a laenge above ten keeps all ten digits.
qint64 kleinsteKontonummer(ImportModus modus, int laenge)
{
    const QString basis = modus == ImportModus::Eingang ? QStringLiteral("7000000000")
                                                         : QStringLiteral("1000000000");
    return basis.left(laenge).toLongLong();
}

// On the paths that reach the end, speichern is true only when e is not positive and the account
// is positive. The early return for e > 0 leaves speichern as KontoEntscheidung initialises it.
KontoEntscheidung personenkontoWaehlen(ImportModus modus, const PersonenkontoOptionen& optionen, qint64 e,
                                       const QString& nummer,
                                       const std::function<qint64(qint64 minimum)>& hoechstesKonto)
{
    KontoEntscheidung ergebnis;
    // Collective accounts take precedence even over a known account e.
    if (optionen.sammelkonten) {
        const QString text = modus == ImportModus::Eingang ? optionen.kreKonto : optionen.debKonto;
        ergebnis.konto = kontoAusText(text, QStringLiteral("Das Sammelkonto"));
    } else if (e > 0) {
        ergebnis.konto = e;
        return ergebnis;
    } else {
        const qint64 m = kleinsteKontonummer(modus, optionen.laenge);
        auto automatisch = [&] {
            const qint64 hoechstes = hoechstesKonto(m);
            // Example: m 70000 and a highest account of 70012 give 70013, while no account above m
            // (hoechstes 0 or 69999) gives 70001.
            return hoechstes > m ? hoechstes + 1 : m + 1;
        };
        qint64 r = 0;
        // Only automatic numbering skips parsing nummer, so an unreadable address number fails the
        // document in the other two modes.
        const qint64 adressNummer = optionen.nummern == KontenNummern::Automatisch
                                        ? 0
                                        : kontoAusText(nummer, QStringLiteral("Die Adressnummer"));
        switch (optionen.nummern) {
        case KontenNummern::Adressnummer:
            // An address number below the mode's minimum (for example 123 with m 70000) falls back
            // to the next free number.
            r = adressNummer < m ? automatisch() : adressNummer;
            break;
        case KontenNummern::MitOffset:
            r = adressNummer + optionen.offset;
            if (r < m)
                r = automatisch();
            break;
        case KontenNummern::Automatisch:
            r = automatisch();
            break;
        }
        ergebnis.konto = r < m ? m : r;
    }
    ergebnis.speichern = ergebnis.konto > 0 && !(e > 0);
    return ergebnis;
}

}  // namespace fibuimport
