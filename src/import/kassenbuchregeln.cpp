/*
 * Turns cash-book rows into journal bookings: kassenbuchPlan maps each read column onto a
 * KassenbuchEintrag field, kassenbuchBuchung derives one booking from one entry, and
 * kassenbuchFehler then decides whether that booking may be written. The voucher counter passed by
 * reference is the only state carried from call to call, so entries get counter numbers in the
 * order they are booked. The other functions pick the cash-book tables out of a connection's table
 * list and reduce a stored path to a table name.
 */
#include "import/kassenbuchregeln.h"

#include "import/feldwerte.h"
#include "import/mwsteintabelle.h"
#include "import/mwsttabelle.h"
#include "import/steuerregeln.h"
#include "store/zahlen.h"

#include <QSqlDatabase>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace fibuimport {

namespace {

// A whole-number field read through the checked conversion: a value it cannot take marks the
// entry instead of becoming some other number.
template <typename T>
std::function<void(KassenbuchEintrag&, const QVariant&)> ganzzahl(T KassenbuchEintrag::*feld, const QString& name)
{
    // Only the first bad value of an entry is kept in ungueltig; a later bad field leaves that
    // text unchanged and the field at its previous value.
    return [feld, name](KassenbuchEintrag& e, const QVariant& v) {
        const double d = alsZahl(v);
        std::optional<T> wert;
        // int fields go through Int32Aus and the qint64 key through GanzzahlAus, so each value is
        // checked against the size of its own field.
        if constexpr (std::is_same_v<T, int>)
            wert = Int32Aus(d);
        else
            wert = GanzzahlAus(d);
        if (wert)
            e.*feld = *wert;
        else if (e.ungueltig.isEmpty())
            e.ungueltig = QStringLiteral("Das Feld %1 enthält \"%2\", das ist keine gültige Zahl.").arg(name, v.toString());
    };
}

}  // namespace

Spaltenplan<KassenbuchEintrag> kassenbuchPlan(const QString& schluesselFeld)
{
    using E = KassenbuchEintrag;
    Spaltenplan<E> plan;
    // The key column is registered under whatever name the caller passes as the table's first
    // field; the three whole-number columns go through ganzzahl, so an oversized value sets
    // ungueltig instead of becoming a wrong account or code.
    plan.spalte(schluesselFeld, true, FuerAuswahl, ganzzahl(&E::schluessel, schluesselFeld))
        .pflicht(QStringLiteral("Datum"), &E::datum, FuerAuswahl)
        .spalte(QStringLiteral("Gegenkonto"), true, FuerKasse, ganzzahl(&E::gegenkonto, QStringLiteral("Gegenkonto")))
        .pflicht(QStringLiteral("Fibu"), &E::fibu, FuerKasse)
        .pflicht(QStringLiteral("Belegnummer"), &E::belegnummer, FuerBuchung)
        .pflicht(QStringLiteral("Einnahme"), &E::einnahme, FuerBuchung)
        .pflicht(QStringLiteral("Ausgabe"), &E::ausgabe, FuerBuchung)
        .pflicht(QStringLiteral("Steuer"), &E::steuer, FuerBuchung)
        .spalte(QStringLiteral("MwSt"), true, FuerBuchung, ganzzahl(&E::mwst, QStringLiteral("MwSt")))
        .pflicht(QStringLiteral("Beschreibung"), &E::beschreibung, FuerBuchung)
        .spalte(QStringLiteral("Faktor"), false, FuerBuchung,
                [](E& e, const QVariant& v) { zeilenwert::setzen(e.faktor, v); });
    return plan;
}

int belegnummerAlsZahl(const QString& belegnummer)
{
    bool ok = false;
    const int nummer = belegnummer.trimmed().toInt(&ok);
    return ok ? nummer : 0;
}

KassenbuchBuchung kassenbuchBuchung(const KassenbuchEintrag& e, int kasse, const MwStZeile* mwstZeile,
                                    const KassenbuchSteuerkonten* konten, int& maxBuchNr)
{
    KassenbuchBuchung b;
    // A Belegnummer of "0815" gives 815; one that reads as 0 or as no number takes the counter
    // instead, so a counter of 42 gives 42 and leaves 43.
    b.buchungsnummer = belegnummerAlsZahl(e.belegnummer);
    if (b.buchungsnummer == 0)
        b.buchungsnummer = maxBuchNr++;

    // A receipt that rounds to nothing is no receipt: the entry is an expense.
    const double einnahme = Runden(2, e.einnahme);
    const bool istEinnahme = einnahme != 0.0;
    const double betrag = istEinnahme ? einnahme : Runden(2, e.ausgabe);
    const int vatKonto = konten ? (istEinnahme ? konten->einnahme : konten->ausgabe) : 0;
    // For a receipt the cash account is debited, the counter account credited and the VAT account
    // set on the credit side; an expense swaps all three.
    if (istEinnahme) {
        b.soll = kasse;
        b.haben = e.gegenkonto;
        b.ustHabenKonto = vatKonto;
    } else {
        b.soll = e.gegenkonto;
        b.haben = kasse;
        b.ustSollKonto = vatKonto;
    }

    b.brutto = Runden(2, betrag);
    // Net is gross minus the stored tax, so the tax counts as part of the amount: 119.00 with
    // steuer 19.00 gives netto 100.00.
    b.netto = Runden(2, betrag - e.steuer);
    b.ustBetrag = Runden(2, e.steuer);
    // A missing Faktor reads as 0 and counts as 1, so no division by zero happens.
    const double faktor = e.faktor != 0.0 ? e.faktor : 1.0;
    // With a factor, VAT is recomputed as the difference, so gross = net + VAT still holds after
    // rounding: 119.00 and 100.00 with factor 2 give 59.50, 50.00 and VAT 9.50.
    if (faktor != 1.0) {
        b.brutto = Runden(2, b.brutto / faktor);
        b.netto = Runden(2, b.netto / faktor);
        b.ustBetrag = Runden(2, b.brutto - b.netto);
    }

    // Without an MWST.DB row the entry's own code is kept and the rate stays 0; with one, the rate
    // is taken for the entry's date, passed as both dates.
    b.mwst = mwstZeile ? mwstZeile->code : e.mwst;
    b.mwstPro = mwstZeile ? satzNachDatum(*mwstZeile, e.datum, e.datum) : 0.0;
    b.datum = e.datum;
    b.buchungstext = e.beschreibung;
    // Key 5 gives Auftrag -5.
    b.auftrag = -e.schluessel;
    return b;
}

QString kassenbuchFehler(const KassenbuchEintrag& e, const KassenbuchBuchung& b)
{
    // A conversion failure recorded by ganzzahl is reported before any amount is checked.
    if (!e.ungueltig.isEmpty())
        return e.ungueltig;
    // The amounts are checked after the division by the factor, so a tiny factor that inflates an
    // amount is caught here.
    for (double betrag : {b.brutto, b.netto, b.ustBetrag})
        if (!BetragDarstellbar(betrag))
            return QStringLiteral("Der Betrag %1 ist keine gültige Zahl oder zu groß für eine Buchung.").arg(betrag);
    return {};
}

bool istKassenbuchTabelle(const QString& tabelle)
{
    // A substring test: "KassenbuchNord" and "alt_KASSENBUCH" both count.
    return tabelle.contains(QLatin1String("kassenbuch"), Qt::CaseInsensitive);
}

QStringList kassenbuchTabellen(const QSqlDatabase& db)
{
    QStringList tabellen;
    for (const QString& t : db.tables(QSql::Tables))
        if (istKassenbuchTabelle(t))
            tabellen << t;
    // Sorting ignores letter case, so the order does not depend on how the server spells the
    // names.
    std::sort(tabellen.begin(), tabellen.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return tabellen;
}

QString kassenbuchTabellenname(const QString& gespeichert)
{
    // Backslashes become slashes first, so one lastIndexOf covers both separators: "
    // Daten\Kassenbuch.DB " gives "Kassenbuch"; without a separator lastIndexOf returns -1 and
    // mid(0) keeps the whole name.
    QString name = gespeichert.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}

}  // namespace fibuimport
