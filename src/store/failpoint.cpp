/*
 * Counts passes of named points in one process-wide state guarded by a mutex, and makes a chosen
 * pass fail. A point can be armed through the environment, which is read once when the state is
 * first used, and then ends the process. A Scharf guard can also arm it, and then the pass throws
 * Ausgeloest. The count is taken under the lock and the decision to fail is made after it, so the
 * exit or throw happens with the mutex released.
 */
#include "store/failpoint.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>

namespace failpoint {

namespace {

struct Zustand {
    QMutex sperre;
    QHash<QByteArray, int> treffer;
    QHash<QByteArray, int> scharf;  // name -> hit that fails (armed in this process)
    QByteArray umgebungName;        // armed through FIBU_FAILPOINT
    int umgebungTreffer = 0;

    Zustand()
    {
        const QByteArray wert = qgetenv("FIBU_FAILPOINT");
        // lastIndexOf keeps colons inside the name: "a:b:3" gives name "a:b" and the third hit; a
        // suffix that is no number gives 0, which no count reaches.
        const int doppelpunkt = wert.lastIndexOf(':');
        umgebungName = doppelpunkt < 0 ? wert : wert.left(doppelpunkt);
        umgebungTreffer = doppelpunkt < 0 ? 1 : wert.mid(doppelpunkt + 1).toInt();
    }
};

Zustand& zustand()
{
    // A function-local static is built on first use, so the environment is read once, at the first
    // hit or arming.
    static Zustand z;
    return z;
}

}  // namespace

void erreicht(const char* name)
{
    Zustand& z = zustand();
    const QByteArray n(name);
    int scharfBei = 0;
    int nr = 0;
    {
        QMutexLocker lock(&z.sperre);
        // operator[] inserts 0 for a new name, so the first pass counts as 1.
        nr = ++z.treffer[n];
        scharfBei = z.scharf.value(n);
    }
    if (n == z.umgebungName && nr == z.umgebungTreffer)
        std::_Exit(kProzessendeStatus);  // a kill: no destructors, no rollback, no flush
    // value() gives 0 for a name not armed here, and counts start at 1, so only an armed name can
    // throw.
    if (scharfBei > 0 && nr == scharfBei)
        throw Ausgeloest(name);
}

int treffer(const char* name)
{
    Zustand& z = zustand();
    QMutexLocker lock(&z.sperre);
    return z.treffer.value(QByteArray(name));
}

Scharf::Scharf(const char* name, int nterTreffer)
    : name_(name)
{
    Zustand& z = zustand();
    QMutexLocker lock(&z.sperre);
    // Clearing the count makes nterTreffer count from arming, not from process start.
    z.treffer.remove(QByteArray(name));
    z.scharf.insert(QByteArray(name), nterTreffer);
}

Scharf::~Scharf()
{
    Zustand& z = zustand();
    QMutexLocker lock(&z.sperre);
    // The count is kept, so treffer() still reports the hits after the guard is gone.
    z.scharf.remove(QByteArray(name_.c_str()));
}

}  // namespace failpoint
