#pragma once
// The index base a model appears to use. Files written by 1-based tools
// number their vertices 1..VertexCount; nothing in the file says so, so the
// renderer, `plom check` and `plom convert` all guess it by this one rule.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace analysis {

enum class IndexBase { Zero, One, Auto };

// Sees every index of a model's triangles and strips, one at a time.
class TIndexBaseGuess {
public:
    void See(std::int32_t index) {
        any_ = true;
        zero_ = zero_ || index == 0;
        largest_ = std::max(largest_, index);
    }
    // As See for each index of a run, told in sum: its largest index, and
    // whether one is 0.
    void SeeRun(bool zero, std::int32_t largest) {
        any_ = true;
        zero_ = zero_ || zero;
        largest_ = std::max(largest_, largest);
    }
    // 1 when no index is 0 and the largest equals the vertex count, else 0
    // (also for a model without indices).
    int Base(std::int32_t vertexCount) const { return any_ && !zero_ && largest_ == vertexCount ? 1 : 0; }

private:
    bool any_ = false;
    bool zero_ = false;
    std::int32_t largest_ = std::numeric_limits<std::int32_t>::min();
};

// The base to take: 0 or 1 as asked; for Auto, the guess that
// seeAll(guess) fills, by See or by SeeRun.
template <class SeeAll>
int ChooseIndexBaseWith(IndexBase asked, std::int32_t vertexCount, SeeAll seeAll) {
    if (asked == IndexBase::Zero) return 0;
    if (asked == IndexBase::One) return 1;
    TIndexBaseGuess guess;
    seeAll(guess);
    return guess.Base(vertexCount);
}

// The same over the indices that forEachIndex(see) hands to see.
template <class ForEachIndex>
int ChooseIndexBase(IndexBase asked, std::int32_t vertexCount, ForEachIndex forEachIndex) {
    return ChooseIndexBaseWith(asked, vertexCount, [&forEachIndex](TIndexBaseGuess& guess) {
        forEachIndex([&guess](std::int32_t index) { guess.See(index); });
    });
}

}  // namespace analysis
