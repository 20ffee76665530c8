/*
 * Compacts the triangle list in place: triangles with three different vertices move down to the
 * write position, and each part's range is reset to what it kept.
 */
#include "tools/plom/convert/plom/DegenerateTriangles.h"

#include <algorithm>

namespace convert {
namespace {

bool Degenerate(const uint32_t* t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

}  // namespace

uint64_t DropDegenerateTriangles(TPlomMesh& mesh, std::vector<TMeshPart>& parts) {
    std::vector<uint32_t>& t = mesh.Triangles;
    uint64_t kept = 0;
    // Parts cover their triangles in mesh order, one after another.
    for (TMeshPart& part : parts) {
        const uint64_t first = kept;
        for (uint64_t i = part.FirstTriangle; i < uint64_t(part.FirstTriangle) + part.TriangleCount; ++i) {
            if (Degenerate(&t[i * 3])) continue;
            // kept never passes i while parts follow in order, so only triangles already read are
            // overwritten.
            std::copy(&t[i * 3], &t[i * 3 + 3], &t[kept * 3]);
            ++kept;
        }
        part.FirstTriangle = static_cast<uint32_t>(first);
        part.TriangleCount = static_cast<uint32_t>(kept - first);
    }
    // Counted before the resize, which changes TriangleCount.
    const uint64_t dropped = mesh.TriangleCount() - kept;
    t.resize(kept * 3);
    return dropped;
}

}  // namespace convert
