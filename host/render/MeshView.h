#pragma once
// What the drawing reads of a model: its fields, and bounded access to the
// elements of its arrays, which have the record's element layout. A record
// is read into it in place (RecordView.h); a native caller that holds the
// arrays itself fills it directly. Nothing here writes to the model.
#include <cstdint>
#include <cstring>
#include <vector>

#include "contract/vexo_host.h"

namespace render {

inline std::int32_t ReadInt32(const unsigned char* p) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline float ReadSingle(const unsigned char* p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline double ReadDouble(const unsigned char* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One dynamic array: its first element and its length (0 when null, or when
// the length word is not positive).
struct ArrayRef {
    const unsigned char* first = nullptr;
    std::int32_t length = 0;
};

// One strip: its colour as stored, and its indices cut to what both its Len
// and its array hold.
struct StripView {
    float colour[3] = {};
    ArrayRef indices;
};

struct MeshView {
    std::int32_t vertexCount = 0;   // the record's own count, as stored
    float box[6] = {};              // MinX, MaxX, MinY, MaxY, MinZ, MaxZ
    float centre[3] = {};
    bool hasNormals = false;        // the flag is 1 and the normals cover every vertex
    ArrayRef vertices, triangles, normals;
    std::vector<StripView> strips;
};

inline const unsigned char* Element(const ArrayRef& a, std::int32_t i, std::size_t size) {
    return a.first + static_cast<std::size_t>(i) * size;
}

}  // namespace render
