// One of our mesh readers (PLOM_READER: obj, ply, stl or gltf) over any
// bytes, in blocks of a size the input's first byte chooses: whatever it
// reads ends as a mesh whose every index lies in its part, or as a message.
// An OBJ's material libraries and a glTF's buffer files are the same bytes.
#include <assimp/MemoryIOWrapper.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/plom/convert/import/BlockInput.h"
#include "tools/plom/convert/import/GltfReader.h"
#include "tools/plom/convert/import/ObjReader.h"
#include "tools/plom/convert/import/PlyReader.h"
#include "tools/plom/convert/import/StlReader.h"

namespace {

class TSameBytes : public Assimp::IOSystem {
public:
    TSameBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Exists(const char*) const override { return true; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char*, const char*) override { return new Assimp::MemoryIOStream(data_, size_); }
    void Close(Assimp::IOStream* s) override { delete s; }

private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t block = size ? size_t(data[0] % 64) + 1 : 1;
    Assimp::MemoryIOStream stream(data, size);
    convert::TBlockInput in(stream, nullptr, block);
    TSameBytes files(data, size);
    convert::TImported out;
    std::string error;
    const std::string reader = PLOM_READER;
    const bool normals = size > 1 && (data[1] & 1);
    bool ok;
    if (reader == "gltf") ok = convert::ReadGltf(stream, files, "in.gltf", normals, out, error);
    else if (reader == "obj") ok = convert::ReadObj(in, files, "in.obj", normals, out, error);
    else if (reader == "ply") ok = convert::ReadPly(in, normals, out, error);
    else ok = convert::ReadStl(in, normals, out, error);
    if (!ok) {
        if (error.empty()) std::abort();  // every failure says why
        return 0;
    }
    if (out.Positions.size() % 3 || out.Triangles.size() % 3 ||
        (!out.Normals.empty() && out.Normals.size() != out.Positions.size()))
        std::abort();
    uint64_t triangles = 0;
    for (const convert::TMeshPart& part : out.Parts) {
        if (part.FirstTriangle != triangles) std::abort();
        triangles += part.TriangleCount;
        if (uint64_t(part.FirstVertex) + part.VertexCount > out.Positions.size() / 3) std::abort();
        for (uint64_t i = uint64_t(part.FirstTriangle) * 3; i < triangles * 3; ++i)
            if (out.Triangles[i] < part.FirstVertex || out.Triangles[i] - part.FirstVertex >= part.VertexCount)
                std::abort();
    }
    if (triangles * 3 != out.Triangles.size()) std::abort();
    return 0;
}
