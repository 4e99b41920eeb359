/*
 * Appends bookings to the local journal through one INSERT prepared in the constructor, with 18 or
 * 19 columns depending on whether the table has ValutaDatum. buche binds the values in exactly the
 * order of spaltenListe. The voucher number comes from belegnummer, which reads the journal's next
 * number once and then counts on in memory after each written booking. neuerBeleg and oMaxBuchNr_
 * make every booking of one document reuse the number its first booking took. stand and
 * zuruecksetzen let the run give the numbers of a failed document back.
 */
#include "import/buchungsschreiber.h"

#include "import/buchungstext.h"
#include "import/feldwerte.h"
#include "store/hilfsfunktionen.h"
#include "store/lokaledatenbank.h"

#include <QElapsedTimer>
#include <QSqlError>

#include <algorithm>
#include <stdexcept>

namespace fibuimport {

namespace {

// The order of these columns is the order in which buche binds its values. ValutaDatum is appended
// last, and only when the table has it.
QString spaltenListe(bool mitValuta)
{
    QString s = QStringLiteral(
        "Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto, USTBetrag, USTSollKonto, "
        "USTHabenKonto, MwSt, MwStPro, PrgNr, Mandant, Auftrag, Adresse, Kostenstelle1, Splittnummer");
    if (mitValuta)
        s += QStringLiteral(", ValutaDatum");
    return s;
}

// A date as the journal stores it, "yyyy-MM-dd": the text the driver would make of it, without
// the general date formatting it runs for every value bound. No date (NULL) and unusual years go
// as they are.
QVariant datumWert(const QDate& d)
{
    // Invalid dates and years outside 1..9999 are passed on as QDate, and the driver decides how
    // to store them.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return QVariant(d);
    // Each digit is taken separately, with zero padding built in: year 987 gives the digits 0, 9,
    // 8, 7 and month 3 gives 0, 3.
    const int ziffern[8] = {d.year() / 1000, d.year() / 100 % 10, d.year() / 10 % 10, d.year() % 10,
                            d.month() / 10, d.month() % 10, d.day() / 10, d.day() % 10};
    QString s(10, QLatin1Char('-'));
    // p skips positions 4 and 7, which keep the '-' the string was filled with, so the eight
    // digits land around the two separators.
    for (int i = 0, p = 0; i < 8; ++i, ++p) {
        if (p == 4 || p == 7)
            ++p;
        s[p] = QLatin1Char(char('0' + ziffern[i]));
    }
    return s;
}

QVariant wennNichtNull(int wert)
{
    // Zero is bound as a typed null Int, so the column stores NULL rather than 0.
    return wert != 0 ? QVariant(wert) : QVariant(QMetaType(QMetaType::Int));
}

}  // namespace

BuchungsSchreiber::BuchungsSchreiber(QSqlDatabase journal, const ImportKontext& kontext)
    : journal_(std::move(journal)), kontext_(kontext)
{
    const QString tabelle = LokalerTabellenname(TabelleBuchungen, journal_);
    // Whether the journal has ValutaDatum decides both the column list and the placeholder count,
    // and buche binds the value date only in that case.
    hatValuta_ = journal_.record(tabelle).indexOf(QStringLiteral("ValutaDatum")) >= 0;
    // 18 or 19 placeholders for one row, matching the count of names in spaltenListe.
    platzhalter_ = std::make_unique<Platzhalter>(1, hatValuta_ ? 19 : 18);
    insert_ = std::make_unique<QSqlQuery>(journal_);
    // A statement that does not prepare throws, so a constructed writer always holds a prepared
    // insert.
    if (!insert_->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                              .arg(tabelle, spaltenListe(hatValuta_), platzhalter_->werte())))
        throw std::runtime_error(("Journal nicht beschreibbar: " + insert_->lastError().text()).toStdString());
}

BuchungsSchreiber::~BuchungsSchreiber() = default;

int BuchungsSchreiber::belegnummer(const BelegZeile& beleg)
{
    // The journal's next number is read on the first call only, and that read is counted as a
    // statement. From then on the counter lives in memory.
    if (maxBuchNr_ < 1) {
        maxBuchNr_ = NaechsteNummer(QStringLiteral("Buchungsnummer"), journal_);
        ++anweisungen_;
    }
    // Worked case: the counter stands at 100 and neuerBeleg has set oMax to 0, so the first
    // booking takes 100. buche then sets oMax to 100 and the counter to 101. The second booking of
    // the same document is reset to 100. The next document, after neuerBeleg, takes 101.
    if (oMaxBuchNr_ > 0)
        maxBuchNr_ = oMaxBuchNr_;
    if (kontext_.vorgangsnrAlsBelegnr) {
        // The voucher field holds numbers only: a document number it cannot take falls back to
        // the counter.
        bool ok = false;
        // " 4711" gives 4711, while "R-4711" fails toInt and the booking takes the counter
        // instead. The counter still advances either way.
        const int nummer = beleg.vorgangsnummer.trimmed().toInt(&ok);
        if (ok)
            return nummer;
    }
    return maxBuchNr_;
}

QDate BuchungsSchreiber::buchungsDatum(int art, const BelegZeile& beleg) const
{
    QDate datum;
    // Sales take the document date, claim corrections the period start, and payments, discounts
    // and reversals the booking date. Any other kind, such as overpayment, starts invalid and
    // falls to the booking date, then to the document date.
    if (art == Verkauf)
        datum = beleg.vorgangsdatum.date();
    else if (art == Forderung)
        datum = von_;
    else if (art == Bezahlung || art == Skonto || art == Storno)
        datum = beleg.buchdatum.date();
    if (!datum.isValid())
        datum = beleg.buchdatum.date();
    if (!datum.isValid())
        datum = beleg.vorgangsdatum.date();
    return datum;
}

QDate BuchungsSchreiber::valutaDatum(int art, const BelegZeile& beleg) const
{
    // Only sales in the revenue import that carry a valid value date get one; every other booking
    // binds an invalid date.
    if (kontext_.modus != ImportModus::Erloese || art != Verkauf || !beleg.valutaDatum)
        return {};
    const QDate valuta = *beleg.valutaDatum;
    if (!valuta.isValid())
        return {};
    int tage = 0;
    // The longest of up to three payment terms is added, and a missing term counts as 0: terms 10,
    // none and 30 add 30 days.
    for (const std::optional<int>& t : {beleg.tage1, beleg.tage2, beleg.tage3})
        tage = std::max(tage, t.value_or(0));
    return valuta.addDays(tage);
}

qint64 BuchungsSchreiber::buche(const Buchung& b, const BelegZeile& beleg, const AdressZeile& adresse)
{
    const int nummer = belegnummer(beleg);
    // Overpayments are stored with flipped sign, for gross and VAT alike.
    const double vorzeichen = b.art == Ueberzahlung ? -1.0 : 1.0;
    // Amounts the journal and DATEV cannot hold fail the document instead of being booked.
    if (!BetragDarstellbar(b.brutto) || !BetragDarstellbar(b.mwst))
        throw std::runtime_error(QStringLiteral("Ungültiger Betrag: %1 (brutto), %2 (MwSt); erlaubt sind höchstens "
                                                "10 Vorkommastellen.")
                                     .arg(b.brutto).arg(b.mwst).toStdString());
    // Rounding happens after the range check, so the check sees the unrounded amounts.
    const double brutto = Runden(2, vorzeichen * b.brutto);
    const double mwst = Runden(2, vorzeichen * b.mwst);
    const BuchungsKonten konten = buchungsKonten(kontext_.modus, b.art, b.personenkonto, b.konto);
    // Whether the booking carries tax is decided on the rounded VAT. A VAT under half a cent
    // therefore books no VAT account, code or rate.
    const bool mitSteuer = mwst != 0.0;
    const QVariant keinKonto(QMetaType(QMetaType::Int));
    const QVariant vatKonto = mitSteuer ? QVariant(b.vatKonto) : keinKonto;

    QSqlQuery& q = *insert_;
    int i = 0;
    // Each call advances i, so the sequence of binden calls below must follow spaltenListe column
    // by column.
    const auto binden = [&](const QVariant& wert) { q.bindValue((*platzhalter_)[i++], wert); };
    binden(nummer);
    binden(datumWert(buchungsDatum(b.art, beleg)));
    binden(konten.soll);
    binden(konten.haben);
    binden(buchungstext(kontext_.modus, b.art, beleg, adresse, kontext_.eigenerText, kontext_.textVorlage));
    binden(brutto);
    // Net is the rounded gross minus the rounded VAT, rounded again: 119.00 - 19.00 gives 100.00.
    binden(Runden(2, brutto - mwst));
    binden(mwst);
    // The VAT account fills exactly one of the two VAT columns, chosen by buchungsKonten; the
    // other column gets NULL.
    binden(konten.vatImSoll ? vatKonto : keinKonto);
    binden(konten.vatImSoll ? keinKonto : vatKonto);
    binden(mitSteuer ? QVariant(b.steuer.code) : keinKonto);
    binden(mitSteuer ? QVariant(b.steuer.satz) : QVariant(QMetaType(QMetaType::Double)));
    binden(kontext_.prgNr);
    binden(kontext_.mandant);
    binden(beleg.auftrag);
    binden(beleg.adresse1);
    binden(wennNichtNull(b.kostenstelle));
    // Split number 0 or below is stored as NULL.
    binden(b.splittnummer > 0 ? QVariant(b.splittnummer) : keinKonto);
    if (hatValuta_)
        binden(datumWert(valutaDatum(b.art, beleg)));
    ++anweisungen_;
    QElapsedTimer uhr;
    uhr.start();
    const bool ok = q.exec();
    // Only the statement itself is timed, not the binding.
    journalNs_ += uhr.nsecsElapsed();
    if (!ok)
        throw std::runtime_error(("Buchung nicht gespeichert: " + q.lastError().text()).toStdString());
    // The BuchNr returned is the row id the driver reports for the insert.
    const qint64 buchNr = q.lastInsertId().toLongLong();
    // The counter moves only after a successful insert, so a failed booking uses up no number.
    oMaxBuchNr_ = maxBuchNr_;
    ++maxBuchNr_;
    return buchNr;
}

}  // namespace fibuimport
