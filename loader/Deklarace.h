#pragma once
// The mesh record the module hands to the host, and its dynamic arrays.
// Downstream modules read all of it in place, so the 32-bit layout is pinned.
#include <cstddef>
#include <cstdint>

#include "contract/Exceptions.h"

// Header of a dynamic array block; the element pointer sits right behind it.
struct DynArrayHeader {
    int32_t RefCount;  // 1 in every array the module creates
    int32_t Length;    // at least 1
};
static_assert(sizeof(DynArrayHeader) == 8, "block header is two 32-bit words");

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
static_assert(sizeof(TVertex) == 24, "vertex element");
static_assert(sizeof(TTriangle) == 12, "triangle element");
static_assert(offsetof(TTriangle, V) == 0, "triangle element");

#if UINTPTR_MAX == 0xFFFFFFFFu
// The host's layout (32-bit process).
static_assert(sizeof(TStrip) == 24, "TStrip");
static_assert(offsetof(TStrip, Len) == 0 && offsetof(TStrip, Color) == 4 &&
              offsetof(TStrip, Reserved) == 16 && offsetof(TStrip, Indices) == 20, "TStrip");
static_assert(sizeof(TTriStrips) == 77, "TTriStrips is 77 bytes, packed");
static_assert(offsetof(TTriStrips, Format) == 0, "TTriStrips");
static_assert(offsetof(TTriStrips, Name) == 4, "TTriStrips");
static_assert(offsetof(TTriStrips, Description) == 8, "TTriStrips");
static_assert(offsetof(TTriStrips, VertexCount) == 12, "TTriStrips");
static_assert(offsetof(TTriStrips, TriangleCount) == 16, "TTriStrips");
static_assert(offsetof(TTriStrips, MinX) == 20, "TTriStrips");
static_assert(offsetof(TTriStrips, MaxX) == 24, "TTriStrips");
static_assert(offsetof(TTriStrips, MinY) == 28, "TTriStrips");
static_assert(offsetof(TTriStrips, MaxY) == 32, "TTriStrips");
static_assert(offsetof(TTriStrips, MinZ) == 36, "TTriStrips");
static_assert(offsetof(TTriStrips, MaxZ) == 40, "TTriStrips");
static_assert(offsetof(TTriStrips, CenterX) == 44, "TTriStrips");
static_assert(offsetof(TTriStrips, CenterY) == 48, "TTriStrips");
static_assert(offsetof(TTriStrips, CenterZ) == 52, "TTriStrips");
static_assert(offsetof(TTriStrips, StripCount) == 56, "TTriStrips");
static_assert(offsetof(TTriStrips, HasNormals) == 60, "TTriStrips");
static_assert(offsetof(TTriStrips, Vertices) == 61, "TTriStrips");
static_assert(offsetof(TTriStrips, Triangles) == 65, "TTriStrips");
static_assert(offsetof(TTriStrips, Strips) == 69, "TTriStrips");
static_assert(offsetof(TTriStrips, Normals) == 73, "TTriStrips");
#endif

// Gives the array the new length: surviving elements keep their values, new
// ones are zero bytes. Raises ERangeError for n < 0 or a byte size beyond
// 32 bits (before any allocation), EOutOfMemory when the allocator is empty;
// the array is unchanged then.
template <class T>
void Resize(DynArray<T>& array, int32_t n);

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
