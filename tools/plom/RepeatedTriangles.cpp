#include "tools/plom/RepeatedTriangles.h"

#include <algorithm>
#include <unordered_set>

namespace convert {
namespace {

struct TCorners {
    uint32_t A, B, C;  // the least of the three turns
    bool operator==(const TCorners& o) const { return A == o.A && B == o.B && C == o.C; }
    bool operator<(const TCorners& o) const {
        return A != o.A ? A < o.A : B != o.B ? B < o.B : C < o.C;
    }
};

struct TCornersHash {
    size_t operator()(const TCorners& t) const {
        uint64_t h = (uint64_t(t.A) << 32 | t.B) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (uint64_t(t.C) * 0xC2B2AE3D27D4EB4Full) ^ (h >> 29));
    }
};

TCorners Turned(const uint32_t* v) {
    return std::min({TCorners{v[0], v[1], v[2]}, TCorners{v[1], v[2], v[0]}, TCorners{v[2], v[0], v[1]}});
}

}  // namespace

uint64_t DropRepeatedTriangles(TPlomMesh& mesh, std::vector<TMeshPart>& parts) {
    std::unordered_set<TCorners, TCornersHash> seen;
    seen.reserve(mesh.TriangleCount());
    std::vector<uint32_t>& t = mesh.Triangles;
    uint64_t kept = 0, dropped = 0;
    for (TMeshPart& part : parts) {
        const uint64_t first = part.FirstTriangle, end = first + part.TriangleCount;
        part.FirstTriangle = static_cast<uint32_t>(kept);
        for (uint64_t i = first; i < end; ++i) {
            if (!seen.insert(Turned(&t[i * 3])).second) {
                ++dropped;
                continue;
            }
            std::copy_n(&t[i * 3], 3, &t[kept * 3]);
            ++kept;
        }
        part.TriangleCount = static_cast<uint32_t>(kept - part.FirstTriangle);
    }
    t.resize(kept * 3);
    return dropped;
}

}  // namespace convert
