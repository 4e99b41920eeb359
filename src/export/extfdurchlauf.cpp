/*
 * Reads the selected journal bookings in blocks of kBlock and passes each one to the visitor
 * together with the order state it sees. Each block asks for the orders it still lacks before the
 * next block is read, so the lookup and the reading can overlap. The found orders go into a cache
 * that all blocks share. The visitor only sees a block once that block's orders are in the cache.
 * Stoppuhr splits the elapsed time among the ExtfPhasen counters in the order the steps run.
 */
#include "export/extfdurchlauf.h"

#include "export/auftragsvorausleser.h"
#include "export/buchungsauswahl.h"
#include "export/exportoptionen.h"
#include "export/extfexport.h"
#include "export/wawinachschlag.h"
#include "store/feedback.h"

#include <QElapsedTimer>
#include <QSet>

#include <vector>

namespace {

constexpr int kBlock = 8000;            // bookings per order lookup
// Once more than this many order numbers have been requested, the cache and the set of requested
// numbers are both cleared. This keeps memory bounded; orders requested again later are simply
// looked up again.
constexpr int kAuftragsCache = 200000;  // orders kept before the cache starts over

// Adds the time since the last call to one of the phase counters.
class Stoppuhr {
public:
    Stoppuhr() { t_.start(); }
    // Each call charges the time since the previous call (or since construction) to the given
    // counter, so consecutive calls divide the elapsed time without gaps or overlaps.
    void an(qint64& phase)
    {
        const qint64 jetzt = t_.nsecsElapsed();
        phase += jetzt - stand_;
        stand_ = jetzt;
    }

private:
    QElapsedTimer t_;
    qint64 stand_ = 0;
};

}  // namespace

ExtfDurchlauf::ExtfDurchlauf(const QSqlDatabase& journal, WaWiNachschlag& wawi, const ExportOptionen& optionen,
                             Feedback& feedback, ExtfPhasen& phasen, bool mitUstSollKonto)
    : journal_(journal), wawi_(wawi), opt_(optionen), feedback_(feedback), phasen_(phasen),
      mitUstSollKonto_(mitUstSollKonto)
{
}

void ExtfDurchlauf::durchlaufen(const Besuch& besuch, bool filterMelden)
{
    Buchungsauswahl auswahl(journal_);
    // A filter may name any field of the journal; without one only the fields written are read.
    const bool mitFilter = !opt_.filter.trimmed().isEmpty();
    auswahl.oeffnen(Buchungsauswahl::statement(opt_.nurNeue, opt_.von, opt_.bis,
                                               mitFilter ? QStringLiteral("*") : Buchungsauswahl::buchungsSpalten(journal_, mitUstSollKonto_)));
    // Warns only when the selection has columns and the filter cannot be set; with filterMelden
    // false, a filter that fails to apply stays silent.
    if (!opt_.filter.trimmed().isEmpty() && !auswahl.spalten().isEmpty() && !auswahl.filterSetzen(opt_.filter)
        && filterMelden)
        exportMelden(opt_, feedback_, kFilterNichtAnwendbar, MessageKind::Warning);

    QHash<int, ExtfAuftrag> auftraege;
    QSet<int> gesucht;
    ExtfAuftragsStand stand;
    AuftragsVorausleser vorausleser(wawi_);
    std::vector<ExtfBuchung> block, naechster;
    block.reserve(kBlock);
    naechster.reserve(kBlock);
    bool ende = false;
    // Clears the target and fills it with up to kBlock bookings. ende keeps weiter from being
    // called again after it returned false, and an empty block ends the main loop.
    const auto lesen = [&](std::vector<ExtfBuchung>& ziel) {
        ziel.clear();
        while (!ende && ziel.size() < static_cast<size_t>(kBlock) && !(ende = !auswahl.weiter()))
            ziel.push_back(auswahl.buchung());
    };
    Stoppuhr uhr;
    lesen(block);
    uhr.an(phasen_.lesen);
    // The orders of a block are looked up while the next block is read.
    while (!block.empty()) {
        if (gesucht.size() > kAuftragsCache) {
            auftraege.clear();
            gesucht.clear();
        }
        QList<int> fehlen;
        for (const ExtfBuchung& b : block)
            if (ExtfAuftragsStand::mitSuche(b) && !gesucht.contains(b.auftrag)) {
                gesucht.insert(b.auftrag);
                fehlen << b.auftrag;
            }
        // The request is placed before the next block is read and collected afterwards; collecting
        // it first would serialise the lookup and the reading.
        vorausleser.anfordern(fehlen);
        lesen(naechster);
        uhr.an(phasen_.lesen);
        QHash<int, ExtfAuftrag> gefunden = vorausleser.abholen();
        for (auto it = gefunden.begin(); it != gefunden.end(); ++it)
            auftraege.insert(it.key(), std::move(it.value()));
        uhr.an(phasen_.auftraege);
        for (const ExtfBuchung& b : block) {
            // stand carries over from booking to booking and across blocks, so it must be advanced
            // in booking order before each visit.
            stand.weiter(b, auftraege);
            besuch(b, stand);
        }
        uhr.an(phasen_.zeilen);
        // Swapping reuses both vectors' reserved capacity for the next round.
        block.swap(naechster);
    }
    auswahl.schliessen();
}
