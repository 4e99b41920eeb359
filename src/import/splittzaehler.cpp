/*
 * The function-local static gives one counter per process, created on first use.
 */
#include "import/splittzaehler.h"

namespace fibuimport {

SplittZaehler& SplittZaehler::programm()
{
    static SplittZaehler zaehler;
    return zaehler;
}

}  // namespace fibuimport
