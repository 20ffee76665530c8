#pragma once
// A mesh on its way into a PLOM file: what the writer needs and nothing of
// the loaded record's layout.
#include <cstdint>
#include <string>
#include <vector>

namespace convert {

struct TMeshStrip {
    bool HasColour = false;  // false: no col= line, the module draws one
    float Colour[3] = {0, 0, 0};
    uint32_t First = 0;  // into TPlomMesh::StripIndices
    uint32_t Count = 0;
};

struct TPlomMesh {
    std::string Name;
    std::string Description;
    std::vector<double> Positions;  // x, y, z per vertex
    std::vector<double> Normals;    // empty, or x, y, z per vertex
    std::vector<uint32_t> Triangles;  // three 0-based vertex indices per triangle
    std::vector<TMeshStrip> Strips;
    std::vector<uint32_t> StripIndices;  // 0-based

    uint64_t VertexCount() const { return Positions.size() / 3; }
    uint64_t TriangleCount() const { return Triangles.size() / 3; }
};

}  // namespace convert
