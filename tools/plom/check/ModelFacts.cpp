/*
 * Works out the figures reported about a loaded model: strip lengths, how many strip colours were
 * given or drawn, and the memory it takes in a 32-bit layout. The colours are counted by replaying
 * the draws from the seed kept from before the load, so load and model have to belong together.
 */
#include "tools/plom/check/ModelFacts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/plom/check/DrawnColours.h"
#include "loader/PLOM_parser.h"

namespace plomtool {

namespace {
// In the host's 32-bit layout, whatever this build's sizes.
int64_t ArrayBytes(int32_t length, int64_t element) {
    // An empty array counts as no block at all, not as a bare header.
    return length ? DynArray_HeaderSize + int64_t(length) * element : 0;
}
}  // namespace

std::string TextOf(const AText& field) {
    if (!field.Data) return "";
    // The field's length bounds the search, so a text without a NUL ends there.
    return std::string(field.Data, strnlen(field.Data, static_cast<size_t>(field.Length())));
}

TModelFacts GatherFacts(const TCheckedLoad& load, const TTriStrips& m, int32_t indexBase) {
    TModelFacts f;
    std::vector<int32_t> lengths;
    for (int32_t i = 0; i < m.Strips.Length(); ++i) lengths.push_back(m.Strips[i].Len);
    if (!lengths.empty()) {
        std::sort(lengths.begin(), lengths.end());
        f.HasStrips = true;
        f.MinStripLength = lengths.front();
        f.MaxStripLength = lengths.back();
        const size_t n = lengths.size();
        // Lengths 3, 4, 6, 9 give 5. Summing as double keeps two large lengths from overflowing
        // int32_t.
        f.MedianStripLength = n % 2 ? lengths[n / 2] : (double(lengths[n / 2 - 1]) + lengths[n / 2]) / 2;
    }
    // The one replay of the loader's draws.
    f.ColoursDrawn = 0;
    for (const bool drawn : StripsWithDrawnColours(m, load.SeedBefore)) f.ColoursDrawn += drawn;
    f.ColoursGiven = m.StripCount - f.ColoursDrawn;
    f.IndexBase = indexBase;
    f.ModelBytes = TTriStrips_Size + ArrayBytes(m.Format.Length(), 1) + ArrayBytes(m.Name.Length(), 1) +
                   ArrayBytes(m.Description.Length(), 1) + ArrayBytes(m.Vertices.Length(), TVertex_Size) +
                   ArrayBytes(m.Normals.Length(), TVertex_Size) + ArrayBytes(m.Triangles.Length(), TTriangle_Size) +
                   ArrayBytes(m.Strips.Length(), TStrip_Size);
    for (int32_t i = 0; i < m.Strips.Length(); ++i)
        f.ModelBytes += ArrayBytes(m.Strips[i].Indices.Length(), TIndex_Size);
    return f;
}

}  // namespace plomtool
