// The contract's offsets, which the renderer reads by, against the loader's
// declared record, at compile time in the 32-bit build: the consumer and the
// producer meet only in the contract's table, and this ties the two ends
// together.
#include <cstddef>

#include "contract/vexo_host.h"
#include "loader/Deklarace.h"

// The size catches what the offsets below cannot: a field added after the last one moves none of
// them, yet makes the record longer.
static_assert(sizeof(TTriStrips) == TTriStrips_Size);
static_assert(offsetof(TTriStrips, Format) == TTriStrips_Format);
static_assert(offsetof(TTriStrips, Name) == TTriStrips_Name);
static_assert(offsetof(TTriStrips, Description) == TTriStrips_Description);
static_assert(offsetof(TTriStrips, VertexCount) == TTriStrips_VertexCount);
static_assert(offsetof(TTriStrips, TriangleCount) == TTriStrips_TriangleCount);
// Each axis shares one assertion, so a failure names the axis but not which of its two ends moved.
static_assert(offsetof(TTriStrips, MinX) == TTriStrips_MinX && offsetof(TTriStrips, MaxX) == TTriStrips_MaxX);
static_assert(offsetof(TTriStrips, MinY) == TTriStrips_MinY && offsetof(TTriStrips, MaxY) == TTriStrips_MaxY);
static_assert(offsetof(TTriStrips, MinZ) == TTriStrips_MinZ && offsetof(TTriStrips, MaxZ) == TTriStrips_MaxZ);
static_assert(offsetof(TTriStrips, CenterX) == TTriStrips_CenterX);
static_assert(offsetof(TTriStrips, CenterY) == TTriStrips_CenterY);
static_assert(offsetof(TTriStrips, CenterZ) == TTriStrips_CenterZ);
static_assert(offsetof(TTriStrips, StripCount) == TTriStrips_StripCount);
static_assert(offsetof(TTriStrips, HasNormals) == TTriStrips_HasNormals);
// These four fix only where the array fields sit in the record; the array header and the element
// layouts are tied down separately below.
static_assert(offsetof(TTriStrips, Vertices) == TTriStrips_Vertices);
static_assert(offsetof(TTriStrips, Triangles) == TTriStrips_Triangles);
static_assert(offsetof(TTriStrips, Strips) == TTriStrips_Strips);
static_assert(offsetof(TTriStrips, Normals) == TTriStrips_Normals);

static_assert(sizeof(DynArrayHeader) == DynArray_HeaderSize);
// The contract counts Length from the first element, just past the header, so the offset is
// negative: in a header of 8 bytes with Length at 4 it would be 4 - 8 = -4. The casts keep the
// subtraction signed, as both operands are unsigned.
static_assert(int(offsetof(DynArrayHeader, Length)) - int(sizeof(DynArrayHeader)) == DynArray_Length);

// Element sizes are the strides from one array element to the next.
static_assert(sizeof(TVertex) == TVertex_Size && sizeof(TTriangle) == TTriangle_Size);
static_assert(sizeof(TStrip) == TStrip_Size && sizeof(int32_t) == TIndex_Size);
static_assert(offsetof(TStrip, Len) == TStrip_Len && offsetof(TStrip, Color) == TStrip_Color);
static_assert(offsetof(TStrip, Reserved) == TStrip_Reserved);
static_assert(offsetof(TStrip, Indices) == TStrip_Indices);
