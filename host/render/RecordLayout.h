#pragma once
// Byte offsets of the mesh record and its arrays as the host sees them in a
// 32-bit process. The consumer reads by these numbers alone, so it does not
// depend on how the producing module declares its types.
#include <cstddef>

namespace render::layout {

// The record: 77 bytes, packed.
constexpr std::size_t Format = 0, Name = 4, Description = 8;
constexpr std::size_t VertexCount = 12, TriangleCount = 16;
constexpr std::size_t MinX = 20, MaxX = 24, MinY = 28, MaxY = 32, MinZ = 36, MaxZ = 40;
constexpr std::size_t CenterX = 44, CenterY = 48, CenterZ = 52;
constexpr std::size_t StripCount = 56;
constexpr std::size_t HasNormals = 60;
constexpr std::size_t Vertices = 61, Triangles = 65, Strips = 69, Normals = 73;
constexpr std::size_t RecordSize = 77;

// A dynamic array: the field points at the first element; the length is the
// 32-bit word 4 bytes before it, the reference count the word before that.
constexpr std::size_t ArrayLengthBefore = 4;
constexpr std::size_t ArrayHeaderSize = 8;

// Elements.
constexpr std::size_t VertexSize = 24;            // x, y, z as doubles at 0, 8, 16
constexpr std::size_t TriangleSize = 12;          // three 32-bit indices
constexpr std::size_t StripSize = 24;
constexpr std::size_t StripLen = 0, StripColor = 4, StripReserved = 16, StripIndices = 20;
constexpr std::size_t IndexSize = 4;

static_assert(Name == Format + 4 && Description == Name + 4 && VertexCount == Description + 4);
static_assert(TriangleCount == VertexCount + 4 && MinX == TriangleCount + 4);
static_assert(MaxX == MinX + 4 && MinY == MaxX + 4 && MaxY == MinY + 4);
static_assert(MinZ == MaxY + 4 && MaxZ == MinZ + 4 && CenterX == MaxZ + 4);
static_assert(CenterY == CenterX + 4 && CenterZ == CenterY + 4 && StripCount == CenterZ + 4);
static_assert(HasNormals == StripCount + 4 && Vertices == HasNormals + 1);
static_assert(Triangles == Vertices + 4 && Strips == Triangles + 4 && Normals == Strips + 4);
static_assert(RecordSize == Normals + 4 && RecordSize == 77);
static_assert(VertexSize == 3 * 8 && TriangleSize == 3 * IndexSize);
static_assert(StripColor == StripLen + 4 && StripReserved == StripColor + 3 * 4);
static_assert(StripIndices == StripReserved + 4 && StripSize == StripIndices + 4);
static_assert(ArrayHeaderSize == 2 * 4 && ArrayLengthBefore == 4);

}  // namespace render::layout
