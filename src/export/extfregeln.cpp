/*
 * Checks the values of an EXTF export against the field rules of its header version. ExtfPruefung
 * takes the header, derives the version's limits, the fiscal year and the general-ledger account
 * length, then kopfPruefen checks the header and pruefen checks one booking's ExtfWerte per call.
 * All findings collect in one list in the order they are found. A finding with buchNr 0 belongs to
 * the header. buchNrn and meldungen read that list afterwards to name the bookings at fault and
 * build the messages.
 */
#include "export/extfregeln.h"

#include "store/zahlen.h"

#include <QSet>

#include <cmath>

namespace {

// More findings than this are summed up in one line: the journal filter shows them all.
constexpr int kMeldungenHoechstens = 500;

const QString kDatum = QStringLiteral("dd.MM.yyyy");

// Counts decimal digits, e.g. 123456 gives 6; a minus sign would count too, but konto rejects
// negatives before calling this.
int stellen(qint64 n)
{
    return static_cast<int>(QString::number(n).size());
}

// Only ASCII 0 to 9 count, so other Unicode digits fail; an empty text fails as well.
bool nurZiffern(const QString& text)
{
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// isLetterOrNumber admits any Unicode letter, so umlauts pass.
bool kostZeichenErlaubt(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' ');
}

// A number typed into the dialog for the header, checked against its range.
bool nummerImBereich(const QString& text, qint64 von, qint64 bis)
{
    const QString t = text.trimmed();
    // The 9-digit cap keeps toLongLong far from overflow and still covers the upper bound 9999999;
    // e.g. " 01001 " trims to "01001", which is 1001 and in range.
    if (!nurZiffern(t) || t.size() > 9)
        return false;
    const qint64 n = t.toLongLong();
    return n >= von && n <= bis;
}

}  // namespace

QString ExtfVerstoss::text() const
{
    // buchNr 0 is read as the header, which is how kopfPruefen's default-constructed base is
    // shown.
    const QString wo = buchNr == 0 ? QStringLiteral("Kopfsatz")
                                   : QStringLiteral("Buchungsnummer %1 (BuchNr %2)").arg(buchungsnummer).arg(buchNr);
    return QStringLiteral("%1: %2 \"%3\" – %4").arg(wo, feld, wert, regel);
}

namespace ExtfRegeln {

const ExtfGrenzen& grenzen(ExtfVersion version)
{
    // 510 / format 7: the limits of the classic interface guide; 700 / format 13: DATEV's
    // current table (Belegfeld 1 and cost centres widened, no amount of 0,00).
    static const ExtfGrenzen v510{12, 12, 60, 8, false, 15, 210, 10, true};
    // Function-local statics are built once and returned by reference; any version other than V700
    // gets the 510 limits.
    static const ExtfGrenzen v700{36, 12, 60, 36, true, 15, 210, 10, false};
    return version == ExtfVersion::V700 ? v700 : v510;
}

QString formatName(ExtfVersion version)
{
    return version == ExtfVersion::V700 ? QStringLiteral("EXTF 700") : QStringLiteral("EXTF 510");
}

}  // namespace ExtfRegeln

// wjEnde_ reads wjBeginn_, so this relies on wjBeginn_ being declared before wjEnde_. A fiscal
// year starting 1 April ends 31 March of the next year. With adresskontn 5, sachkontenLaenge_ is
// 4.
ExtfPruefung::ExtfPruefung(const ExtfKopf& kopf)
    : kopf_(kopf), g_(ExtfRegeln::grenzen(kopf.version)),
      wjBeginn_(ExtfFormat::wirtschaftsjahrBeginn(kopf)), wjEnde_(wjBeginn_.addYears(1).addDays(-1)),
      sachkontenLaenge_(kopf.adresskontn - 1)
{
}

void ExtfPruefung::melden(const ExtfVerstoss& basis, const QString& feld, const QString& wert,
                          const QString& regel)
{
    // The copy keeps the booking's numbers while each finding gets its own field, value and rule.
    ExtfVerstoss v = basis;
    v.feld = feld;
    v.wert = wert;
    v.regel = regel;
    verstoesse_ << v;
}

void ExtfPruefung::kopfPruefen()
{
    const ExtfVerstoss kopf;
    // The checks are independent, so every failing header value is reported, not only the first.
    if (!nummerImBereich(kopf_.beraterNr, 1001, 9999999))
        melden(kopf, QStringLiteral("Beraternummer"), kopf_.beraterNr,
               QStringLiteral("nur Ziffern, 1001 bis 9999999"));
    if (!nummerImBereich(kopf_.mandantNr, 1, 99999))
        melden(kopf, QStringLiteral("Mandantennummer"), kopf_.mandantNr, QStringLiteral("nur Ziffern, 1 bis 99999"));
    if (sachkontenLaenge_ < 4 || sachkontenLaenge_ > 8)
        melden(kopf, QStringLiteral("Sachkontenlänge"), QString::number(sachkontenLaenge_),
               QStringLiteral("4 bis 8 Stellen (Länge der Personenkonten minus 1)"));
    // An invalid from-date, an invalid to-date or a reversed period are all reported under the
    // to-date.
    if (!kopf_.von.isValid() || !kopf_.bis.isValid() || kopf_.von > kopf_.bis)
        melden(kopf, QStringLiteral("Datum bis"), kopf_.bis.toString(kDatum),
               QStringLiteral("der Zeitraum endet nicht vor seinem Beginn ") + kopf_.von.toString(kDatum));
}

void ExtfPruefung::konto(const QString& feld, qint64 konto, const QString& roh, const ExtfVerstoss& basis)
{
    // The checks run in order and stop at the first failure, so one account yields at most one
    // finding.
    if (!roh.isEmpty()) {
        melden(basis, feld, roh, QStringLiteral("ein Konto besteht nur aus Ziffern"));
        return;
    }
    if (konto < 0) {
        melden(basis, feld, QString::number(konto), QStringLiteral("ein Konto hat kein Vorzeichen"));
        return;
    }
    if (konto == 0) {
        melden(basis, feld, QStringLiteral("0"), QStringLiteral("Konto 0 gibt es in DATEV nicht"));
        return;
    }
    // With sachkontenLaenge_ 4, up to 5 digits pass and 123456 is reported.
    if (stellen(konto) > sachkontenLaenge_ + 1)
        melden(basis, feld, QString::number(konto),
               QStringLiteral("höchstens %1 Stellen (Sachkonten bis %2, Personenkonten %1 Stellen)")
                   .arg(sachkontenLaenge_ + 1)
                   .arg(sachkontenLaenge_));
}

void ExtfPruefung::pruefen(const ExtfWerte& w, qint64 buchNr, const QString& buchungsnummer)
{
    ExtfVerstoss basis;
    basis.buchNr = buchNr;
    basis.buchungsnummer = buchungsnummer;

    // A non-finite amount is printed with QString::number rather than as an amount with two
    // decimals; e.g. with a limit of 10 places, 1e10 fails.
    if (!std::isfinite(w.umsatz) || w.umsatz >= std::pow(10.0, g_.umsatzStellen))
        melden(basis, QStringLiteral("Umsatz (ohne Soll/Haben-Kz)"),
               std::isfinite(w.umsatz) ? ZahlZuText(2, w.umsatz) : QString::number(w.umsatz),
               QStringLiteral("höchstens %1 Stellen vor dem Komma").arg(g_.umsatzStellen));

    konto(QStringLiteral("Konto"), w.konto, w.kontoRoh, basis);
    konto(QStringLiteral("Gegenkonto (ohne BU-Schlüssel)"), w.gegenkonto, w.gegenkontoRoh, basis);

    const QString belegdatum = QStringLiteral("Belegdatum");
    // The else-if chain reports only the first date failure: validity, then the batch period, then
    // the fiscal year.
    if (!w.belegdatum.isValid())
        melden(basis, belegdatum, QString(), QStringLiteral("ein gültiges Datum"));
    else if (w.belegdatum < kopf_.von || w.belegdatum > kopf_.bis)
        melden(basis, belegdatum, w.belegdatum.toString(kDatum),
               QStringLiteral("liegt im Zeitraum des Stapels %1 bis %2")
                   .arg(kopf_.von.toString(kDatum), kopf_.bis.toString(kDatum)));
    else if (w.belegdatum < wjBeginn_ || w.belegdatum > wjEnde_)
        melden(basis, belegdatum, w.belegdatum.toString(kDatum),
               QStringLiteral("liegt im Wirtschaftsjahr %1 bis %2 (DATEV nimmt das Jahr aus dem Wirtschaftsjahr)")
                   .arg(wjBeginn_.toString(kDatum), wjEnde_.toString(kDatum)));

    if (w.belegfeld1.size() > g_.belegfeld1)
        melden(basis, QStringLiteral("Belegfeld 1"), w.belegfeld1,
               QStringLiteral("höchstens %1 Buchstaben und Ziffern (gekürzt wäre der Beleg nicht mehr eindeutig)")
                   .arg(g_.belegfeld1));

    const auto kost = [&](const QString& feld, const QString& wert) {
        // Length is checked first; the character rule applies only when the length fits and the
        // version demands it, and an empty value passes both.
        if (wert.size() > g_.kost)
            melden(basis, feld, wert, QStringLiteral("höchstens %1 Zeichen").arg(g_.kost));
        else if (g_.kostNurWort && !std::all_of(wert.cbegin(), wert.cend(), kostZeichenErlaubt))
            melden(basis, feld, wert, QStringLiteral("nur Buchstaben, Ziffern, \"_\" und Leerzeichen"));
    };
    kost(QStringLiteral("KOST1 - Kostenstelle"), w.kost1);
    kost(QStringLiteral("KOST2 - Kostenstelle"), w.kost2);

    if (w.egid.size() > g_.ustId)
        melden(basis, QStringLiteral("EU-Land u. UStID"), w.egid,
               QStringLiteral("höchstens %1 Zeichen (Länderkennzeichen und Nummer)").arg(g_.ustId));
}

QList<qint64> ExtfPruefung::buchNrn() const
{
    QList<qint64> out;
    // The set drops repeated findings of one booking, so each number appears once, in the order it
    // was first found.
    QSet<qint64> gesehen;
    for (const ExtfVerstoss& v : verstoesse_)
        if (v.buchNr != 0 && !gesehen.contains(v.buchNr)) {
            gesehen.insert(v.buchNr);
            out << v.buchNr;
        }
    return out;
}

QStringList ExtfPruefung::meldungen() const
{
    QStringList out;
    if (verstoesse_.isEmpty())
        return out;
    // The count covers every booking at fault, even those whose findings lie beyond the 500 lines
    // listed.
    const qsizetype buchungen = buchNrn().size();
    const bool kopf = std::any_of(verstoesse_.cbegin(), verstoesse_.cend(), [](const ExtfVerstoss& v) { return v.buchNr == 0; });
    QStringList wer;
    if (kopf)
        wer << QStringLiteral("der Kopfsatz");
    if (buchungen > 0)
        wer << QStringLiteral("%1 Buchung(en)").arg(buchungen);
    // The singular verb is used only when the header alone is at fault.
    out << QStringLiteral("Der DateV-Export wurde nicht ausgeführt: %1 %2 die Feldregeln von %3. Es wurde keine "
                          "Datei geschrieben und keine Buchung als exportiert markiert.")
               .arg(wer.join(QStringLiteral(" und ")),
                    kopf && buchungen == 0 ? QStringLiteral("verletzt") : QStringLiteral("verletzen"),
                    ExtfRegeln::formatName(kopf_.version));
    for (qsizetype i = 0; i < verstoesse_.size() && i < kMeldungenHoechstens; ++i)
        out << verstoesse_.at(i).text();
    if (verstoesse_.size() > kMeldungenHoechstens)
        out << QStringLiteral("... und %1 weitere Verstöße").arg(verstoesse_.size() - kMeldungenHoechstens);
    return out;
}
