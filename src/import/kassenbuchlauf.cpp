#include "import/kassenbuchlauf.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "dataaccess/tqemconnection.h"
#include "import/feldwerte.h"
#include "import/journalschreibmodus.h"
#include "import/journaltransaktion.h"
#include "store/einstellungen.h"
#include "store/failpoint.h"
#include "store/feedback.h"
#include "store/lokaledatenbank.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace fibuimport {

namespace {

// Entries per journal transaction and write-back of their marks.
constexpr int kBlockGroesse = 2000;
// Bookings per INSERT: 15 values each, within the 999 variables every SQLite takes.
constexpr int kZeilenJeEinfuegen = 32;

const QString kNichtGeoeffnet = QStringLiteral("Das Kassenbuch konnte nicht geöffnet werden!");
const QString kNichtEinlesbar = QStringLiteral("Dieses Kassenbuch kann nicht eingelesen werden!");
const QString kDatenfehler = QStringLiteral("Fehler während der Datenübernahme!");
const QString kBlockiert = QStringLiteral("Kassenbucheintrag ist blockiert: ");
const QString kNichtBuchbar = QStringLiteral("Kassenbucheintrag kann nicht gebucht werden: ");

QVariant wennNichtNull(int wert)
{
    return wert != 0 ? QVariant(wert) : QVariant(QMetaType(QMetaType::Int));
}

}  // namespace

KassenbuchKontext kassenbuchKontextAusEinstellungen(int kasse)
{
    const Einstellungen& e = einstellungen();
    return KassenbuchKontext{e.Aktiv_Mandant, e.Qem_Programm, kasse};
}

KassenbuchLauf::KassenbuchLauf(TQemConnection& wawi, QSqlDatabase journal, QString tabelle,
                               KassenbuchKontext kontext)
    : wawiVerbindung_(wawi),
      wawi_(wawi),
      journal_(std::move(journal)),
      protokoll_(journal_, wawi_),
      tabelle_(kassenbuchTabellenname(tabelle)),
      kontext_(kontext),
      platzhalter_(kZeilenJeEinfuegen, 15)
{
}

KassenbuchLauf::~KassenbuchLauf() = default;

void KassenbuchLauf::setZeitraum(const QDate& von, const QDate& bis)
{
    von_ = von;
    bis_ = bis;
}

KassenbuchLauf::Ergebnis KassenbuchLauf::ausfuehren(Feedback& feedback)
{
    QElapsedTimer uhr;
    uhr.start();
    Ergebnis e;
    {
        JournalSchreibmodus modus(journal_);
        e = lauf(feedback);
        try {
            protokoll_.erledigteFestschreiben();
        } catch (const std::exception& f) {
            // The marks are written; the records left complete again at the next start.
            feedback.addMessage(fehlerText(f));
            error1_ = true;
        }
        // The prepared statements must be gone before the journal mode goes back.
        einfuegen_.clear();
        protokoll_.anweisungenFreigeben();
    }
    zaehler_.protokollAnweisungen = protokoll_.anweisungen();
    zaehler_.protokollZeitNs = protokoll_.zeitNs();
    zaehler_.wawiAnweisungen = wawi_.anweisungen();
    zaehler_.wawiZeitNs = wawi_.serverZeitNs();
    zaehler_.gesamtZeitNs = uhr.nsecsElapsed();
    return e;
}

// The journal, the cash-book table, MWST.DB and MWSTEIN.DB; false when one cannot be read.
bool KassenbuchLauf::oeffnen()
{
    try {
        const QSqlRecord felder = wawi_.felder(tabelle_);
        if (tabelle_.isEmpty() || felder.isEmpty())
            return false;
        schluesselFeld_ = felder.fieldName(0);
        leser_ = ZeilenLeser<KassenbuchEintrag>(tabelle_, kassenbuchPlan(schluesselFeld_));
        leser_.binden(felder);
        mwst_ = MwStTabelle(wawi_.zeilen(QStringLiteral("SELECT * FROM MWST ORDER BY 1")));

        QSqlQuery q(journal_);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY MWSTSATZ").arg(LokalerTabellenname(TabelleMwStEin, journal_))))
            return false;
        // The first row of a code counts, as positioning on it would find.
        while (q.next()) {
            const QSqlRecord z = q.record();
            const int code = feldGanz(z, QStringLiteral("MWSTSATZ"));
            if (!steuerkonten_.contains(code))
                steuerkonten_.insert(code, KassenbuchSteuerkonten{MwStEinTabelle::vatKonto(z, ImportModus::Erloese),
                                                                  MwStEinTabelle::vatKonto(z, ImportModus::Eingang)});
        }
        einfuegen(kZeilenJeEinfuegen);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The client's entries of the period not yet imported, in the order of the index Zeitraum
// (date, then key). The whole last day counts, also where the server keeps a time of day.
QVector<KassenbuchEintrag> KassenbuchLauf::eintraegeLesen()
{
    leser_.pruefen(FuerBuchung);
    const QSqlDriver* treiber = wawiVerbindung_.Database().driver();
    const QString schluessel = treiber->escapeIdentifier(schluesselFeld_, QSqlDriver::FieldName);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE Mandant = ? AND Datum >= ? AND Datum < ?"
                                       " AND (Fibu IS NULL OR Fibu = 0) ORDER BY Datum, %3")
                            .arg(leser_.spaltenliste(), treiber->escapeIdentifier(tabelle_, QSqlDriver::TableName),
                                 schluessel);
    return wawi_.typisiert(leser_, sql, {kontext_.mandant, von_, bis_.addDays(1)});
}

KassenbuchLauf::Ergebnis KassenbuchLauf::lauf(Feedback& feedback)
{
    // Marks of an interrupted run first: they decide which entries are still open.
    QStringList abgleich;
    const bool abgeglichen = protokoll_.abgleichen(&abgleich);
    if (!oeffnen()) {
        feedback.message(kNichtGeoeffnet, MessageKind::Warning);
        return Ergebnis::NichtGeoeffnet;
    }
    if (!leser_.fehlend(FuerKasse).isEmpty()) {
        feedback.message(kNichtEinlesbar, MessageKind::Warning);
        return Ergebnis::NichtEinlesbar;
    }
    feedback.addMessage(QStringLiteral("Daten-Import:"));
    feedback.addMessage(QStringLiteral("=============="));
    for (const QString& zeile : std::as_const(abgleich))
        feedback.addMessage(zeile);
    error1_ = !abgleich.isEmpty();
    feedback.setProgress(0, 100);

    try {
        if (!abgeglichen)
            throw std::runtime_error("Rückschreibung ausstehend");
        const QVector<KassenbuchEintrag> eintraege = eintraegeLesen();
        zaehler_.eintraege = eintraege.size();
        int naechster = 0;
        while (naechster < eintraege.size()) {
            if (!blockVerarbeiten(eintraege, naechster, feedback))
                return feedback.cancelled() ? Ergebnis::Abgebrochen : Ergebnis::Datenfehler;
        }
        feedback.setProgress(100, 100);
    } catch (const std::exception&) {
        // Entries of earlier blocks stay imported; the current block left nothing behind.
        feedback.message(kDatenfehler, MessageKind::Error);
        return Ergebnis::Datenfehler;
    }
    return Ergebnis::Ausgefuehrt;
}

// The bookings of the next block and their pending marks in one journal transaction, then the
// marks. An entry whose row refuses the mark is reported and has lost its booking again; one the
// server gave no answer for stays pending for the next run, which ends this one.
bool KassenbuchLauf::blockVerarbeiten(const QVector<KassenbuchEintrag>& eintraege, int& naechster,
                                      Feedback& feedback)
{
    const int anzahl = eintraege.size();
    const int ende = std::min(anzahl, naechster + kBlockGroesse);
    bool abgebrochen = false;
    QVector<KassenbuchBuchung> buchungen;
    while (naechster < ende && !abgebrochen) {
        QCoreApplication::processEvents();
        const KassenbuchEintrag& e = eintraege[naechster++];
        if (!e.fibu)
            buchen(e, buchungen, feedback);
        feedback.setProgress(qint64(naechster) * 100 / anzahl, 100);
        abgebrochen = feedback.cancelled();
    }
    QVector<Rueckschreibung> saetze;
    if (!buchungen.isEmpty()) {
        JournalTransaktion transaktion(journal_);
        const QVector<qint64> buchNr = einfuegen(buchungen);
        saetze.reserve(buchungen.size());
        for (int i = 0; i < buchungen.size(); ++i) {
            saetze.append(Rueckschreibung::kassenbucheintrag(tabelle_, schluesselFeld_, -buchungen[i].auftrag, true));
            saetze.last().mitBuchung(buchNr[i]);
        }
        // The records of the blocks before, whose marks are written, leave with this one.
        protokoll_.vormerken(saetze);
        protokoll_.erledigteLoeschen();
        FAILPOINT("kasse.vor-commit");
        transaktion.commit();
        FAILPOINT("kasse.nach-commit");
    }
    if (saetze.isEmpty())
        return !abgebrochen;

    const QVector<RueckschreibErgebnis> ergebnisse =
        protokoll_.zurueckschreiben(saetze, RueckschreibProtokoll::Loeschen::MitNaechsterTransaktion);
    bool offen = false;
    for (int i = 0; i < saetze.size(); ++i) {
        const RueckschreibErgebnis& e = ergebnisse[i];
        if (e.ausgang == RueckschreibAusgang::Erledigt) {
            ++zaehler_.gebucht;
        } else if (e.ausgang == RueckschreibAusgang::Abgelehnt) {
            feedback.addMessage(kBlockiert + QString::number(saetze[i].schluessel));
            ++zaehler_.blockiert;
            error1_ = true;
        } else {
            feedback.addMessage(kBlockiert + QString::number(saetze[i].schluessel)
                                + QStringLiteral("\rKennzeichen noch nicht in die Warenwirtschaft übertragen: ") + e.fehler);
            error1_ = true;
            offen = true;
        }
    }
    if (offen)
        feedback.message(kDatenfehler, MessageKind::Error);
    return !abgebrochen && !offen;
}

void KassenbuchLauf::buchen(const KassenbuchEintrag& e, QVector<KassenbuchBuchung>& buchungen, Feedback& feedback)
{
    if (maxBuchNr_ < 1)
        maxBuchNr_ = NaechsteNummer(QStringLiteral("Buchungsnummer"), journal_);
    const int zaehlerVorher = maxBuchNr_;
    const auto konten = steuerkonten_.constFind(e.mwst);
    const KassenbuchBuchung b = kassenbuchBuchung(e, kontext_.kasse, mwst_.zeileVonCode(e.mwst),
                                                  konten == steuerkonten_.constEnd() ? nullptr : &*konten, maxBuchNr_);
    // An entry no booking can hold is left out and listed; it keeps its mark open.
    const QString fehler = kassenbuchFehler(e, b);
    if (!fehler.isEmpty()) {
        maxBuchNr_ = zaehlerVorher;
        feedback.addMessage(kNichtBuchbar + QString::number(e.schluessel) + QStringLiteral("\r") + fehler);
        ++zaehler_.fehlerhaft;
        error1_ = true;
        return;
    }
    buchungen.append(b);
}

// The INSERT of n bookings, prepared once per size.
QSqlQuery& KassenbuchLauf::einfuegen(int n)
{
    std::unique_ptr<QSqlQuery>& q = einfuegen_[n];
    if (!q) {
        q = std::make_unique<QSqlQuery>(journal_);
        if (!q->prepare(QStringLiteral("INSERT INTO %1 (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto, "
                                       "USTBetrag, USTSollKonto, USTHabenKonto, MwSt, MwStPro, PrgNr, Mandant, Auftrag) VALUES ")
                            .arg(LokalerTabellenname(TabelleBuchungen, journal_))
                        + platzhalter_.werte(n)))
            throw std::runtime_error(("Journal nicht beschreibbar: " + q->lastError().text()).toStdString());
    }
    return *q;
}

// The block's bookings with a few statements; their BuchNr in the same order.
QVector<qint64> KassenbuchLauf::einfuegen(const QVector<KassenbuchBuchung>& buchungen)
{
    QVector<qint64> buchNr;
    buchNr.reserve(buchungen.size());
    for (int ab = 0; ab < buchungen.size(); ab += kZeilenJeEinfuegen) {
        const int n = std::min<int>(kZeilenJeEinfuegen, buchungen.size() - ab);
        QSqlQuery& q = einfuegen(n);
        int i = 0;
        const auto binden = [&](const QVariant& wert) { q.bindValue(platzhalter_[i++], wert); };
        for (int k = ab; k < ab + n; ++k) {
            const KassenbuchBuchung& b = buchungen[k];
            binden(b.buchungsnummer);
            binden(b.datum);
            binden(b.soll);
            binden(b.haben);
            binden(b.buchungstext);
            binden(b.brutto);
            binden(b.netto);
            binden(b.ustBetrag);
            binden(wennNichtNull(b.ustSollKonto));
            binden(wennNichtNull(b.ustHabenKonto));
            binden(b.mwst);
            binden(b.mwstPro);
            binden(kontext_.prgNr);
            binden(kontext_.mandant);
            binden(b.auftrag);
        }
        if (!q.exec())
            throw std::runtime_error(("Buchung nicht gespeichert: " + q.lastError().text()).toStdString());
        // One statement of the one writer: consecutive keys up to the last.
        const qint64 letzte = q.lastInsertId().toLongLong();
        for (int k = 0; k < n; ++k)
            buchNr.append(letzte - n + 1 + k);
    }
    return buchNr;
}

}  // namespace fibuimport
