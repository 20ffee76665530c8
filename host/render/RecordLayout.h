#pragma once
// The renderer's names for the byte offsets of the mesh record and its arrays,
// as the host sees them in a 32-bit process (contract/vexo_host.h). The
// consumer reads by these numbers alone, so it does not depend on how the
// producing module declares its types; tests/contract ties both together.
#include <cstddef>

#include "contract/vexo_host.h"

namespace render::layout {

// The record: 77 bytes, packed.
constexpr std::size_t Format = TTriStrips_Format, Name = TTriStrips_Name, Description = TTriStrips_Description;
constexpr std::size_t VertexCount = TTriStrips_VertexCount, TriangleCount = TTriStrips_TriangleCount;
constexpr std::size_t MinX = TTriStrips_MinX, MaxX = TTriStrips_MaxX, MinY = TTriStrips_MinY,
                      MaxY = TTriStrips_MaxY, MinZ = TTriStrips_MinZ, MaxZ = TTriStrips_MaxZ;
constexpr std::size_t CenterX = TTriStrips_CenterX, CenterY = TTriStrips_CenterY, CenterZ = TTriStrips_CenterZ;
constexpr std::size_t StripCount = TTriStrips_StripCount;
constexpr std::size_t HasNormals = TTriStrips_HasNormals;
constexpr std::size_t Vertices = TTriStrips_Vertices, Triangles = TTriStrips_Triangles,
                      Strips = TTriStrips_Strips, Normals = TTriStrips_Normals;
constexpr std::size_t RecordSize = TTriStrips_Size;

// A dynamic array: the field points at the first element; the length is the
// 32-bit word 4 bytes before it, the reference count the word before that.
constexpr std::size_t ArrayLengthBefore = -DynArray_Length;
constexpr std::size_t ArrayHeaderSize = DynArray_HeaderSize;

// Elements.
constexpr std::size_t VertexSize = TVertex_Size;      // x, y, z as doubles at 0, 8, 16
constexpr std::size_t TriangleSize = TTriangle_Size;  // three 32-bit indices
constexpr std::size_t StripSize = TStrip_Size;
constexpr std::size_t StripLen = TStrip_Len, StripColor = TStrip_Color, StripReserved = TStrip_Reserved,
                      StripIndices = TStrip_Indices;
constexpr std::size_t IndexSize = TIndex_Size;

}  // namespace render::layout
