#pragma once
// Which strips of a loaded model had no colour line: the module drew their
// colours, in strip order, from its one seed. Replaying the draws from the
// seed the load started with finds them (a colour line that happens to give
// the very next draw's three Singles is taken for a drawn one).
#include <cstdint>
#include <vector>

#include "loader/Deklarace.h"
#include "loader/ColourDraws.h"

namespace plomtool {

inline std::vector<bool> StripsWithDrawnColours(const TTriStrips& model, uint32_t seedBeforeLoad) {
    std::vector<bool> drawn(static_cast<size_t>(model.StripCount > 0 ? model.StripCount : 0));
    const uint32_t seedAfterLoad = RandSeed;
    uint32_t replay = seedBeforeLoad;
    for (int32_t s = 0; s < model.StripCount; ++s) {
        RandSeed = replay;
        float colour[3];
        DrawStripColour(colour);
        const float* c = model.Strips[s].Color;
        if (colour[0] == c[0] && colour[1] == c[1] && colour[2] == c[2]) {
            drawn[static_cast<size_t>(s)] = true;
            replay = RandSeed;
        }
    }
    RandSeed = seedAfterLoad;
    return drawn;
}

}  // namespace plomtool
