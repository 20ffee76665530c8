#pragma once
// Every index a loaded model holds, for the one index-base rule of every
// command: its triangles' (those a file cut short left 0 0 0 too) and its
// strips' indices.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "analysis/IndexBase.h"
#include "loader/Deklarace.h"

namespace plomtool {

// The smallest and largest of the indices, and whether one is 0.
struct TIndexSummary {
    bool Any = false;
    bool Zero = false;
    int32_t Smallest = std::numeric_limits<int32_t>::max();
    int32_t Largest = std::numeric_limits<int32_t>::min();
};

namespace detail {

// Four indices a step; where the machine has no such registers the compiler
// does the lanes one by one. Through references only, as vectors passed by
// value would take another calling convention there.
typedef int32_t TIndexLanes __attribute__((vector_size(16)));

// The n indices that stand one after another from p, whatever its alignment.
inline void SeeIndices(const char* p, size_t n, TIndexLanes& smallest, TIndexLanes& largest, TIndexLanes& zeros) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        TIndexLanes v;
        std::memcpy(&v, p + sizeof(int32_t) * i, sizeof v);
        smallest = v < smallest ? v : smallest;
        largest = v > largest ? v : largest;
        zeros |= v == 0;
    }
    for (; i < n; ++i) {
        int32_t v;
        std::memcpy(&v, p + sizeof(int32_t) * i, sizeof v);
        smallest[0] = v < smallest[0] ? v : smallest[0];
        largest[0] = v > largest[0] ? v : largest[0];
        zeros[0] |= v == 0 ? -1 : 0;
    }
}

}  // namespace detail

// Of the first `triangles` triangles and every strip: a walk of millions of
// indices in a large model, four at a time without a branch per index.
inline TIndexSummary SummariseIndices(const TTriStrips& m, int32_t triangles) {
    TIndexSummary s;
    detail::TIndexLanes smallest = {s.Smallest, s.Smallest, s.Smallest, s.Smallest};
    detail::TIndexLanes largest = {s.Largest, s.Largest, s.Largest, s.Largest};
    detail::TIndexLanes zeros = {0, 0, 0, 0};
    // A triangle is three indices with nothing between them.
    static_assert(sizeof(TTriangle) == 3 * sizeof(int32_t), "triangles one after another are indices");
    if (triangles > 0)
        detail::SeeIndices(reinterpret_cast<const char*>(m.Triangles.Data), 3 * static_cast<size_t>(triangles),
                           smallest, largest, zeros);
    s.Any = triangles > 0;
    for (int32_t i = 0; i < m.Strips.Length(); ++i) {
        const AIndices& indices = m.Strips[i].Indices;
        if (indices.Length() == 0) continue;
        detail::SeeIndices(reinterpret_cast<const char*>(indices.Data), static_cast<size_t>(indices.Length()), smallest,
                           largest, zeros);
        s.Any = true;
    }
    for (int k = 0; k < 4; ++k) {
        s.Smallest = smallest[k] < s.Smallest ? smallest[k] : s.Smallest;
        s.Largest = largest[k] > s.Largest ? largest[k] : s.Largest;
        s.Zero = s.Zero || zeros[k] != 0;
    }
    return s;
}

// The base to take: as asked, or for Auto the one the model appears to use.
inline int32_t ModelIndexBase(const TTriStrips& m, analysis::IndexBase asked = analysis::IndexBase::Auto) {
    return analysis::ChooseIndexBaseWith(asked, m.VertexCount, [&m](analysis::TIndexBaseGuess& guess) {
        const TIndexSummary s = SummariseIndices(m, m.Triangles.Length());
        if (s.Any) guess.SeeRun(s.Zero, s.Largest);
    });
}

}  // namespace plomtool
