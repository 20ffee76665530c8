#pragma once
// Every index a loaded model holds, for the one index-base rule of every
// command: its triangles' (those a file cut short left 0 0 0 too) and its
// strips' indices.
#include <cstdint>

#include "analysis/IndexBase.h"
#include "loader/Deklarace.h"

namespace plomtool {

template <class See>
void ForEachModelIndex(const TTriStrips& m, See see) {
    for (int32_t i = 0; i < m.Triangles.Length(); ++i)
        for (int32_t k = 0; k < 3; ++k) see(m.Triangles[i].V[k]);
    for (int32_t i = 0; i < m.Strips.Length(); ++i)
        for (int32_t k = 0; k < m.Strips[i].Indices.Length(); ++k) see(m.Strips[i].Indices[k]);
}

// The base to take: as asked, or for Auto the one the model appears to use.
inline int32_t ModelIndexBase(const TTriStrips& m, analysis::IndexBase asked = analysis::IndexBase::Auto) {
    return analysis::ChooseIndexBase(asked, m.VertexCount, [&m](auto see) { ForEachModelIndex(m, see); });
}

}  // namespace plomtool
