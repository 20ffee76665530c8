#pragma once
// The colours of strips without a colour line, drawn from the module's one
// pseudo-random seed. The loader draws them; the tools replay the draws to
// tell which strips had one drawn.
#include <cstdint>

// The seed: 0 at load, never set by the module.
extern uint32_t RandSeed;
// seed := seed * 134775813 + 1 (mod 2^32); returns seed / 2^32, in [0, 1).
long double NextRandom();

// The colour of a strip without a colour line: components [0], [1], [2] in
// this order, each NextRandom / 3 + 0.5 rounded to a Single, in [0.5, 0.8334).
inline void DrawStripColour(float (&colour)[3]) {
    for (float& component : colour) component = static_cast<float>(NextRandom() / 3.0L + 0.5L);
}
