/*
 * Builds a mesh record in memory from plain vectors, for code that reads it by byte offsets. The
 * constructor makes the record's block first, then one block for each non-empty array, and stores
 * the array's element address as a 32-bit number, so the result is meaningful only in a 32-bit
 * process. All blocks belong to the object; a record pointer taken from it is valid only as long
 * as the object lives.
 */
#include "host/render/RawRecord.h"

#include <algorithm>
#include <cstring>

#include "contract/vexo_host.h"

namespace render {

namespace {

// Copies bytes instead of assigning through a cast pointer, because fields of the packed record
// need not be aligned for their type.
template <typename T>
void Put(unsigned char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

std::uint32_t Address(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

// Rounds up to whole 8-byte words, so the 77-byte record takes 10 words, and zeroes them, so
// fields left unwritten read as 0. The returned pointer survives later growth of blocks_, which
// moves only the owning pointers.
unsigned char* RawRecord::Block(std::size_t bytes) {
    blocks_.emplace_back(new std::uint64_t[(bytes + 7) / 8]());
    return reinterpret_cast<unsigned char*>(blocks_.back().get());
}

// Returns the address just past the header, or 0 for an empty array. Null elements leave the space
// zeroed for the caller to fill.
std::uint32_t RawRecord::Array(const void* elements, std::int32_t length, std::size_t elementSize) {
    if (length <= 0) return 0;
    unsigned char* b = Block(DynArray_HeaderSize + length * elementSize);
    Put<std::int32_t>(b, 1);
    Put<std::int32_t>(b + 4, length);
    if (elements != nullptr) std::memcpy(b + DynArray_HeaderSize, elements, length * elementSize);
    return Address(b + DynArray_HeaderSize);
}

RawRecord::RawRecord(const RawModel& m) {
    record_ = Block(TTriStrips_Size);
    const std::int32_t vertices = static_cast<std::int32_t>(m.vertices.size() / 3);
    const std::int32_t triangles = static_cast<std::int32_t>(m.triangles.size() / 3);
    const std::int32_t strips = static_cast<std::int32_t>(m.strips.size());
    Put<std::int32_t>(record_ + TTriStrips_VertexCount, m.vertexCount < 0 ? vertices : m.vertexCount);
    Put<std::int32_t>(record_ + TTriStrips_TriangleCount, triangles);
    Put<std::int32_t>(record_ + TTriStrips_StripCount, strips);

    float box[6], centre[3];
    std::copy(m.box, m.box + 6, box);
    std::copy(m.centre, m.centre + 3, centre);
    if (m.boxFromVertices) {
        // The remainder picks the axis: value 4 is the second vertex's y and can move box[2] and
        // box[3]. The default box starts reversed, so the first vertex replaces both ends.
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            const float c = static_cast<float>(m.vertices[i]);
            box[2 * (i % 3)] = std::min(box[2 * (i % 3)], c);
            box[2 * (i % 3) + 1] = std::max(box[2 * (i % 3) + 1], c);
        }
        for (int k = 0; k < 3; ++k) centre[k] = (box[2 * k] + box[2 * k + 1]) / 2;
    }
    const std::size_t boxFields[6] = {TTriStrips_MinX, TTriStrips_MaxX, TTriStrips_MinY,
                                      TTriStrips_MaxY, TTriStrips_MinZ, TTriStrips_MaxZ};
    for (int i = 0; i < 6; ++i) Put(record_ + boxFields[i], box[i]);
    Put(record_ + TTriStrips_CenterX, centre[0]);
    Put(record_ + TTriStrips_CenterY, centre[1]);
    Put(record_ + TTriStrips_CenterZ, centre[2]);

    const bool normals = !m.normals.empty();
    record_[TTriStrips_HasNormals] = normals && m.hasNormals ? 1 : 0;
    Put(record_ + TTriStrips_Vertices, Array(m.vertices.data(), vertices, TVertex_Size));
    Put(record_ + TTriStrips_Triangles, Array(m.triangles.data(), triangles, TTriangle_Size));
    Put(record_ + TTriStrips_Normals,
        normals ? Array(m.normals.data(), static_cast<std::int32_t>(m.normals.size() / 3), TVertex_Size) : 0u);

    // The strip elements are filled in place, since each holds the address of an index block that
    // is made only inside the loop.
    const std::uint32_t stripArray = Array(nullptr, strips, TStrip_Size);
    Put(record_ + TTriStrips_Strips, stripArray);
    for (std::int32_t s = 0; s < strips; ++s) {
        const RawStrip& r = m.strips[s];
        unsigned char* e = reinterpret_cast<unsigned char*>(static_cast<std::uintptr_t>(stripArray)) +
                           static_cast<std::size_t>(s) * TStrip_Size;
        const std::int32_t n = static_cast<std::int32_t>(r.indices.size());
        // An explicit len is stored as given and may differ from the index array's own length.
        Put<std::int32_t>(e + TStrip_Len, r.len < 0 ? n : r.len);
        for (int k = 0; k < 3; ++k) Put(e + TStrip_Color + 4 * k, r.colour[k]);
        Put(e + TStrip_Indices, Array(r.indices.data(), n, TIndex_Size));
    }
}

}  // namespace render
