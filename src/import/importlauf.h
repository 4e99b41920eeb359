#pragma once
// The document import run: selects the documents of the current client in the period, walks
// them one by one, decides per document which postings are due and posts invoices and credit
// notes into the local journal, marking them in the merchandise-management database.
//
// Call sequence (import dialog, unattended start, tests):
//   ImportLauf lauf(wawiVerbindung, LokaleDatenbank(), kontext, optionen, personenkontoOptionen);
//   lauf.setZeitraum(von, bis);  lauf.setVorFilter(text);
//   lauf.ausfuehren(feedback);   // progress, cancel, message lines through feedback
//   lauf.fehler();               // Error1: at least one document failed
// The documents are read, posted and written back in blocks: each document's bookings in a
// savepoint of the block's one journal transaction, which also takes the records that the block's
// transfer flags are still to be written back (RueckschreibProtokoll); the journal is committed
// first, then the flags of the block go to the server in one statement, then the records are
// cleared with the next block's transaction (the last ones at the end of the run). Pending
// records left by a killed run are completed before anything is read. A document that
// fails leaves neither bookings nor changed flags (a row that refuses its flags loses the
// bookings again), is reported as "Fehler beim Importieren Auftragsnr:" + number + "\r" +
// message, and the run goes on. During the run the journal is in write-ahead mode
// (JournalSchreibmodus).
// The settlement postings (direct payment, discount, overpayment, claim correction, single
// payments of the payment table) are units of their own in the same block: their bookings with
// the record of their write-back (FibuBuchung2 and Fibu_Verbindlichkeit of the document, Fibu of
// a payment row), all or nothing per unit.

#include "import/belegauswahl.h"
#include "import/buchungsschreiber.h"
#include "import/buchungsslots.h"
#include "import/journaltransaktion.h"
#include "import/importoptionen.h"
#include "import/mwsteintabelle.h"
#include "import/personenkontoregel.h"
#include "import/rueckschreibung.h"
#include "import/splittzaehler.h"
#include "import/stammdaten.h"
#include "import/wawileser.h"
#include "import/wawizeilen.h"
#include "import/zahlungszeilen.h"
#include "store/sicherungspunkt.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class Feedback;
class TQemConnection;

namespace fibuimport {

// The run's settings from the process-wide settings (Komma1, Aktiv_Mandant, man.ini, ...).
ImportKontext kontextAusEinstellungen(ImportModus modus, const ImportOptionen& optionen, bool unbeaufsichtigt);

struct ImportZaehler {
    int vorgaenge = 0;        // documents read
    int gebucht = 0;          // documents posted (bookings written)
    int buchungen = 0;        // bookings written
    int fehlerhaft = 0;       // documents that failed
    int abgerechnet = 0;      // settlements and single payments posted
    qint64 wawiAnweisungen = 0;     // statements sent to the merchandise-management server
    qint64 journalAnweisungen = 0;  // statements of the local journal (bookings, numbers, commits)
    qint64 wawiZeitNs = 0;          // time waiting for the server
    qint64 journalZeitNs = 0;       // time of the local journal
    qint64 protokollAnweisungen = 0;  // the write-back protocol's own statements (RueckschreibProtokoll)
    qint64 protokollZeitNs = 0;       // and their time
    qint64 gesamtZeitNs = 0;        // the whole run
};

class ImportLauf {
public:
    enum class Ergebnis { Ausgefuehrt, KeineGoBD, TabellenFehler, Abgebrochen };

    ImportLauf(TQemConnection& wawi, QSqlDatabase journal, ImportKontext kontext, ImportOptionen optionen,
               PersonenkontoOptionen personenkonten);
    ~ImportLauf();

    void setZeitraum(const QDate& von, const QDate& bis);
    void setVorFilter(const QString& filter) { vorFilter_ = filter; }
    // OHNE_POS.MOD in the program directory (default: looked up in einstellungen().ProgrammPfad).
    void setOhnePosMod(bool wert) { ohnePosMod_ = wert; ohnePosModGesetzt_ = true; }
    // The split-number counter of settlements (default: the program's, SplittZaehler::programm()).
    void setSplittZaehler(SplittZaehler& zaehler) { splitt_ = &zaehler; }

    Ergebnis ausfuehren(Feedback& feedback);

    bool fehler() const { return error1_; }
    const ImportZaehler& zaehler() const { return zaehler_; }
    // The where-condition the document table was opened with.
    QString bedingung() const { return bedingung_; }

private:
    struct Beleg {
        BelegZeile zeile;
        int effektiveArt = 0;
    };

    Ergebnis lauf(Feedback& feedback);
    bool gobdPruefen(Feedback& feedback);
    void stammdatenLaden();
    void leserBinden();
    QStringList datumsfelder(const QString& tabelle);
    // The keys of the selected documents in the table's order (filter applied).
    QVector<int> belegeAuswaehlen();
    // The documents of keys ab to bis, read typed.
    QVector<Beleg> belegeLesen(const QVector<int>& auftraege, int ab, int bis);
    void blockVorbereiten(const QVector<Beleg>& belege, int ab, int bis);
    void belegVerarbeiten(Beleg& beleg, Feedback& feedback);
    bool blockVerarbeiten(QVector<Beleg>& belege, int ab, int bis, Feedback& feedback);
    void blockAbschliessen(Feedback& feedback);
    struct OffenerBeleg;
    void belegFehlgeschlagen(const OffenerBeleg& beleg, const QString& text, Feedback& feedback);
    BelegZustand zustand(const Beleg& beleg) const;
    // What the postings due for a document read besides the document row.
    struct Bedarf {
        bool positionen = false;
        bool adresse = false;
        bool zahlungen = false;
    };
    Bedarf bedarf(const Beleg& beleg) const;

    // Postings of invoices and credit notes.
    void Auftrag_RechnungBuchen(int flag, Beleg& beleg, Feedback& feedback);
    void Auftrag_Gutschrift(Beleg& beleg, Feedback& feedback) { Auftrag_RechnungBuchen(1, beleg, feedback); }
    // The bookings of the filled slots in a savepoint of the block's journal transaction; the
    // record of their pending write-back joins the block's (blockAbschliessen).
    void slotsBuchen(int flag, BelegZeile& doc, const AdressZeile& adresse, int personenkonto, int n);
    // Settlement postings (importlauf_zahlungen.cpp).
    void Auftrag_RechnungAbschliessen(int flag, Beleg& beleg);
    void Auftrag_RechnungTeilzahlungen(Beleg& beleg);
    void RestTeilzahlungen(Feedback& feedback);
    void Auftrag_Teilzahlungen(const BelegZeile& doc, int effektiveArt, ZahlungsZeile& zahlung);
    int GetAuftragBezahlung(const BelegZeile& doc, const AdressZeile& adresse);
    int zahlungskontoVon(const BelegZeile& doc) const;
    void zahlungsleserBinden();
    void zahlungenLaden(const QVariantList& auftraege);
    // The bookings of one settlement unit in a savepoint of the block's journal transaction; the
    // record of its write-back (made by `satz` from the BuchNr of the bookings) joins the block's.
    void einheitBuchen(const QVector<Buchung>& buchungen, const BelegZeile& doc, const AdressZeile& adresse,
                       const std::function<Rueckschreibung(const QVector<qint64>&)>& satz);

    // Personal accounts.
    int KundenAnlegen(int adresse);
    qint64 GetKundenKonto(int adresse) const;
    void Set_KundenKonto(int adresse, qint64 konto);
    qint64 hoechstesKonto(qint64 minimum);

    void meldung(const QString& text, Feedback& feedback);
    AdressZeile adresseVon(int adresse) const;

    TQemConnection& wawiVerbindung_;
    WaWiLeser wawi_;
    QSqlDatabase journal_;
    ImportKontext kontext_;
    ImportOptionen optionen_;
    PersonenkontoOptionen personenkonten_;
    QDate von_;
    QDate bis_;
    QString vorFilter_;
    bool ohnePosMod_ = false;
    bool ohnePosModGesetzt_ = false;
    QString bedingung_;

    Stammdaten stamm_;
    MwStEinTabelle mwstEin_;
    QHash<int, AuftragArtFlags> auftragArten_;
    // Typed readers of the merchandise tables, bound once per run.
    ZeilenLeser<BelegZeile> belegLeser_;
    ZeilenLeser<PositionsZeile> positionsLeser_;
    ZeilenLeser<AdressZeile> adressLeser_;
    ZeilenLeser<ArtikelZeile> artikelLeser_;
    ZeilenLeser<WarengruppenZeile> gruppenLeser_;
    // Addresses and positions of the current block only.
    QHash<int, AdressZeile> adressen_;
    QHash<int, QVector<PositionsZeile>> positionen_;
    // Payment rows of the block's documents (index Vorgang) and the payment methods' Konto1.
    ZeilenLeser<ZahlungsZeile> zahlungsLeser_;
    QHash<int, QVector<ZahlungsZeile>> zahlungen_;
    QHash<QString, int> zahlartKonten_;
    QSet<qint64> fehlgeschlageneZahlungen_;  // payment rows reported in this run
    SplittZaehler* splitt_ = &SplittZaehler::programm();
    QString artikelIdFeld_;
    int anzahl_ = 0;  // documents selected
    qint64 vergebenesKonto_ = 0;  // highest personal account given in this run

    BuchungsSlots slots_;
    // The slots of the document posted last: its settlement in the same run splits the open
    // amount over them instead of building them again.
    struct GemerkteSlots {
        int auftrag = 0;
        int n = 0;
        BuchungsSlots faecher;
    };
    GemerkteSlots gemerkt_;
    std::unique_ptr<BuchungsSchreiber> schreiber_;
    // The savepoints of a document's posting and of a settlement unit, prepared once per run.
    std::unique_ptr<Sicherungspunkte> belegPunkte_;
    std::unique_ptr<Sicherungspunkte> einheitPunkte_;
    bool error1_ = false;
    ImportZaehler zaehler_;
    // The block's postings whose flags wait for the journal commit (see blockAbschliessen).
    struct OffenerBeleg {
        Rueckschreibung satz;
        QString vorgangsnummer;
        int buchungen = 0;
        bool abrechnung = false;  // a settlement or single payment, not the document's posting
    };
    RueckschreibProtokoll protokoll_;
    std::unique_ptr<JournalTransaktion> blockTransaktion_;
    QVector<OffenerBeleg> offen_;
    bool rueckschreibungOffen_ = false;  // the server stopped answering: the run ends
    qint64 transaktionsAnweisungen_ = 0;
    qint64 transaktionsZeitNs_ = 0;
};

}  // namespace fibuimport
