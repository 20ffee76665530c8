#pragma once
// Triangle strips for a PLOM file, built with meshoptimizer: the triangles of
// each part (one source mesh, one colour) are ordered for the vertex cache,
// stripified with restarts, and cut into one PLOM strip per restart.
#include <cstdint>
#include <map>
#include <vector>

#include "tools/plom/convert/plom/PlomMesh.h"
#include "tools/plom/convert/Progress.h"

namespace convert {

// A run of the mesh's triangles and vertices that came from one source mesh.
struct TMeshPart {
    uint32_t FirstTriangle = 0, TriangleCount = 0;
    uint32_t FirstVertex = 0, VertexCount = 0;  // the part's triangles use only these
    bool HasColour = false;
    float Colour[3] = {0, 0, 0};
};

struct TStripReport {
    uint64_t Strips = 0;
    uint64_t Indices = 0;
    uint64_t Triangles = 0;
    std::map<uint32_t, uint64_t> Lengths;  // strip length -> how many strips
};

// Appends the strips of every part to mesh.Strips and mesh.StripIndices; with
// useColours false no strip gets a colour line.
TStripReport BuildStrips(TPlomMesh& mesh, const std::vector<TMeshPart>& parts, bool useColours, TProgress& progress);

// The triangles a strip stands for: Len - 2 of them, every second one turned
// round (b, a, c) so that all wind alike; degenerate ones (two equal corners)
// are left out. Calls emit(a, b, c) for each.
template <class Index, class Emit>
void ForEachStripTriangle(const Index* indices, uint32_t count, Emit emit) {
    for (uint32_t i = 2; i < count; ++i) {
        Index a = indices[i - 2], b = indices[i - 1];
        const Index c = indices[i];
        if (i % 2 == 1) {
            const Index t = a;
            a = b;
            b = t;
        }
        if (a != b && b != c && a != c) emit(a, b, c);
    }
}

}  // namespace convert
