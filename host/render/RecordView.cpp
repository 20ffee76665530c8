/*
 * Turns a record's bytes into a MeshView without copying vertices, triangles, normals or indices:
 * the view points into the record's own arrays, which must outlive it. ReadMeshView reads the
 * plain fields and has ReadArray resolve each array pointer. Only the list of strips is allocated,
 * so a std::bad_alloc can come from there.
 */
#include "host/render/RecordView.h"

#include <algorithm>

namespace render {

ArrayRef ReadArray(const unsigned char* field) {
    ArrayRef a;
    a.first = ReadPointer(field);
    if (a.first != nullptr) {
        // DynArray_Length is a negative offset: the length stands before the first element, so it
        // may be read only once the pointer is known not to be null.
        a.length = ReadInt32(a.first + DynArray_Length);
        if (a.length <= 0) {
            a.first = nullptr;
            a.length = 0;
        }
    }
    return a;
}

MeshView ReadMeshView(const unsigned char* record) {
    MeshView m;
    m.vertexCount = ReadInt32(record + TTriStrips_VertexCount);
    const std::size_t boxFields[6] = {TTriStrips_MinX, TTriStrips_MaxX, TTriStrips_MinY,
                                      TTriStrips_MaxY, TTriStrips_MinZ, TTriStrips_MaxZ};
    for (int i = 0; i < 6; ++i) m.box[i] = ReadSingle(record + boxFields[i]);
    m.centre[0] = ReadSingle(record + TTriStrips_CenterX);
    m.centre[1] = ReadSingle(record + TTriStrips_CenterY);
    m.centre[2] = ReadSingle(record + TTriStrips_CenterZ);
    m.vertices = ReadArray(record + TTriStrips_Vertices);
    m.triangles = ReadArray(record + TTriStrips_Triangles);
    const ArrayRef strips = ReadArray(record + TTriStrips_Strips);
    m.strips.resize(static_cast<std::size_t>(strips.length));
    for (std::int32_t s = 0; s < strips.length; ++s) {
        const unsigned char* e = Element(strips, s, TStrip_Size);
        StripView& strip = m.strips[static_cast<std::size_t>(s)];
        for (int k = 0; k < 3; ++k) strip.colour[k] = ReadSingle(e + TStrip_Color + 4 * k);
        strip.indices = ReadArray(e + TStrip_Indices);
        // The smaller count wins: Len 10 over 6 stored indices gives 6, Len 4 gives 4, and a
        // negative Len gives 0.
        strip.indices.length = std::min(strip.indices.length, std::max<std::int32_t>(ReadInt32(e + TStrip_Len), 0));
        if (strip.indices.length == 0) strip.indices.first = nullptr;
    }
    m.normals = ReadArray(record + TTriStrips_Normals);
    // Normals that do not cover every vertex cannot light the mesh.
    m.hasNormals = record[TTriStrips_HasNormals] == 1 && m.normals.length >= m.vertices.length;
    return m;
}

}  // namespace render
