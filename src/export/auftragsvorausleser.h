#pragma once
// The order lookups of the export walk, one block ahead: while the walk reads the next block of
// bookings from the journal, the orders of the block before are looked up in the merchandise
// database, in a thread of its own and on a connection of its own (a Qt SQL connection belongs
// to the thread that opened it). Only for database servers, where a lookup mostly waits for the
// answer; a file database, or a server that refuses the second connection, is asked in the
// caller's thread, as before.
//
// Call sequence: anfordern(keys), then abholen() before the next anfordern. abholen rethrows
// what the lookup threw. The destructor waits for a lookup under way and closes the connection.

#include "export/extfformat.h"

#include <QHash>
#include <QList>

#include <memory>

class WaWiNachschlag;

class AuftragsVorausleser {
public:
    explicit AuftragsVorausleser(WaWiNachschlag& wawi);
    ~AuftragsVorausleser();
    AuftragsVorausleser(const AuftragsVorausleser&) = delete;
    AuftragsVorausleser& operator=(const AuftragsVorausleser&) = delete;

    void anfordern(const QList<int>& keys);
    QHash<int, ExtfAuftrag> abholen();

private:
    class Faden;
    WaWiNachschlag& wawi_;
    std::unique_ptr<Faden> faden_;  // null: lookups in the caller's thread
    QList<int> keys_;               // asked for, when in the caller's thread
};
