#pragma once
// A monotonic clock in nanoseconds for the run's time counters (server, journal, write-back).

#include <QElapsedTimer>

namespace fibuimport {

inline qint64 jetztNs()
{
    static QElapsedTimer uhr = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return uhr.nsecsElapsed();
}

}  // namespace fibuimport
