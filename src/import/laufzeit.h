#pragma once
// A monotonic clock in nanoseconds for the run's time counters (server, journal, write-back),
// and the measurement of one statement against such a counter.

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

// Counts one statement and adds the time until the end of its scope to the time counter.
class Anweisungsuhr {
public:
    Anweisungsuhr(qint64& anweisungen, qint64& zeitNs) : zeitNs_(zeitNs), start_(jetztNs()) { ++anweisungen; }
    ~Anweisungsuhr() { zeitNs_ += jetztNs() - start_; }
    Anweisungsuhr(const Anweisungsuhr&) = delete;
    Anweisungsuhr& operator=(const Anweisungsuhr&) = delete;

private:
    qint64& zeitNs_;
    qint64 start_;
};

}  // namespace fibuimport
