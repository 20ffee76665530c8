#include "tools/plom/VertexWeld.h"

#include <meshoptimizer.h>

#include <cstring>

namespace convert {

void WeldVertices(TPlomMesh& mesh, std::vector<TMeshPart>& parts) {
    const bool normals = !mesh.Normals.empty();
    std::vector<unsigned int> remap, every;
    uint32_t kept = 0;  // vertices of the parts done so far, after joining
    for (TMeshPart& part : parts) {
        if (part.VertexCount == 0) {
            part.FirstVertex = kept;
            continue;
        }
        const size_t first = size_t(part.FirstVertex) * 3;
        const meshopt_Stream streams[2] = {
            {mesh.Positions.data() + first, sizeof(double) * 3, sizeof(double) * 3},
            {normals ? mesh.Normals.data() + first : nullptr, sizeof(double) * 3, sizeof(double) * 3}};
        remap.resize(part.VertexCount);
        // Every vertex in its order, not the triangles' corners: a vertex no
        // triangle uses stays too, as the file had it. The library takes
        // whole triangles, so the last vertex fills the last one up.
        every.resize((size_t(part.VertexCount) + 2) / 3 * 3);
        for (size_t i = 0; i < every.size(); ++i)
            every[i] = static_cast<unsigned int>(i < part.VertexCount ? i : part.VertexCount - 1);
        const size_t unique = meshopt_generateVertexRemapMulti(remap.data(), every.data(), every.size(),
                                                               part.VertexCount, streams, normals ? 2 : 1);
        // The tuples are numbered in the order of their first vertex, so
        // each moves forward, never past where it stood: in place.
        uint32_t next = 0;
        for (uint32_t v = 0; v < part.VertexCount; ++v) {
            if (remap[v] != next) continue;  // a later vertex of a tuple already kept
            ++next;
            const size_t to = (size_t(kept) + remap[v]) * 3, from = first + size_t(v) * 3;
            if (to == from) continue;
            std::memmove(&mesh.Positions[to], &mesh.Positions[from], sizeof(double) * 3);
            if (normals) std::memmove(&mesh.Normals[to], &mesh.Normals[from], sizeof(double) * 3);
        }
        uint32_t* triangles = mesh.Triangles.data() + size_t(part.FirstTriangle) * 3;
        for (size_t i = 0; i < size_t(part.TriangleCount) * 3; ++i)
            triangles[i] = kept + remap[triangles[i] - part.FirstVertex];
        part.FirstVertex = kept;
        part.VertexCount = static_cast<uint32_t>(unique);
        kept += part.VertexCount;
    }
    mesh.Positions.resize(size_t(kept) * 3);
    mesh.Positions.shrink_to_fit();
    if (normals) {
        mesh.Normals.resize(size_t(kept) * 3);
        mesh.Normals.shrink_to_fit();
    }
}

}  // namespace convert
