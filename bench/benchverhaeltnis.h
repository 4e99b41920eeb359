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
