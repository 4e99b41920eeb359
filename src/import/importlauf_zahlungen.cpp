// The settlement postings of the import run: the settlement of a closed document
// (Auftrag_RechnungAbschliessen), the single payments of a document in the period
// (Auftrag_RechnungTeilzahlungen, Auftrag_Teilzahlungen) and of the whole period after the
// document loop (RestTeilzahlungen). The rules live in abschluss.h and zahlungsregeln.h; here
// the rows are read and each unit is booked with the record of its write-back (FibuBuchung2 and
// Fibu_Verbindlichkeit of the document, Fibu of a payment row), all or nothing.

#include "import/importlauf.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "dataaccess/tqemquery.h"
#include "import/abschluss.h"
#include "import/feldwerte.h"
#include "import/journaltransaktion.h"
#include "import/slotaufbau.h"
#include "import/steuerregeln.h"
#include "import/zahlungsregeln.h"
#include "store/feedback.h"
#include "store/sicherungspunkt.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>

#include <stdexcept>

namespace fibuimport {

namespace {

// Payment rows of the period whose marks go back together.
constexpr int kZahlungsBlock = 200;

// A payment booked on account 0 would leave the money nowhere: the unit fails instead.
void zahlungskontoPruefen(int konto, const BelegZeile& doc)
{
    if (konto < 1)
        throw std::runtime_error(QStringLiteral("Kein Zahlungskonto: weder Konto des Vorgangs noch Konto1 der Zahlungsart %1")
                                     .arg(doc.zahlungsart)
                                     .toStdString());
}

}  // namespace

// The payment methods once per run; the payment rows follow block by block.
void ImportLauf::zahlungsleserBinden()
{
    zahlungsLeser_ = ZeilenLeser<ZahlungsZeile>(QStringLiteral("Zahlung"), zahlungsPlan());
    zahlungsLeser_.binden(wawi_.felder(QStringLiteral("Zahlung")));
    // Zahlart.db by its first field (the payment-method code); without Konto1 no method gives
    // an account, and a payment that needs one fails.
    zahlartKonten_.clear();
    const QSqlRecord zahlartFelder = wawi_.felder(QStringLiteral("Zahlart"));
    const int konto1 = zahlartFelder.indexOf(QStringLiteral("Konto1"));
    if (zahlartFelder.isEmpty() || konto1 < 0)
        return;
    wawi_.jedeZeile(QStringLiteral("SELECT ") + zahlartFelder.fieldName(0) + QStringLiteral(", ")
                        + zahlartFelder.fieldName(konto1) + QStringLiteral(" FROM Zahlart"),
                    {}, [&](const QSqlQuery& q) {
                        const QString art = schluessel(q.value(0));
                        if (!zahlartKonten_.contains(art))
                            zahlartKonten_.insert(art, static_cast<int>(alsZahl(q.value(1))));
                    });
}

// The payment rows of the block's documents in index order (Vorgang), one statement per 400.
void ImportLauf::zahlungenLaden(const QVariantList& auftraege)
{
    zahlungen_.clear();
    if (auftraege.isEmpty() || !zahlungsLeser_.fehlend(FuerZahlung).isEmpty())
        return;
    wawi_.jedeZeileMit(zahlungsLeser_, QStringLiteral("Auftrag"), auftraege,
                       [&](const ZahlungsZeile& z) { zahlungen_[z.auftrag].append(z); },
                       QStringLiteral("Auftrag, Zahlung"));
}

int ImportLauf::zahlungskontoVon(const BelegZeile& doc) const
{
    return zahlungskonto(doc.konto, zahlartKonten_.value(schluessel(doc.zahlungsart), 0));
}

int ImportLauf::GetAuftragBezahlung(const BelegZeile& doc, const AdressZeile& adresse)
{
    const double offen = offenerBetragVon(doc);
    if (offen == 0.0)
        return 0;
    int n = 0;
    if (gemerkt_.auftrag == doc.auftrag && doc.auftrag != 0) {
        slots_ = gemerkt_.faecher;
        n = gemerkt_.n;
    } else {
        // The messages of slot building were shown when the document was posted.
        QStringList meldungen;
        n = GetAuftragVerkauf(slots_, kontext_, stamm_, doc, adresse, positionen_.value(doc.auftrag), meldungen);
    }
    return offenAufteilen(slots_, n, doc.bezahlt, offen);
}

void ImportLauf::Auftrag_RechnungAbschliessen(int flag, Beleg& beleg)
{
    belegLeser_.pruefen(FuerZahlung);
    BelegZeile& doc = beleg.zeile;
    schreiber_->neuerBeleg();
    const int personenkonto = KundenAnlegen(doc.adresse1);
    const AdressZeile adresse = adresseVon(doc.adresse1);
    const int zahlungskonto = zahlungskontoVon(doc);
    // The open amount is split over the slots of the posting: it needs what the posting needs.
    if (offenerBetragVon(doc) != 0.0) {
        belegLeser_.pruefen(FuerBuchung);
        positionsLeser_.pruefen(FuerBuchung);
        adressLeser_.pruefen(FuerBuchung);
        artikelLeser_.pruefen(FuerBuchung);
    }
    int n = GetAuftragBezahlung(doc, adresse);
    if (abschlussGesperrt(optionen_.nurKonto, optionen_.bezKonto, zahlungskonto, personenkonto))
        return;
    if (n > 0)
        splitt_->ziehen();
    else
        splitt_->zuruecksetzenAuf0();
    if (kontext_.modus == ImportModus::Eingang && eingangUnbezahlt(doc.bezahlt, offenerBetragVon(doc), kontext_.komma1))
        n = 0;

    AbschlussDaten d;
    d.flag = flag;
    d.storniert = doc.storniert;
    d.steuer = doc.steuer;
    d.bezahlungDirekt = doc.bezahlungDirekt;
    d.personenkonto = personenkonto;
    d.zahlungskonto = zahlungskonto;
    d.splittnummer = splitt_->aktuell();
    d.steuerTag = steuerDatum(doc);
    d.vorgang = doc.vorgangsdatum.date();
    const AbschlussPlan plan = abschlussBuchungen(d, slots_, n, stamm_, mwstEin_, kontext_.modus);
    if (plan.direktzahlung)
        zahlungskontoPruefen(zahlungskonto, doc);

    qint64 buchung2 = 0;
    einheitBuchen(plan.buchungen, doc, adresse, [&](const QVector<qint64>& nummern) {
        buchung2 = fibuBuchung2(plan, d.storniert, nummern.value(0));
        return Rueckschreibung::verbindlichkeit(doc.auftrag, plan.verbindlichkeit, buchung2);
    });
    // The next decision line of the document sees it settled.
    doc.fibuBuchung2 = buchung2;
    doc.fibuVerbindlichkeit = plan.verbindlichkeit;
}

void ImportLauf::Auftrag_RechnungTeilzahlungen(Beleg& beleg)
{
    zahlungsLeser_.pruefen(FuerZahlung);
    auto it = zahlungen_.find(beleg.zeile.auftrag);
    if (it == zahlungen_.end())
        return;
    const Zeitraum zeitraum{von_, bis_};
    for (ZahlungsZeile& zahlung : it.value()) {
        if (!zeitraum.enthaelt(zahlung.datum)
            || !teilzahlungFaellig(beleg.zeile.storniert, zahlung.fibu, zahlung.storno))
            continue;
        try {
            Auftrag_Teilzahlungen(beleg.zeile, beleg.effektiveArt, zahlung);
        } catch (...) {
            // Reported with the document; the payments of the period leave it alone in this run.
            fehlgeschlageneZahlungen_.insert(zahlung.zahlung);
            throw;
        }
    }
}

void ImportLauf::Auftrag_Teilzahlungen(const BelegZeile& doc, int effektiveArt, ZahlungsZeile& zahlung)
{
    belegLeser_.pruefen(FuerZahlung);
    schreiber_->neuerBeleg();
    const int personenkonto = KundenAnlegen(doc.adresse1);
    const AdressZeile adresse = adresseVon(doc.adresse1);
    const int konto = teilzahlungskonto(zahlungskontoVon(doc), zahlung.konto);
    zahlungskontoPruefen(konto, doc);
    // The sides follow the effective kind, so that every credit-note kind of either mode is paid
    // in the direction of its direct payment.
    const Buchung buchung = teilzahlungsBuchung(istGutschriftsArt(effektiveArt), doc.storniert, zahlung.storno,
                                                zahlung.betrag, personenkonto, konto, splitt_->aktuell());
    const bool fibu = !teilzahlungIstStorno(doc.storniert, zahlung.storno);

    // The booking is dated with the payment: the writer sees the document with the payment's date
    // as Buchdatum, the document itself keeps its own.
    BelegZeile datiert = doc;
    datiert.buchdatum = zahlung.datum;
    einheitBuchen({buchung}, datiert, adresse,
                  [&](const QVector<qint64>&) { return Rueckschreibung::zahlung(zahlung.zahlung, fibu); });
    zahlung.fibu = fibu;
}

void ImportLauf::RestTeilzahlungen(Feedback& feedback)
{
    QVector<ZahlungsZeile> zeilen;
    QHash<int, QVector<BelegZeile>> belege;
    try {
        zahlungsLeser_.pruefen(FuerZahlung);
        const int server = wawi_.serverType();
        const QString bedingung = TQemQuery::TranslateBDEToADO(teilzahlungsBedingung(von_, bis_, server), server);
        zeilen = wawi_.typisiert(zahlungsLeser_, QStringLiteral("SELECT ") + zahlungsLeser_.spaltenliste()
                                                     + QStringLiteral(" FROM Zahlung WHERE ") + bedingung);
        QVariantList auftraege;
        QSet<int> gesehen;
        for (const ZahlungsZeile& z : std::as_const(zeilen)) {
            if (!gesehen.contains(z.auftrag)) {
                gesehen.insert(z.auftrag);
                auftraege << z.auftrag;
            }
        }
        // The document table without the period's condition, only (Art<>11) unless receipts count.
        QSet<int> adressen;
        wawi_.jedeZeileMit(belegLeser_, QStringLiteral("Auftrag"), auftraege, [&](const BelegZeile& doc) {
            if (!kontext_.eZBerichtFibu && doc.art == 11)
                return;
            belege[doc.auftrag].append(doc);
            adressen.insert(doc.adresse1);
        });
        adressen_.clear();
        QVariantList schl;
        for (int a : std::as_const(adressen))
            schl << a;
        wawi_.jedeZeileMit(adressLeser_, QStringLiteral("Adresse"), schl,
                           [&](const AdressZeile& r) { adressen_.insert(r.adresse, r); });
    } catch (const std::exception& e) {
        feedback.addMessage(QStringLiteral("Fehler beim Lesen der Zahlungen: ") + fehlerText(e));
        error1_ = true;
        return;
    }

    const Zeitraum zeitraum{von_, bis_};
    const int anzahl = zeilen.size();
    for (int i = 0; i < anzahl && !rueckschreibungOffen_ && !feedback.cancelled(); ++i) {
        QCoreApplication::processEvents();
        ZahlungsZeile& zahlung = zeilen[i];
        feedback.setProgress(qint64(i + 1) * 100 / anzahl, 100);
        feedback.setStatus(QString::number(i + 1) + QStringLiteral(" Zahlungen von ") + QString::number(anzahl)
                           + QStringLiteral(" verarbeitet"));
        const auto it = belege.constFind(zahlung.auftrag);
        if (it == belege.constEnd() || it.value().size() != 1 || fehlgeschlageneZahlungen_.contains(zahlung.zahlung))
            continue;
        const BelegZeile& doc = it.value().first();
        auto artFlags = auftragArten_.constFind(doc.art);
        const int effektiv = effektiveArt(doc.art, artFlags == auftragArten_.constEnd() ? nullptr : &artFlags.value());
        // The mode by the effective kind: a user kind counted as an incoming invoice belongs to
        // the supplier side, whatever its number.
        if (doc.mandant != kontext_.mandant || !artGehoertZumModus(effektiv, kontext_.modus)
            || !zeitraum.enthaelt(zahlung.datum) || !teilzahlungFaellig(doc.storniert, zahlung.fibu, zahlung.storno))
            continue;
        try {
            Auftrag_Teilzahlungen(doc, effektiv, zahlung);
        } catch (const std::exception& e) {
            feedback.addMessage(QStringLiteral("Fehler beim Importieren Auftragsnr:") + doc.vorgangsnummer
                                + QStringLiteral("\r") + fehlerText(e));
            error1_ = true;
        }
        // The marks go back block by block, as those of the documents.
        if ((i + 1) % kZahlungsBlock == 0)
            blockAbschliessen(feedback);
    }
    blockAbschliessen(feedback);
}

void ImportLauf::einheitBuchen(const QVector<Buchung>& buchungen, const BelegZeile& doc, const AdressZeile& adresse,
                               const std::function<Rueckschreibung(const QVector<qint64>&)>& satz)
{
    // A unit that fails gives its voucher numbers back with its bookings.
    const BuchungsSchreiber::Stand stand = schreiber_->stand();
    try {
        if (!blockTransaktion_) {
            blockTransaktion_ = std::make_unique<JournalTransaktion>(journal_);
            ++transaktionsAnweisungen_;
        }
        Sicherungspunkt sicherung(*einheitPunkte_);
        if (!sicherung.aktiv())
            throw std::runtime_error(("Journal: " + sicherung.fehler()).toStdString());
        ++transaktionsAnweisungen_;
        QVector<qint64> nummern;
        for (const Buchung& b : buchungen)
            nummern << schreiber_->buche(b, doc, adresse);
        Rueckschreibung r = satz(nummern);
        for (qint64 nr : std::as_const(nummern))
            r.mitBuchung(nr);
        if (!sicherung.commit())
            throw std::runtime_error(("Journal: " + sicherung.fehler()).toStdString());
        ++transaktionsAnweisungen_;
        offen_.append(OffenerBeleg{r, doc.vorgangsnummer, int(nummern.size()), true});
        ++zaehler_.abgerechnet;
        zaehler_.buchungen += nummern.size();
    } catch (...) {
        schreiber_->zuruecksetzen(stand);
        throw;
    }
}

}  // namespace fibuimport
