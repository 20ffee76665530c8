#include "tools/plom/convert/export/StripRepeats.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tools/plom/convert/plom/StripBuilder.h"

namespace convert {
namespace {

using TCorners = std::array<int32_t, 3>;

// The triangle turned so that its least index leads: the same triangle with
// the same winding gives the same key, whichever corner it starts at.
TCorners Key(int32_t a, int32_t b, int32_t c) {
    TCorners t = {a, b, c};
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

}  // namespace

bool StripsRepeatTriangles(const TTriStrips& model) {
    if (model.TriangleCount <= 0 || model.StripCount <= 0) return false;
    std::vector<TCorners> listed, stripped;
    listed.reserve(static_cast<size_t>(model.TriangleCount));
    for (int32_t t = 0; t < model.TriangleCount; ++t) {
        const int32_t* v = model.Triangles[t].V;
        if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) listed.push_back(Key(v[0], v[1], v[2]));
    }
    for (int32_t s = 0; s < model.StripCount; ++s) {
        const TStrip& strip = model.Strips[s];
        ForEachStripTriangle(strip.Indices.Data, static_cast<uint32_t>(strip.Len),
                             [&stripped](int32_t a, int32_t b, int32_t c) { stripped.push_back(Key(a, b, c)); });
        if (stripped.size() > listed.size()) return false;
    }
    if (stripped.size() != listed.size()) return false;
    std::sort(listed.begin(), listed.end());
    std::sort(stripped.begin(), stripped.end());
    return listed == stripped;
}

}  // namespace convert
