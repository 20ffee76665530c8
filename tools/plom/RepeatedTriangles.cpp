#include "tools/plom/RepeatedTriangles.h"

#include <algorithm>

namespace convert {
namespace {

// A triangle turned so that its least vertex comes first, and its place.
struct TTurned {
    uint32_t B, C, Triangle;
    bool operator<(const TTurned& o) const {
        return B != o.B ? B < o.B : C != o.C ? C < o.C : Triangle < o.Triangle;
    }
};

}  // namespace

// The triangles are bucketed by their least vertex (a counting sort), and
// each bucket sorted: linear in the triangles but for the buckets' sorts,
// which stay short unless many triangles share a vertex.
uint64_t DropRepeatedTriangles(TPlomMesh& mesh, std::vector<TMeshPart>& parts) {
    std::vector<uint32_t>& t = mesh.Triangles;
    const uint64_t triangles = mesh.TriangleCount();
    const uint64_t vertices = mesh.VertexCount();
    std::vector<uint32_t> first(vertices + 1, 0);
    for (uint64_t i = 0; i < triangles; ++i) ++first[std::min({t[i * 3], t[i * 3 + 1], t[i * 3 + 2]}) + 1];
    for (uint64_t v = 0; v < vertices; ++v) first[v + 1] += first[v];
    std::vector<TTurned> turned(triangles);
    {
        std::vector<uint32_t> next(first.begin(), first.end() - 1);
        for (uint64_t i = 0; i < triangles; ++i) {
            const uint32_t* c = &t[i * 3];
            const int k = c[0] <= c[1] && c[0] <= c[2] ? 0 : c[1] <= c[2] ? 1 : 2;
            turned[next[c[k]]++] = {c[(k + 1) % 3], c[(k + 2) % 3], static_cast<uint32_t>(i)};
        }
    }
    // With two equal corners the least is not one place: every turn that
    // starts with it counts, so the least of those is taken.
    std::vector<bool> repeat(triangles, false);
    uint64_t dropped = 0;
    for (uint64_t v = 0; v < vertices; ++v) {
        TTurned* begin = turned.data() + first[v];
        TTurned* end = turned.data() + first[v + 1];
        for (TTurned* p = begin; p != end; ++p)
            if (p->C == v && p->B > v) *p = {static_cast<uint32_t>(v), p->B, p->Triangle};  // (v, b, v) is (v, v, b)
        std::sort(begin, end);
        for (TTurned* p = begin + 1; p < end; ++p) {
            if (p->B == p[-1].B && p->C == p[-1].C) {
                repeat[p->Triangle] = true;
                ++dropped;
            }
        }
    }
    if (!dropped) return 0;
    uint64_t kept = 0;
    for (TMeshPart& part : parts) {
        const uint64_t from = part.FirstTriangle, to = from + part.TriangleCount;
        part.FirstTriangle = static_cast<uint32_t>(kept);
        for (uint64_t i = from; i < to; ++i) {
            if (repeat[i]) continue;
            std::copy_n(&t[i * 3], 3, &t[kept * 3]);
            ++kept;
        }
        part.TriangleCount = static_cast<uint32_t>(kept - part.FirstTriangle);
    }
    t.resize(kept * 3);
    return dropped;
}

}  // namespace convert
