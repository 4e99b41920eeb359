#pragma once
// The line every benchmark prints for each measure that has a floor: the same database work done
// with plain statements in the same run. scripts/bench.sh gathers these lines into one table.
//   RATIO <name without blanks> <project seconds> <floor seconds> <project / floor>

#include <cstdio>

inline void verhaeltnisMelden(const char* name, double projektSekunden, double bodenSekunden)
{
    std::printf("RATIO %s %.4f %.4f %.3f\n", name, projektSekunden, bodenSekunden,
                bodenSekunden > 0 ? projektSekunden / bodenSekunden : 0.0);
    std::fflush(stdout);
}

// The exactly-once write-back protocol's share of a run: its own statements (storing, checking and
// deleting the pending records), which the floor does not need; target at most 10 % of the run.
// Its RATIO line sets the run against the run without them.
inline void protokollMelden(const char* name, double laufSekunden, double protokollSekunden, long long anweisungen)
{
    const double anteil = laufSekunden > 0 ? 100 * protokollSekunden / laufSekunden : 0.0;
    std::printf("  Protokoll (Vormerkungen schreiben, prüfen, löschen): %.0f ms in %lld Anweisungen "
                "(%.1f %% des Laufs, Ziel <= 10 %%) -> %s\n",
                1000 * protokollSekunden, anweisungen, anteil, anteil <= 10 ? "ok" : "ZU TEUER");
    char messung[200];
    std::snprintf(messung, sizeof messung, "protokoll_%s", name);
    verhaeltnisMelden(messung, laufSekunden, laufSekunden - protokollSekunden);
}
