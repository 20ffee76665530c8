#include "tools/plom/convert/export/StripRepeats.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// f(key) for each of the list's triangles that is not degenerate.
template <class F>
void EachListed(const TTriStrips& model, F f) {
    for (int32_t t = 0; t < model.TriangleCount; ++t) {
        const int32_t* v = model.Triangles[t].V;
        if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) f(Key(v[0], v[1], v[2]));
    }
}

// f(key) for each of the strips' triangles, until f returns false; false then.
template <class F>
bool EachStripped(const TTriStrips& model, F f) {
    bool going = true;
    for (int32_t s = 0; going && s < model.StripCount; ++s) {
        const TStrip& strip = model.Strips[s];
        ForEachStripTriangle(strip.Indices.Data, static_cast<uint32_t>(strip.Len), [&](int32_t a, int32_t b, int32_t c) {
            if (going) going = f(Key(a, b, c));
        });
    }
    return going;
}

// The two other corners of a key, as one number to compare.
uint64_t Rest(const TCorners& k) { return uint64_t(uint32_t(k[1])) << 32 | uint32_t(k[2]); }

// Every key sorted, where the leading indices spread too far for buckets.
bool SameBySorting(const TTriStrips& model, size_t keys) {
    std::vector<TCorners> listed, stripped;
    listed.reserve(keys);
    stripped.reserve(keys);
    EachListed(model, [&](const TCorners& k) { listed.push_back(k); });
    EachStripped(model, [&](const TCorners& k) {
        stripped.push_back(k);
        return true;
    });
    std::sort(listed.begin(), listed.end());
    std::sort(stripped.begin(), stripped.end());
    return listed == stripped;
}

}  // namespace

// The keys go into buckets by their leading index (a counting sort), the
// list's and the strips' alike, and each bucket's few are compared: linear
// in the triangles but for the buckets' sorts, which stay short unless many
// triangles share a least vertex.
bool StripsRepeatTriangles(const TTriStrips& model) {
    if (model.TriangleCount <= 0 || model.StripCount <= 0) return false;
    size_t keys = 0;
    int32_t low = INT32_MAX, high = INT32_MIN;
    EachListed(model, [&](const TCorners& k) {
        ++keys;
        low = std::min(low, k[0]);
        high = std::max(high, k[0]);
    });
    // As many triangles in the strips, each leading with an index the list's
    // lead with.
    size_t stripped = 0;
    if (!EachStripped(model, [&](const TCorners& k) { return ++stripped <= keys && k[0] >= low && k[0] <= high; }) ||
        stripped != keys)
        return false;
    if (keys == 0) return true;
    const uint64_t range = uint64_t(int64_t(high) - low) + 1;
    if (range > 2 * uint64_t(keys) + 65536) return SameBySorting(model, keys);

    // Each bucket's place, then the list's and the strips' keys put there.
    std::vector<uint32_t> first(static_cast<size_t>(range) + 1, 0);
    EachListed(model, [&](const TCorners& k) { ++first[size_t(int64_t(k[0]) - low) + 1]; });
    for (size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
    std::vector<uint64_t> listed(keys), strips(keys);
    {
        std::vector<uint32_t> at(first.begin(), first.end() - 1);
        EachListed(model, [&](const TCorners& k) { listed[at[size_t(int64_t(k[0]) - low)]++] = Rest(k); });
        at.assign(first.begin(), first.end() - 1);
        // A bucket that would overflow into the next has more than the list's.
        if (!EachStripped(model, [&](const TCorners& k) {
                const size_t b = size_t(int64_t(k[0]) - low);
                if (at[b] == first[b + 1]) return false;
                strips[at[b]++] = Rest(k);
                return true;
            }))
            return false;
    }
    for (size_t b = 0; b + 1 < first.size(); ++b) {
        const auto begin = first[b], end = first[b + 1];
        if (end - begin == 1) {
            if (listed[begin] != strips[begin]) return false;
            continue;
        }
        std::sort(listed.begin() + begin, listed.begin() + end);
        std::sort(strips.begin() + begin, strips.begin() + end);
        if (!std::equal(listed.begin() + begin, listed.begin() + end, strips.begin() + begin)) return false;
    }
    return true;
}

}  // namespace convert
