#pragma once
// The mesh record the module hands to the host, and its dynamic arrays.
// Downstream modules read all of it in place, so the 32-bit layout is pinned
// to the offsets the host side reads (contract/vexo_host.h).
#include <cstddef>
#include <cstdint>

#include "contract/Exceptions.h"
#include "contract/vexo_host.h"

// Header of a dynamic array block; the element pointer sits right behind it.
struct DynArrayHeader {
    int32_t RefCount;  // 1 in every array the module creates
    int32_t Length;    // at least 1
};
static_assert(sizeof(DynArrayHeader) == DynArray_HeaderSize && offsetof(DynArrayHeader, RefCount) == 0 &&
              offsetof(DynArrayHeader, Length) == DynArray_Length - DynArray_RefCount,
              "block header is two 32-bit words");

#pragma pack(push, 1)
// One array field: the address of the first element of a shared-allocator
// block, or null for an empty array. Packed so that it can sit at the odd
// offsets of TTriStrips and still be bound to a reference.
template <class T>
struct DynArray {
    T* Data;

    DynArrayHeader* Header() const {
        return reinterpret_cast<DynArrayHeader*>(reinterpret_cast<char*>(Data) - sizeof(DynArrayHeader));
    }
    int32_t Length() const { return Data ? Header()->Length : 0; }
    T& operator[](int32_t i) const { return Data[i]; }
};
#pragma pack(pop)

struct TVertex {
    double X, Y, Z;
};

struct TTriangle {
    int32_t V[3];
};

struct TStrip {
    int32_t Len;
    float Color[3];
    int32_t Reserved;              // never written; zero in every new strip
    DynArray<int32_t> Indices;     // null when Len is 0
};

using AVertex = DynArray<TVertex>;
using ATriangle = DynArray<TTriangle>;
using AStrip = DynArray<TStrip>;
using AIndices = DynArray<int32_t>;
using AText = DynArray<char>;      // NUL-terminated; length = text length + 1

#pragma pack(push, 1)
struct TTriStrips {
    AText Format;
    AText Name;
    AText Description;
    int32_t VertexCount;
    int32_t TriangleCount;
    float MinX, MaxX;
    float MinY, MaxY;
    float MinZ, MaxZ;
    float CenterX, CenterY, CenterZ;
    int32_t StripCount;
    uint8_t HasNormals;
    AVertex Vertices;
    ATriangle Triangles;
    AStrip Strips;
    AVertex Normals;
};
#pragma pack(pop)

static_assert(alignof(AVertex) == 1, "array fields must bind at odd offsets");
// Plain elements have the host's layout in every build.
static_assert(sizeof(TVertex) == TVertex_Size && offsetof(TVertex, X) == TVertex_X &&
              offsetof(TVertex, Y) == TVertex_Y && offsetof(TVertex, Z) == TVertex_Z, "vertex element");
static_assert(sizeof(TTriangle) == TTriangle_Size && offsetof(TTriangle, V) == 0 &&
              sizeof(int32_t) == TIndex_Size, "triangle element");

#if UINTPTR_MAX == 0xFFFFFFFFu
// The layout the host reads (32-bit process), field by field against the
// contract's offset table.
static_assert(sizeof(TStrip) == TStrip_Size, "TStrip");
static_assert(offsetof(TStrip, Len) == TStrip_Len && offsetof(TStrip, Color) == TStrip_Color &&
              offsetof(TStrip, Reserved) == TStrip_Reserved && offsetof(TStrip, Indices) == TStrip_Indices, "TStrip");
static_assert(sizeof(TTriStrips) == TTriStrips_Size, "TTriStrips is 77 bytes, packed");
static_assert(offsetof(TTriStrips, Format) == TTriStrips_Format, "TTriStrips");
static_assert(offsetof(TTriStrips, Name) == TTriStrips_Name, "TTriStrips");
static_assert(offsetof(TTriStrips, Description) == TTriStrips_Description, "TTriStrips");
static_assert(offsetof(TTriStrips, VertexCount) == TTriStrips_VertexCount, "TTriStrips");
static_assert(offsetof(TTriStrips, TriangleCount) == TTriStrips_TriangleCount, "TTriStrips");
static_assert(offsetof(TTriStrips, MinX) == TTriStrips_MinX, "TTriStrips");
static_assert(offsetof(TTriStrips, MaxX) == TTriStrips_MaxX, "TTriStrips");
static_assert(offsetof(TTriStrips, MinY) == TTriStrips_MinY, "TTriStrips");
static_assert(offsetof(TTriStrips, MaxY) == TTriStrips_MaxY, "TTriStrips");
static_assert(offsetof(TTriStrips, MinZ) == TTriStrips_MinZ, "TTriStrips");
static_assert(offsetof(TTriStrips, MaxZ) == TTriStrips_MaxZ, "TTriStrips");
static_assert(offsetof(TTriStrips, CenterX) == TTriStrips_CenterX, "TTriStrips");
static_assert(offsetof(TTriStrips, CenterY) == TTriStrips_CenterY, "TTriStrips");
static_assert(offsetof(TTriStrips, CenterZ) == TTriStrips_CenterZ, "TTriStrips");
static_assert(offsetof(TTriStrips, StripCount) == TTriStrips_StripCount, "TTriStrips");
static_assert(offsetof(TTriStrips, HasNormals) == TTriStrips_HasNormals, "TTriStrips");
static_assert(offsetof(TTriStrips, Vertices) == TTriStrips_Vertices, "TTriStrips");
static_assert(offsetof(TTriStrips, Triangles) == TTriStrips_Triangles, "TTriStrips");
static_assert(offsetof(TTriStrips, Strips) == TTriStrips_Strips, "TTriStrips");
static_assert(offsetof(TTriStrips, Normals) == TTriStrips_Normals, "TTriStrips");
#endif

// Gives the array the new length: surviving elements keep their values, new
// ones are zero bytes. Raises ERangeError for n < 0 or a byte size beyond
// 32 bits (before any allocation), EOutOfMemory when the allocator is empty;
// the array is unchanged then.
template <class T>
void Resize(DynArray<T>& array, int32_t n);

// The longest array of elements of elementBytes each that Resize sizes: its
// bytes and the array's header fit in 32 bits. The tools ask this with the
// host's 32-bit element sizes (contract/vexo_host.h), whatever this build's.
constexpr int32_t MaxArrayLength(int64_t elementBytes) {
    return static_cast<int32_t>((int64_t{2147483647} - DynArray_HeaderSize) / elementBytes);
}

// Drops this field's reference and leaves the field null; the block goes back
// to the allocator with its last holder.
template <class T>
void Release(DynArray<T>& array);

// Adds a holder to the block (used when a shared block's managed elements are copied).
template <class T>
void AddRef(const DynArray<T>& array);

// A new record from the shared allocator, every byte zero.
TTriStrips* CreateTriStrips();

// Releases a model however far it was filled, the record block included.
void ReleaseTriStrips(TTriStrips* model);
