#pragma once
// Write-back of transfer marks to the merchandise-management database, exactly once across
// crashes. The two databases share no transaction, so every posting goes in three durable steps:
//
//   1. the bookings and a pending write-back record (table Rueckschreibung of the journal) are
//      committed together in one journal transaction;
//   2. the merchandise row receives its marks (document flags and FibuBuchung1/2, a payment
//      row's or cash-book entry's Fibu); the values are absolute, so repeating it is harmless;
//   3. the record is deleted.
// A kill between any two steps leaves a record that abgleichen() completes at the next program
// start or import run, before anything is read for posting. The marks are only ever written from
// committed journal state, so a FibuBuchung1 never points at a booking that was rolled back.
//
// Call sequence of a posting (document, settlement, partial payment, cash-book entry):
//   RueckschreibProtokoll protokoll(journal, wawiLeser);
//   protokoll.abgleichen(&meldungen);               // at start: false = some stay pending, stop
//   { JournalTransaktion t(journal);                // or a savepoint inside the block's one
//     r.mitBuchung(schreiber.buche(...)); ...       // each booking the mark confirms
//     protokoll.vormerken(saetze);                  // same transaction as the bookings
//     t.commit(); }
//   protokoll.zurueckschreiben(saetze);             // many records in one statement per kind
//   protokoll.anweisungenFreigeben();               // at the end of a run
// A run of blocks may leave the deletion of step 3 to its next journal transaction
// (zurueckschreiben(saetze, Loeschen::MitNaechsterTransaktion), then erledigteLoeschen() inside
// that transaction and erledigteFestschreiben() at the end): a kill before it only repeats marks
// that are already there.
// A record whose merchandise row refuses the change (or no longer exists) is Abgelehnt: its
// bookings are deleted with it, so the posting counts as failed and is tried again by the next
// run. A record the server gave no answer for stays pending (Offen) for the next abgleichen().
//
// Kinds and their rows: Beleg (Auftrag by Auftrag: Fibu_Forderung + FibuBuchung1, or
// Fibu_Verbindlichkeit + FibuBuchung2), Zahlung (Zahlung by Zahlung: Fibu), Kassenbucheintrag
// (the cash-book table by its first field: Fibu). Table and field names are plain identifiers.

#include "import/laufzeit.h"
#include "import/platzhalter.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>

namespace fibuimport {

class WaWiLeser;

enum class RueckschreibArt { Beleg = 1, Zahlung = 2, Kassenbucheintrag = 3 };

// One pending write-back: set kennzeichenfeld (and buchungsfeld, when named) of the row
// tabelle.schluesselfeld = schluessel.
struct Rueckschreibung {
    RueckschreibArt art = RueckschreibArt::Beleg;
    QString tabelle;
    QString schluesselfeld;
    qint64 schluessel = 0;
    QString kennzeichenfeld;
    bool kennzeichen = false;
    QString buchungsfeld;   // empty: only the flag
    qint64 buchNr = 0;      // value of buchungsfeld
    qint64 ersteBuchNr = 0; // the bookings the mark confirms (0: none)
    qint64 letzteBuchNr = 0;
    qint64 nr = 0;          // key of the record in the journal, given by vormerken()

    // Fibu_Forderung and FibuBuchung1 of a document.
    static Rueckschreibung forderung(qint64 auftrag, bool gesetzt, qint64 fibuBuchung1);
    // Fibu_Verbindlichkeit and FibuBuchung2 of a document.
    static Rueckschreibung verbindlichkeit(qint64 auftrag, bool gesetzt, qint64 fibuBuchung2);
    // Fibu of a partial payment row of Zahlung.
    static Rueckschreibung zahlung(qint64 zahlung, bool fibu);
    // Fibu of a cash-book entry; schluesselfeld is the table's first field.
    static Rueckschreibung kassenbucheintrag(const QString& tabelle, const QString& schluesselfeld,
                                             qint64 eintrag, bool fibu);

    // Widens the range of confirmed bookings by one booking (BuchNr from BuchungsSchreiber::buche).
    void mitBuchung(qint64 buchNr);
};

enum class RueckschreibAusgang {
    Erledigt,   // the row holds the values; the record is gone
    Abgelehnt,  // the row refused them or is gone; the record and its bookings are gone
    Offen,      // no answer from the server; the record stays pending
};

struct RueckschreibErgebnis {
    RueckschreibAusgang ausgang = RueckschreibAusgang::Erledigt;
    QString fehler;  // the server's message (Abgelehnt, Offen)
};

class RueckschreibProtokoll {
public:
    RueckschreibProtokoll(QSqlDatabase journal, WaWiLeser& wawi);
    ~RueckschreibProtokoll();
    RueckschreibProtokoll(const RueckschreibProtokoll&) = delete;
    RueckschreibProtokoll& operator=(const RueckschreibProtokoll&) = delete;

    // Throws std::runtime_error when a table or field name of r is no plain identifier.
    static void pruefen(const Rueckschreibung& r);
    // Inside the open journal transaction of the bookings: stores the record and gives it its nr.
    // Throws std::runtime_error.
    void vormerken(Rueckschreibung& r);
    // The same for the records of a block, a few rows per statement.
    void vormerken(QVector<Rueckschreibung>& saetze);

    enum class Loeschen {
        Sofort,                  // the records written back are deleted in a transaction of their own
        MitNaechsterTransaktion  // kept for erledigteLoeschen()
    };
    // After the journal commit: one result per record, in the order given. Throws
    // std::runtime_error only when the journal itself fails. A refused record goes with its
    // bookings at once, whatever `loeschen` says.
    QVector<RueckschreibErgebnis> zurueckschreiben(const QVector<Rueckschreibung>& saetze,
                                                   Loeschen loeschen = Loeschen::Sofort);
    // Deletes the records written back with Loeschen::MitNaechsterTransaktion, inside the
    // caller's open journal transaction. Throws std::runtime_error.
    void erledigteLoeschen();
    // The same in a journal transaction of its own (the end of a run).
    void erledigteFestschreiben();

    // Releases the statements vormerken() prepared; before the journal changes its mode.
    void anweisungenFreigeben();

    // The protocol's own statements (storing, checking and deleting records; not the marks'
    // UPDATE, which any write-back needs) and the time they took, nanoseconds.
    qint64 anweisungen() const { return anweisungen_; }
    qint64 zeitNs() const { return zeitNs_; }
    // Completes every pending record; one German line per record that was refused or stays
    // pending goes to *meldungen. false when any stays pending: nothing may be posted then.
    bool abgleichen(QStringList* meldungen = nullptr);
    // The pending records, oldest first.
    QVector<Rueckschreibung> ausstehend();

private:
    struct Gruppe;
    void gruppeSchreiben(const QVector<Rueckschreibung>& saetze, const QVector<int>& indizes,
                         QVector<RueckschreibErgebnis>& ergebnisse);
    bool alleGeschrieben(const QVector<Rueckschreibung>& saetze, const QVector<int>& eindeutig, QString* fehler);
    RueckschreibErgebnis einzelnSchreiben(const Rueckschreibung& r);
    bool zeileStimmt(const Rueckschreibung& r, bool* vorhanden);
    void abschliessen(const QVector<Rueckschreibung>& saetze, const QVector<RueckschreibErgebnis>& ergebnisse,
                      Loeschen loeschen);
    void journalAusfuehren(const QString& sql, const QVariantList& werte = {});
    // The INSERT of `zeilen` records like `muster`.
    QSqlQuery& einfuegen(const Rueckschreibung& muster, int zeilen);
    void nummernLoeschen(QVector<qint64> nummern);

    // Counts and times one of the protocol's own statements.
    QSqlDatabase journal_;
    WaWiLeser& wawi_;
    QString tabelle_;
    std::map<QString, std::unique_ptr<QSqlQuery>> einfuegen_;
    Platzhalter platzhalter_;  // five numbers per record
    QVector<qint64> erledigt_;  // written back, to be deleted with the next journal transaction
    qint64 anweisungen_ = 0;
    qint64 zeitNs_ = 0;
};

}  // namespace fibuimport
