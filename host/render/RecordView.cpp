#include "host/render/RecordView.h"

#include <algorithm>

namespace render {

ArrayRef ReadArray(const unsigned char* field) {
    ArrayRef a;
    a.first = ReadPointer(field);
    if (a.first != nullptr) {
        a.length = ReadInt32(a.first - layout::ArrayLengthBefore);
        if (a.length <= 0) {
            a.first = nullptr;
            a.length = 0;
        }
    }
    return a;
}

MeshView ReadMeshView(const unsigned char* record) {
    MeshView m;
    m.vertexCount = ReadInt32(record + layout::VertexCount);
    const std::size_t boxFields[6] = {layout::MinX, layout::MaxX, layout::MinY,
                                      layout::MaxY, layout::MinZ, layout::MaxZ};
    for (int i = 0; i < 6; ++i) m.box[i] = ReadSingle(record + boxFields[i]);
    m.centre[0] = ReadSingle(record + layout::CenterX);
    m.centre[1] = ReadSingle(record + layout::CenterY);
    m.centre[2] = ReadSingle(record + layout::CenterZ);
    m.vertices = ReadArray(record + layout::Vertices);
    m.triangles = ReadArray(record + layout::Triangles);
    const ArrayRef strips = ReadArray(record + layout::Strips);
    m.strips.resize(static_cast<std::size_t>(strips.length));
    for (std::int32_t s = 0; s < strips.length; ++s) {
        const unsigned char* e = Element(strips, s, layout::StripSize);
        StripView& strip = m.strips[static_cast<std::size_t>(s)];
        for (int k = 0; k < 3; ++k) strip.colour[k] = ReadSingle(e + layout::StripColor + 4 * k);
        strip.indices = ReadArray(e + layout::StripIndices);
        strip.indices.length = std::min(strip.indices.length, std::max<std::int32_t>(ReadInt32(e + layout::StripLen), 0));
        if (strip.indices.length == 0) strip.indices.first = nullptr;
    }
    m.normals = ReadArray(record + layout::Normals);
    // Normals that do not cover every vertex cannot light the mesh.
    m.hasNormals = record[layout::HasNormals] == 1 && m.normals.length >= m.vertices.length;
    return m;
}

}  // namespace render
