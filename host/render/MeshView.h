#pragma once
// The fields of a mesh record read in place, with bounded access to the
// elements of its arrays. Nothing here writes to the record.
#include <cstdint>
#include <cstring>

#include "contract/vexo_host.h"

namespace render {

static_assert(sizeof(void*) == 4, "the record holds 32-bit pointers");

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
inline const unsigned char* ReadPointer(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(v));
}

// One dynamic array: its first element and its length (0 when null, or when
// the length word is not positive).
struct ArrayRef {
    const unsigned char* first = nullptr;
    std::int32_t length = 0;
};

// Reads the array whose pointer stands at `field`.
ArrayRef ReadArray(const unsigned char* field);

struct MeshView {
    std::int32_t vertexCount = 0;   // the record's own count, as stored
    float box[6] = {};              // MinX, MaxX, MinY, MaxY, MinZ, MaxZ
    float centre[3] = {};
    bool hasNormals = false;        // the flag is 1 and the normals cover every vertex
    ArrayRef vertices, triangles, strips, normals;
};

MeshView ReadMeshView(const unsigned char* record);

// A strip's indices, cut to what both its Len and its array hold.
ArrayRef StripIndices(const ArrayRef& strips, std::int32_t strip);

inline const unsigned char* Element(const ArrayRef& a, std::int32_t i, std::size_t size) {
    return a.first + static_cast<std::size_t>(i) * size;
}

}  // namespace render
