#pragma once
// Named failure points for the crash tests: FAILPOINT("import.nach-commit") marks a place
// between two durable steps (a journal commit, a write-back to the merchandise database, a file
// rename). In builds without FIBU_FAILPOINTS (the shipped program) the macro is empty.
//
// Arming:
// - in the test process: failpoint::Scharf punkt("import.nach-commit"); a hit throws
//   failpoint::Ausgeloest; the guard disarms on destruction.
// - in a child process (the program under test): the environment variable FIBU_FAILPOINT
//   = name or name:n (the n-th hit, default the first). A hit ends the process at once with
//   status 86, without destructors, rollbacks or flushes, as a kill would.
//
// Points are counted per name from the start of the process (or from arming the guard).
// Use failpoint::treffer(name) to learn how often a point was passed (tests choose n by it).

#include <stdexcept>
#include <string>

namespace failpoint {

// The status a child process ends with at an armed point.
inline constexpr int kProzessendeStatus = 86;

struct Ausgeloest : std::runtime_error {
    explicit Ausgeloest(const std::string& name)
        : std::runtime_error("Failpoint " + name)
    {
    }
};

// Called by FAILPOINT: counts the hit and fails when the point is armed.
void erreicht(const char* name);
// Hits of a point since the start (or since it was armed by a guard).
int treffer(const char* name);

// Arms a point in this process (throws Ausgeloest at the n-th hit) until destroyed.
class Scharf {
public:
    explicit Scharf(const char* name, int nterTreffer = 1);
    ~Scharf();
    Scharf(const Scharf&) = delete;
    Scharf& operator=(const Scharf&) = delete;

private:
    std::string name_;
};

}  // namespace failpoint

#ifdef FIBU_FAILPOINTS
#define FAILPOINT(name) ::failpoint::erreicht(name)
#else
#define FAILPOINT(name) ((void)0)
#endif
