#pragma once
// Lays out a mesh record and its arrays as raw bytes, exactly as the host
// sees a loaded model: a 77-byte record, and for each array a block of an
// 8-byte header (reference count 1, length) followed by the elements. For
// the renderer's tests and benchmark, which must not depend on the loader.
#include <cstdint>
#include <memory>
#include <vector>

namespace render {

struct RawStrip {
    float colour[3] = {0, 0, 0};
    std::vector<std::int32_t> indices;
    std::int32_t len = -1;  // -1: the number of indices
};

struct RawModel {
    std::vector<double> vertices;        // x, y, z per vertex
    std::vector<double> normals;         // x, y, z per vertex; empty: none
    std::vector<std::int32_t> triangles; // three indices per triangle
    std::vector<RawStrip> strips;
    std::int32_t vertexCount = -1;       // -1: the number of vertices
    bool hasNormals = true;              // written as 1 when normals are given
    bool boxFromVertices = true;         // else box and centre are used as given
    float box[6] = {3.4e38f, -3.4e38f, 3.4e38f, -3.4e38f, 3.4e38f, -3.4e38f};
    float centre[3] = {0, 0, 0};
};

// Owns every block of one laid-out record.
class RawRecord {
public:
    explicit RawRecord(const RawModel& model);
    RawRecord(const RawRecord&) = delete;
    RawRecord& operator=(const RawRecord&) = delete;

    const void* Record() const { return record_; }

private:
    unsigned char* Block(std::size_t bytes);
    std::uint32_t Array(const void* elements, std::int32_t length, std::size_t elementSize);

    std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;
    unsigned char* record_ = nullptr;
};

}  // namespace render
