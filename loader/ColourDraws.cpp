/*
 * Advances one shared seed by unsigned wraparound; from 0 the first draw is 1 / 2^32.
 */
#include "loader/ColourDraws.h"

uint32_t RandSeed = 0;

long double NextRandom() {
    RandSeed = RandSeed * 134775813u + 1u;
    return static_cast<long double>(RandSeed) / 4294967296.0L;
}
