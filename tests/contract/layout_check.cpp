// The renderer's offsets against the loader's declared record, at compile
// time in the 32-bit build: the consumer and the producer meet only in the
// contract's table, and this ties the two ends together.
#include <cstddef>

#include "host/render/RecordLayout.h"
#include "loader/Deklarace.h"

namespace layout = render::layout;

// The total size catches a field added at the end, which would leave every offset below unchanged.
static_assert(sizeof(TTriStrips) == layout::RecordSize);
static_assert(offsetof(TTriStrips, Format) == layout::Format);
static_assert(offsetof(TTriStrips, Name) == layout::Name);
static_assert(offsetof(TTriStrips, Description) == layout::Description);
static_assert(offsetof(TTriStrips, VertexCount) == layout::VertexCount);
static_assert(offsetof(TTriStrips, TriangleCount) == layout::TriangleCount);
// Both ends of a range are compared, since swapping two fields of the same type would not change
// the record's size.
static_assert(offsetof(TTriStrips, MinX) == layout::MinX && offsetof(TTriStrips, MaxX) == layout::MaxX);
static_assert(offsetof(TTriStrips, MinY) == layout::MinY && offsetof(TTriStrips, MaxY) == layout::MaxY);
static_assert(offsetof(TTriStrips, MinZ) == layout::MinZ && offsetof(TTriStrips, MaxZ) == layout::MaxZ);
static_assert(offsetof(TTriStrips, CenterX) == layout::CenterX);
static_assert(offsetof(TTriStrips, CenterY) == layout::CenterY);
static_assert(offsetof(TTriStrips, CenterZ) == layout::CenterZ);
static_assert(offsetof(TTriStrips, StripCount) == layout::StripCount);
static_assert(offsetof(TTriStrips, HasNormals) == layout::HasNormals);
// These four lines check only where the array fields sit in the record; the element sizes are
// checked further down.
static_assert(offsetof(TTriStrips, Vertices) == layout::Vertices);
static_assert(offsetof(TTriStrips, Triangles) == layout::Triangles);
static_assert(offsetof(TTriStrips, Strips) == layout::Strips);
static_assert(offsetof(TTriStrips, Normals) == layout::Normals);

static_assert(sizeof(DynArrayHeader) == layout::ArrayHeaderSize);
// This is the distance from the end of the header back to Length: an 8-byte header with Length at
// offset 4 would give 4.
static_assert(sizeof(DynArrayHeader) - offsetof(DynArrayHeader, Length) == layout::ArrayLengthBefore);

// Element sizes act as strides: element i starts at i times the size, so a wrong size would
// misplace every element after the first.
static_assert(sizeof(TVertex) == layout::VertexSize && sizeof(TTriangle) == layout::TriangleSize);
static_assert(sizeof(TStrip) == layout::StripSize && sizeof(int32_t) == layout::IndexSize);
static_assert(offsetof(TStrip, Len) == layout::StripLen && offsetof(TStrip, Color) == layout::StripColor);
static_assert(offsetof(TStrip, Reserved) == layout::StripReserved);
// Indices is found by strip stride plus this offset, so both must agree.
static_assert(offsetof(TStrip, Indices) == layout::StripIndices);
