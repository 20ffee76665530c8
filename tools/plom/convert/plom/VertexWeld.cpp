#include "tools/plom/convert/plom/VertexWeld.h"

#include <meshoptimizer.h>

namespace convert {

void WeldVertices(TImported& imported, TPlomMesh& mesh) {
    const bool normals = !imported.Normals.empty();
    const std::vector<float>& positions = imported.Positions;
    const std::vector<float>& normalsIn = imported.Normals;
    mesh.Triangles = std::move(imported.Triangles);
    imported.Triangles.clear();
    std::vector<unsigned int> every;
    // The tuples kept, counted first, so that the Doubles are sized once.
    std::vector<size_t> uniques;
    uint64_t total = 0;
    std::vector<std::vector<unsigned int>> remaps(imported.Parts.size());
    for (size_t p = 0; p < imported.Parts.size(); ++p) {
        const TMeshPart& part = imported.Parts[p];
        uniques.push_back(0);
        if (part.VertexCount == 0) continue;
        const size_t first = size_t(part.FirstVertex) * 3;
        const meshopt_Stream streams[2] = {
            {positions.data() + first, sizeof(float) * 3, sizeof(float) * 3},
            {normals ? normalsIn.data() + first : nullptr, sizeof(float) * 3, sizeof(float) * 3}};
        remaps[p].resize(part.VertexCount);
        // Every vertex in its order, not the triangles' corners: a vertex no
        // triangle uses stays too, as the file had it. The library takes
        // whole triangles, so the last vertex fills the last one up.
        every.resize((size_t(part.VertexCount) + 2) / 3 * 3);
        for (size_t i = 0; i < every.size(); ++i)
            every[i] = static_cast<unsigned int>(i < part.VertexCount ? i : part.VertexCount - 1);
        uniques.back() = meshopt_generateVertexRemapMulti(remaps[p].data(), every.data(), every.size(),
                                                          part.VertexCount, streams, normals ? 2 : 1);
        total += uniques.back();
    }
    mesh.Positions.resize(total * 3);
    mesh.Normals.resize(normals ? total * 3 : 0);
    uint32_t kept = 0;  // vertices of the parts done so far, after joining
    for (size_t p = 0; p < imported.Parts.size(); ++p) {
        TMeshPart& part = imported.Parts[p];
        const std::vector<unsigned int>& remap = remaps[p];
        // The tuples are numbered in the order of their first vertex.
        uint32_t next = 0;
        for (uint32_t v = 0; v < part.VertexCount; ++v) {
            if (remap[v] != next) continue;  // a later vertex of a tuple already kept
            ++next;
            const size_t to = (size_t(kept) + remap[v]) * 3, from = (size_t(part.FirstVertex) + v) * 3;
            for (int k = 0; k < 3; ++k) mesh.Positions[to + k] = double(positions[from + k]);
            if (normals)
                for (int k = 0; k < 3; ++k) mesh.Normals[to + k] = double(normalsIn[from + k]);
        }
        uint32_t* triangles = mesh.Triangles.data() + size_t(part.FirstTriangle) * 3;
        for (size_t i = 0; i < size_t(part.TriangleCount) * 3; ++i)
            triangles[i] = kept + remap[triangles[i] - part.FirstVertex];
        part.FirstVertex = kept;
        part.VertexCount = static_cast<uint32_t>(uniques[p]);
        kept += part.VertexCount;
        std::vector<unsigned int>().swap(remaps[p]);
    }
    std::vector<float>().swap(imported.Positions);
    std::vector<float>().swap(imported.Normals);
}

}  // namespace convert
