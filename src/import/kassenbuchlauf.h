#pragma once
// The cash-book import run: books the entries of one cash-book table of the merchandise-
// management database (current client, period) into the local journal, one booking per entry,
// and marks each imported entry (Fibu) so that it is imported only once.
//
// Call sequence (cash-book dialog, unattended start, tests):
//   KassenbuchLauf lauf(wawiVerbindung, LokaleDatenbank(), tabelle, kontext);
//   lauf.setZeitraum(von, bis);
//   lauf.ausfuehren(feedback);   // progress, cancel, message lines and boxes through feedback
//   lauf.fehler();               // Error1: an entry was locked and not imported
// The entries are booked in blocks, each entry's mark under the write-back protocol
// (import/rueckschreibung.h): the block's bookings and their pending marks are committed to the
// journal together, then the marks are written, then the records are cleared (with the next
// block's transaction, the last ones at the end of the run); an entry whose row
// refuses its mark (locked by another user, deleted meanwhile) loses its booking again. So an
// entry's booking and its mark are kept together or not at all, also across a crash: pending
// marks of an interrupted run are completed before anything is read. Failures reach the feedback as the
// system's message boxes ("Das Kassenbuch konnte nicht geöffnet werden!", "Dieses Kassenbuch kann
// nicht eingelesen werden!", "Fehler während der Datenübernahme!"); a locked entry as the line
// "Kassenbucheintrag ist blockiert: " + key of the message list.

#include "import/kassenbuchregeln.h"
#include "import/mwsteintabelle.h"
#include "import/mwsttabelle.h"
#include "import/platzhalter.h"
#include "import/rueckschreibung.h"
#include "import/wawileser.h"
#include "import/zeilenleser.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVector>

#include <QHash>

#include <map>
#include <memory>

class Feedback;
class QSqlQuery;
class TQemConnection;

namespace fibuimport {

struct KassenbuchKontext {
    int mandant = 0;  // Aktiv_Mandant: the client whose entries are read, stored as Mandant
    int prgNr = 0;    // Qem_Programm, stored as PrgNr
    int kasse = 0;    // the cash account
};

// The run's context from the process-wide settings and the cash account.
KassenbuchKontext kassenbuchKontextAusEinstellungen(int kasse);

struct KassenbuchZaehler {
    int eintraege = 0;   // entries of the client and period not yet imported
    int gebucht = 0;     // entries booked and marked
    int blockiert = 0;   // entries that could not be marked
    int fehlerhaft = 0;  // entries with values no booking can hold
    qint64 wawiAnweisungen = 0;
    qint64 wawiZeitNs = 0;
    qint64 protokollAnweisungen = 0;  // the write-back protocol's own statements (RueckschreibProtokoll)
    qint64 protokollZeitNs = 0;       // and their time
    qint64 gesamtZeitNs = 0;
};

class KassenbuchLauf {
public:
    enum class Ergebnis { Ausgefuehrt, NichtGeoeffnet, NichtEinlesbar, Datenfehler, Abgebrochen };

    KassenbuchLauf(TQemConnection& wawi, QSqlDatabase journal, QString tabelle, KassenbuchKontext kontext);
    ~KassenbuchLauf();

    void setZeitraum(const QDate& von, const QDate& bis);
    Ergebnis ausfuehren(Feedback& feedback);

    bool fehler() const { return error1_; }
    const KassenbuchZaehler& zaehler() const { return zaehler_; }

private:
    Ergebnis lauf(Feedback& feedback);
    bool oeffnen();
    QVector<KassenbuchEintrag> eintraegeLesen();
    // Books, marks and confirms the next block; false when the run must stop (user or server).
    bool blockVerarbeiten(const QVector<KassenbuchEintrag>& eintraege, int& naechster, Feedback& feedback);
    // Appends the entry's booking; a line in the list instead when the entry holds values no
    // booking can.
    void buchen(const KassenbuchEintrag& eintrag, QVector<KassenbuchBuchung>& buchungen, Feedback& feedback);
    QSqlQuery& einfuegen(int anzahl);
    QVector<qint64> einfuegen(const QVector<KassenbuchBuchung>& buchungen);

    TQemConnection& wawiVerbindung_;
    WaWiLeser wawi_;
    QSqlDatabase journal_;
    RueckschreibProtokoll protokoll_;
    QString tabelle_;
    QString schluesselFeld_;
    ZeilenLeser<KassenbuchEintrag> leser_;
    KassenbuchKontext kontext_;
    QDate von_;
    QDate bis_;

    MwStTabelle mwst_;
    QHash<int, KassenbuchSteuerkonten> steuerkonten_;
    Platzhalter platzhalter_;  // of the bookings' INSERT
    std::map<int, std::unique_ptr<QSqlQuery>> einfuegen_;
    int maxBuchNr_ = 0;
    bool error1_ = false;
    KassenbuchZaehler zaehler_;
};

}  // namespace fibuimport
