/*
 * Turns a raw record into pointers and lengths that the drawing can walk without further null
 * checks. ReadMeshView copies the plain fields and passes each array field to ReadArray;
 * StripIndices does the same for the array nested in one strip.
 */
#include "host/render/MeshView.h"

#include <algorithm>

namespace render {

ArrayRef ReadArray(const unsigned char* field) {
    ArrayRef a;
    a.first = ReadPointer(field);
    if (a.first != nullptr) {
        a.length = ReadInt32(a.first - layout::ArrayLengthBefore);
        // Keeps pointer and length in step: a null first goes with length 0, and a length above 0
        // with a real pointer.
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
    m.strips = ReadArray(record + layout::Strips);
    m.normals = ReadArray(record + layout::Normals);
    // Normals that do not cover every vertex cannot light the mesh.
    m.hasNormals = record[layout::HasNormals] == 1 && m.normals.length >= m.vertices.length;
    return m;
}

// The strip number must lie within strips.length; it is not checked here.
ArrayRef StripIndices(const ArrayRef& strips, std::int32_t strip) {
    const unsigned char* s = Element(strips, strip, layout::StripSize);
    ArrayRef indices = ReadArray(s + layout::StripIndices);
    // Len 5 over an array of 3 gives 3; a negative Len counts as 0.
    indices.length = std::min(indices.length, std::max<std::int32_t>(ReadInt32(s + layout::StripLen), 0));
    // A Len of 0 can empty an array that ReadArray found filled, so the pointer is cleared again.
    if (indices.length == 0) indices.first = nullptr;
    return indices;
}

}  // namespace render
