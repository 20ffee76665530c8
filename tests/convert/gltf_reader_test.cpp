// Our glTF reader: every primitive mode, the node tree's transforms and
// the parts by material, sparse and quantized accessors, compressed buffer
// views, the same mesh from a .gltf, a GLB and a buffer file, every failure
// named, and the library's mesh on its own glTF 2.0 test models.
#include <assimp/MemoryIOWrapper.h>
#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/convert/convert_fixture.h"
#include "tests/support/Base64.h"
#include "tests/convert/memory_files.h"
#include "tests/support/Ulps.h"
#include "tools/plom/convert/import/GltfReader.h"
#include "tools/plom/convert/import/SceneImport.h"
#include "tools/plom/convert/plom/VertexWeld.h"

namespace convert_test {
namespace {

using convert::TImported;

// Runs ReadGltf on a model held in memory. The main file is given the name "dir/in.gltf", so a
// buffer file the model names as "in.bin" has to stand in others under "dir/in.bin". Ok, Mesh and
// Error come back together, so a test can look at a refusal as well as at a mesh.
TRead Read(const std::string& bytes, const std::map<std::string, std::string>& others = {}, bool normals = true) {
    TMemoryFiles files;
    files.Files = others;
    Assimp::MemoryIOStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TRead r;
    r.Ok = convert::ReadGltf(stream, files, "dir/in.gltf", normals, r.Mesh, r.Error);
    return r;
}

using plomtest::Base64;

// Copies the values' memory as it lies, so the element type decides the width in the buffer: three
// floats give 12 bytes, three int16_t give 6. T has to be a plain number type, and the bytes come
// in the host's order, where glTF wants little-endian.
template <class T>
std::string Bytes(const std::vector<T>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A model of one buffer, written as a .gltf with the buffer in a data URI or
// in a file, or as a GLB.
struct TModel {
    // The whole first buffer. View appends to it, and Text, Glb or Json turn it into a file at the
    // end, so a test can still change or cut it before then.
    std::string Bin;
    // JSON objects as text. A place in these vectors is the index by which the rest of the model
    // names the view or accessor, so nothing may be inserted before an entry already in use.
    std::vector<std::string> Views, Accessors;
    std::vector<size_t> Offsets;  // of each view in Bin
    // The members between "asset" and "bufferViews", without a comma at either end, since Json
    // writes both. The default scene places mesh 0 once, so a test only has to append its
    // "meshes", beginning with a comma.
    std::string Rest = R"("scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}])";
    // Pasted straight after the first buffer's closing brace, so it has to begin with a comma when
    // it is not empty.
    std::string BufferExtra;  // more buffers, after the first

    // Adds the bytes as a new view and returns its index. The buffer is first padded to a multiple
    // of 4, so that a view of floats after an odd number of shorts still starts aligned; the
    // padding belongs to no view. The text in more goes in before the closing brace and has to
    // begin with a comma.
    int View(const std::string& bytes, const std::string& more = "") {
        while (Bin.size() % 4) Bin += '\0';
        // Taken after the padding and before the bytes are added, so it equals the byteOffset
        // written into the view.
        Offsets.push_back(Bin.size());
        Views.push_back(R"({"buffer":0,"byteOffset":)" + std::to_string(Bin.size()) + R"(,"byteLength":)" +
                        std::to_string(bytes.size()) + more + "}");
        Bin += bytes;
        return int(Views.size() - 1);
    }
    // Adds an accessor and returns its index. A negative view leaves "bufferView" out, which in
    // glTF means elements that are all zero. The type is glTF's component code, such as 5126 for
    // float or 5123 for unsigned short, and count is in elements, not in numbers.
    int Accessor(int view, int type, size_t count, const char* shape, const std::string& more = "") {
        Accessors.push_back((view >= 0 ? R"({"bufferView":)" + std::to_string(view) + "," : std::string("{")) +
                            R"("componentType":)" + std::to_string(type) + R"(,"count":)" + std::to_string(count) +
                            R"(,"type":")" + shape + "\"" + more + "}");
        return int(Accessors.size() - 1);
    }
    // Three floats make one element: the square's 12 floats become an accessor of count 4 over a
    // view of 48 bytes.
    int Floats(const std::vector<float>& v) { return Accessor(View(Bytes(v)), 5126, v.size() / 3, "VEC3"); }
    int Indices(const std::vector<uint16_t>& v) { return Accessor(View(Bytes(v)), 5123, v.size(), "SCALAR"); }

    // Puts the document together. An empty uri leaves the member out, which is how a GLB's first
    // buffer refers to the binary chunk. The buffer's byteLength is the size of Bin at the time of
    // the call, so a Bin cut after its views were made gives views that reach past the end.
    std::string Json(const std::string& uri) const {
        std::string views, accessors;
        for (const std::string& v : Views) views += (views.empty() ? "" : ",") + v;
        for (const std::string& a : Accessors) accessors += (accessors.empty() ? "" : ",") + a;
        return R"({"asset":{"version":"2.0"},)" + Rest + R"(,"bufferViews":[)" + views + R"(],"accessors":[)" +
               accessors + R"(],"buffers":[{"byteLength":)" + std::to_string(Bin.size()) +
               (uri.empty() ? "" : R"(,"uri":")" + uri + "\"") + "}" + BufferExtra + "]}";
    }
    std::string Text() const { return Json("data:application/octet-stream;base64," + Base64(Bin)); }
    std::string Glb() const {
        // Both chunks are filled up to a multiple of 4, the JSON with spaces so that it still
        // parses. The JSON states the buffer's length without that filling, so the binary chunk
        // may be up to 3 bytes longer than the buffer it holds.
        std::string json = Json(""), bin = Bin;
        while (json.size() % 4) json += ' ';
        while (bin.size() % 4) bin += '\0';
        std::string glb = "glTF";
        Append(glb, uint32_t(2));
        // The file's total length: 12 bytes of file header, then for each of the two chunks 8
        // bytes of length and type before its padded data.
        Append(glb, uint32_t(12 + 8 + json.size() + 8 + bin.size()));
        Append(glb, uint32_t(json.size()));
        glb += "JSON" + json;
        Append(glb, uint32_t(bin.size()));
        // The length 4 is given because the chunk type ends in a zero byte, at which a plain
        // string literal would stop after three characters.
        glb += std::string("BIN\0", 4) + bin;
        return glb;
    }
};

// The corners run counter-clockwise in the plane z = 0. They fill 48 bytes, and with six 16-bit
// indices the buffer holds 60, numbers that the failure cases below rely on.
const std::vector<float> Square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

// One primitive over the square's four corners, of the mode given.
TModel SquareOf(int mode, const std::vector<uint16_t>& indices) {
    TModel m;
    const int position = m.Floats(Square);
    // The primitive's brace stays open here, so that the indices can be added; the line that
    // appends the mesh writes the mode and closes it.
    std::string primitive = R"({"attributes":{"POSITION":)" + std::to_string(position) + "}";
    // Without indices the member is left out, and the primitive takes the vertices in their order.
    // Positions are added first, so they are accessor 0 and the indices accessor 1.
    if (!indices.empty()) primitive += R"(,"indices":)" + std::to_string(m.Indices(indices));
    m.Rest += R"(,"meshes":[{"primitives":[)" + primitive + R"(,"mode":)" + std::to_string(mode) + "}]}]";
    return m;
}

// The modes are glTF's numbers: 0 points, 1 lines, 2 line loop, 3 line strip, 4 triangles, 5
// triangle strip, 6 triangle fan. Four indices thus give 4 points, 2 separate lines, 4 lines in a
// loop or 3 in a strip. In the case without indices the four corners make one triangle and leave
// one over.
TEST(GltfReader, EveryModeAsTrianglesPointsAndLinesCounted) {
    const struct {
        int Mode;
        std::vector<uint16_t> Indices;
        std::vector<uint32_t> Triangles;
        uint64_t Points, Lines;
        // A piece of the one message the reader must keep, or null where it must keep none.
        const char* Word;
    } cases[] = {
        {4, {0, 1, 2, 0, 2, 3}, {0, 1, 2, 0, 2, 3}, 0, 0, nullptr},
        {4, {}, {0, 1, 2}, 0, 0, "has 4 indices, not a multiple of 3; the last 1 are left out"},
        {5, {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}, 0, 0, nullptr},  // the second turned, to face as the first
        {6, {0, 1, 2, 3}, {0, 1, 2, 0, 2, 3}, 0, 0, nullptr},
        {4, {0, 1, 2, 0, 2, 9}, {0, 1, 2}, 0, 0, "1 of its faces name vertices it does not have (out-of-range indices)"},
        {0, {0, 1, 2, 3}, {}, 4, 0, nullptr},
        {1, {0, 1, 2, 3}, {}, 0, 2, nullptr},
        {2, {0, 1, 2, 3}, {}, 0, 4, nullptr},  // a loop closes
        {3, {0, 1, 2, 3}, {}, 0, 3, nullptr},
    };
    for (const auto& c : cases) {
        const TRead r = Read(SquareOf(c.Mode, c.Indices).Text());
        ASSERT_TRUE(r.Ok) << c.Mode << ": " << r.Error;
        EXPECT_EQ(r.Mesh.Triangles, c.Triangles) << "mode " << c.Mode;
        EXPECT_EQ(r.Mesh.DroppedPoints, c.Points) << "mode " << c.Mode;
        EXPECT_EQ(r.Mesh.DroppedLines, c.Lines) << "mode " << c.Mode;
        // Points and lines alone make no part and keep no vertex.
        EXPECT_EQ(r.Mesh.Parts.size(), c.Triangles.empty() ? 0u : 1u) << "mode " << c.Mode;
        // Square.size() counts floats, 12 for four corners. Where only the triangle 0, 1, 2 is
        // left, the fourth corner is expected to stay, though no face uses it.
        EXPECT_EQ(r.Mesh.Positions.size(), c.Triangles.empty() ? 0u : Square.size()) << "mode " << c.Mode;
        if (c.Word) {
            ASSERT_EQ(r.Mesh.ImporterWords.Kept.size(), 1u) << "mode " << c.Mode;
            EXPECT_NE(r.Mesh.ImporterWords.Kept[0].first.find(c.Word), std::string::npos)
                << r.Mesh.ImporterWords.Kept[0].first;
        } else {
            EXPECT_TRUE(r.Mesh.ImporterWords.Kept.empty()) << "mode " << c.Mode;
        }
    }
}

// A triangle placed by a tree of nodes (a translation above a scale and a
// quarter turn, a matrix beside them), one mesh placed twice, and two
// materials: the parts by material, the default one last, and within each
// the placements in the tree's order.
TModel PlacedTriangles() {
    TModel m;
    const int position = m.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const int normal = m.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1});
    const std::string attributes =
        R"({"POSITION":)" + std::to_string(position) + R"(,"NORMAL":)" + std::to_string(normal) + "}";
    // Replaces the default scene. Nodes 0 and 3 are the roots, and nodes 1 and 2 inherit node 0's
    // move by 10. The rotation is a quaternion in the order x, y, z, w, a quarter turn about z.
    // Under node 1 the corner (1,0,0) is doubled to (2,0,0), turned to (0,2,0) and moved to
    // (10,2,0). The matrix is stored by columns, so its last four numbers move by 5 along z.
    m.Rest = R"("scene":0,"scenes":[{"nodes":[0,3]}],)"
             R"("nodes":[{"translation":[10,0,0],"children":[1,2]},)"
             R"({"mesh":0,"scale":[2,2,2],"rotation":[0,0,0.70710678,0.70710678]},)"
             R"({"mesh":1},)"
             R"({"mesh":0,"matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,5,1]}],)"
             R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],)"
             R"("meshes":[{"primitives":[{"attributes":)" + attributes + R"(}]},)"
             R"({"primitives":[{"attributes":)" + attributes + R"(,"material":0}]}])";
    return m;
}

// Compares within 0.00001 for each number, since the quarter turn's rounded quaternion does not
// give exact coordinates. Lists of different length are never near.
bool Near(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5f) return false;
    return true;
}

TEST(GltfReader, NodesPlaceTheMeshesAndMaterialsPartThem) {
    const TModel m = PlacedTriangles();
    const std::string glb = m.Glb();
    // The same model in three packings, which must give the same mesh. The buffer file is named
    // with %20 in the URI but stored with a space, so the reader has to decode the name before it
    // joins it to the folder "dir/".
    for (const auto& [name, bytes, others] :
         std::vector<std::tuple<std::string, std::string, std::map<std::string, std::string>>>{
             {"data URI", m.Text(), {}},
             {"GLB", glb, {}},
             {"buffer file", m.Json("in%20it.bin"), {{"dir/in it.bin", m.Bin}}}}) {
        const TRead r = Read(bytes, others);
        ASSERT_TRUE(r.Ok) << name << ": " << r.Error;
        ASSERT_EQ(r.Mesh.Parts.size(), 2u) << name;
        // Material 0 (red): mesh 1 at node 3, moved by its parent only.
        EXPECT_EQ(r.Mesh.Parts[0].Colour[0], 1.0f);
        EXPECT_EQ(r.Mesh.Parts[0].Colour[1], 0.0f);
        EXPECT_EQ(r.Mesh.Parts[0].VertexCount, 3u);
        // The default material (white): mesh 0 turned, doubled and moved,
        // then mesh 0 again by the matrix.
        EXPECT_EQ(r.Mesh.Parts[1].Colour[1], 1.0f);
        EXPECT_EQ(r.Mesh.Parts[1].VertexCount, 6u);
        EXPECT_TRUE(Near(r.Mesh.Positions,
                         {10, 0, 0, 11, 0, 0, 10, 1, 0, 10, 0, 0, 10, 2, 0, 8, 0, 0, 0, 0, 5, 1, 0, 5, 0, 1, 5}))
            << name;
        // The indices count through the whole mesh and not from the start of each part: the red
        // triangle has 0 to 2, the two white ones 3 to 8.
        EXPECT_EQ(r.Mesh.Triangles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << name;
        // Normals turned with the mesh, and still of unit length.
        ASSERT_EQ(r.Mesh.Normals.size(), r.Mesh.Positions.size()) << name;
        // Floats 9 to 11 are the normal of vertex 3, the first one under the doubled and turned
        // node. A turn about z leaves its direction alone, so a wrong length would show a scale
        // that was not taken out again.
        EXPECT_TRUE(Near({r.Mesh.Normals.begin() + 9, r.Mesh.Normals.begin() + 12}, {0, 0, 1})) << name;
        // Two meshes, although three nodes place them.
        EXPECT_EQ(r.Mesh.Meshes, 2u);
    }
    // Without normals, one part per material all the same.
    const TRead none = Read(m.Text(), {}, false);
    ASSERT_TRUE(none.Ok) << none.Error;
    EXPECT_TRUE(none.Mesh.Normals.empty());
    EXPECT_EQ(none.Mesh.Parts.size(), 2u);
}

TEST(GltfReader, QuantizedAndSparseAccessorsAreRead) {
    // The shorts have no byteStride, so they are read closely packed, six bytes a corner: (0,0,0),
    // (0,32767,0) and (0,0,-32767). The sparse entry then puts (0,16384,0) in place of corner 2,
    // which gives y = 16384/32767. The numbers after the ninth are not part of the accessor.
    TModel m;
    // Positions as normalized shorts and as plain bytes (a quantized mesh),
    // normals as normalized bytes, the third corner replaced sparsely.
    const int shorts = m.Accessor(m.View(Bytes(std::vector<int16_t>{0, 0, 0, 0, 32767, 0, 0, 0, -32767, -32767, 0, 0})),
                                  5122, 3, "VEC3",
                                  R"(,"normalized":true,"sparse":{"count":1,"indices":{"bufferView":)" +
                                      std::to_string(m.View(Bytes(std::vector<uint8_t>{2, 0, 0, 0}))) +
                                      R"(,"componentType":5121},"values":{"bufferView":)" +
                                      std::to_string(m.View(Bytes(std::vector<int16_t>{0, 16384, 0}))) + "}}");
    // Here a stride of 4 skips one byte after each corner, so the corners are (0,0,0), (3,0,0) and
    // (0,0,3). Without "normalized" a 3 stays 3.
    const int bytes = m.Accessor(m.View(Bytes(std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0}), R"(,"byteStride":4)"),
                                 5121, 3, "VEC3");
    const int normals = m.Accessor(m.View(Bytes(std::vector<int8_t>{0, 0, 127, 0, 0, -128, 0, 0, 127, 0, 0, 0})),
                                   5120, 3, "VEC3", R"(,"normalized":true,"byteOffset":0)");
    // No buffer view at all: three corners of zeros, of which the sparse entry replaces corner 1
    // by (7,8,9). The second short in the index view is only filling.
    const int zeros = m.Accessor(-1, 5126, 3, "VEC3",
                                 R"(,"sparse":{"count":1,"indices":{"bufferView":)" +
                                     std::to_string(m.View(Bytes(std::vector<uint16_t>{1, 0}))) +
                                     R"(,"componentType":5123},"values":{"bufferView":)" +
                                     std::to_string(m.View(Bytes(std::vector<float>{7, 8, 9}))) + "}}");
    // One mesh with three primitives, in the order in which their positions are expected below.
    // KHR_mesh_quantization is listed as required because core glTF allows only floats for
    // positions.
    m.Rest += R"(,"extensionsUsed":["KHR_mesh_quantization"],"extensionsRequired":["KHR_mesh_quantization"],)"
              R"("meshes":[{"primitives":[{"attributes":{"POSITION":)" + std::to_string(shorts) + R"(,"NORMAL":)" +
              std::to_string(normals) + R"(}},{"attributes":{"POSITION":)" + std::to_string(bytes) + R"(}},)"
              R"({"attributes":{"POSITION":)" + std::to_string(zeros) + "}}]}]";
    const TRead r = Read(m.Text(), {}, false);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(Near(r.Mesh.Positions, {0, 0, 0, 0, 1, 0, 0, 16384.0f / 32767, 0,  // normalized, the third sparse
                                        0, 0, 0, 3, 0, 0, 0, 0, 3,                  // bytes as their values
                                        0, 0, 0, 7, 8, 9, 0, 0, 0}))               // zeros, one replaced
        << ::testing::PrintToString(r.Mesh.Positions);
    const TRead n = Read(m.Text(), {}, true);
    ASSERT_TRUE(n.Ok) << n.Error;
    // Only the first primitive has normals: none are kept, and that is said.
    EXPECT_TRUE(n.Mesh.Normals.empty());
    EXPECT_TRUE(n.Mesh.NormalsDropped);
}

TEST(GltfReader, CompressedBufferViewsReadAsThePlainOnes) {
    // A grid of 8 by 8 vertices, 12 bytes each, and 7 by 7 cells of two triangles, so 98 triangles
    // and 294 indices. A cell at vertex v is split into (v, v+1, v+9) and (v, v+9, v+8).
    std::vector<float> grid;
    std::vector<uint32_t> faces;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) grid.insert(grid.end(), {float(x), float(y), float(x * y) / 7});
    for (uint32_t y = 0; y < 7; ++y)
        for (uint32_t x = 0; x < 7; ++x) faces.insert(faces.end(), {y * 8 + x, y * 8 + x + 1, y * 8 + x + 9, y * 8 + x, y * 8 + x + 9, y * 8 + x + 8});
    // The encoder needs room for the worst case and returns the size it used, so the vector is
    // made at the bound and then cut to that size. The indices go the same way.
    std::vector<unsigned char> vertices(meshopt_encodeVertexBufferBound(64, 12));
    vertices.resize(meshopt_encodeVertexBuffer(vertices.data(), vertices.size(), grid.data(), 64, 12));
    std::vector<unsigned char> indices(meshopt_encodeIndexBufferBound(faces.size(), 64));
    indices.resize(meshopt_encodeIndexBuffer(indices.data(), indices.size(), faces.data(), faces.size()));

    TModel m;
    // The packed vertices go in first, so they start at byte 0 of the buffer, which the damaged
    // copy below relies on.
    const int packedVertices = m.View(Bytes(vertices)), packedIndices = m.View(Bytes(indices));
    // Views of the second buffer (which holds nothing: its data is the
    // first's, packed), each decoded from a view of the first.
    const auto compressed = [&](int packed, size_t count, size_t stride, bool attributes) {
        return R"({"buffer":1,"byteLength":)" + std::to_string(count * stride) +
               (attributes ? R"(,"byteStride":)" + std::to_string(stride) : std::string()) +
               R"(,"extensions":{"EXT_meshopt_compression":{"buffer":0,"byteOffset":)" +
               std::to_string(m.Offsets[size_t(packed)]) + R"(,"byteLength":)" +
               std::to_string(packed == packedVertices ? vertices.size() : indices.size()) + R"(,"byteStride":)" +
               std::to_string(stride) + R"(,"count":)" + std::to_string(count) + R"(,"mode":")" +
               (attributes ? "ATTRIBUTES" : "TRIANGLES") + "\"}}}";
    };
    // Pushed directly and not through View, because these views add no bytes to Bin. They become
    // views 2 and 3, vertices before indices, and the two accessors below count back from the end
    // to find them.
    m.Views.push_back(compressed(packedVertices, 64, 12, true));
    m.Views.push_back(compressed(packedIndices, faces.size(), 4, false));
    m.Accessor(int(m.Views.size() - 2), 5126, 64, "VEC3");
    m.Accessor(int(m.Views.size() - 1), 5125, faces.size(), "SCALAR");
    // The second buffer has the size of the decoded data, 768 bytes of vertices and 1176 of
    // indices, and the fallback flag says that it comes without bytes of its own.
    m.BufferExtra = R"(,{"byteLength":)" + std::to_string(64 * 12 + faces.size() * 4) +
                    R"(,"extensions":{"EXT_meshopt_compression":{"fallback":true}}})";
    m.Rest += R"(,"extensionsRequired":["EXT_meshopt_compression"],)"
              R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}])";
    const TRead r = Read(m.Glb(), {}, false);
    ASSERT_TRUE(r.Ok) << r.Error;
    // Compared exactly, since the vertex codec loses nothing.
    EXPECT_EQ(r.Mesh.Positions, grid);
    // The codec keeps each triangle, though it may start it at another corner.
    const auto rotated = [](std::vector<uint32_t> t) {
        // Turns each triangle until its smallest index stands first: (9,0,1) becomes (0,1,9).
        // Turning keeps the winding, so a flipped triangle would still differ, and so would
        // triangles in another order.
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            while (t[i] > t[i + 1] || t[i] > t[i + 2]) std::rotate(&t[i], &t[i + 1], &t[i + 3]);
        return t;
    };
    EXPECT_EQ(rotated(r.Mesh.Triangles), rotated(faces));

    // A byte of the packed vertices changed: refused, never read past.
    TModel damaged = m;
    damaged.Bin[0] = char(0xFF);
    // The views keep their stated lengths while Json writes the shorter buffer, so the packed
    // vertices and the packed indices both reach past its end.
    damaged.Bin.resize(vertices.size() / 2);
    const TRead d = Read(damaged.Glb(), {}, false);
    EXPECT_FALSE(d.Ok);
    EXPECT_FALSE(d.Error.empty());
}

TEST(GltfReader, FailuresNameWhatAndWhere) {
    const TModel square = SquareOf(4, {0, 1, 2, 0, 2, 3});
    const std::string glb = square.Glb();
    // Changes the first match only. A text that is not found comes back unchanged, and as the
    // plain square reads well, a case that expects a message then fails instead of passing
    // unnoticed.
    const auto replaced = [](std::string text, const std::string& what, const std::string& with) {
        const size_t at = text.find(what);
        return at == std::string::npos ? text : text.replace(at, what.size(), with);
    };
    TModel draco = square;
    // The positions' accessor loses its buffer view, as is usual when Draco holds the data, so the
    // extension is the only place left to get them from.
    draco.Accessors[0] = R"({"componentType":5126,"count":4,"type":"VEC3"})";
    draco.Rest = replaced(draco.Rest, R"("mode":4)",
                          R"("mode":4,"extensions":{"KHR_draco_mesh_compression":{"bufferView":0,"attributes":{"POSITION":0}}})");
    // Each case changes one thing in the square's 60-byte model. Seven indices need 14 bytes where
    // the view has 12, and the brace in the search for length 48 picks the positions' view. The
    // GLB cut to 30 bytes ends 10 bytes into its JSON. Messages count meshes, primitives, buffers
    // and views from 1, so view index 1 is "buffer view 2".
    const struct {
        std::string Bytes;
        std::map<std::string, std::string> Others;
        // A part of the expected error; an empty text marks a model that must be read.
        const char* Message;
    } cases[] = {
        {draco.Text(), {}, "mesh 1, primitive 1 is compressed with Draco (KHR_draco_mesh_compression), which this reader does not decode"},
        {replaced(square.Text(), "base64,", "base64,*"), {}, "is no base64"},
        {replaced(square.Text(), Base64(square.Bin), Base64(square.Bin.substr(0, 30))), {}, "buffer 1's data URI holds fewer than"},
        {replaced(square.Text(), R"("count":6)", R"("count":7)"), {}, "mesh 1, primitive 1, its indices reach past the end of buffer view 2"},
        {replaced(square.Text(), R"("byteLength":48})", R"("byteLength":4800})"), {}, "buffer view 1 reaches past the end of its buffer"},
        {square.Json("http://example.org/in.bin"), {}, "buffer 1 is named by a URL ('http://example.org/in.bin'), which is not fetched"},
        {square.Json("in.bin"), {}, "cannot open buffer 1's file 'in.bin'"},
        {square.Json("in.bin"), {{"dir/in.bin", square.Bin.substr(0, 12)}}, "buffer 1's file 'in.bin' holds 12 bytes, fewer than the 60"},
        {replaced(square.Text(), R"("version":"2.0")", R"("version":"1.0")"), {}, "a glTF 1.0 file"},
        {glb.substr(0, glb.size() - 10), {}, "the file ends inside its binary chunk"},
        {glb.substr(0, 30), {}, "the file ends inside its JSON chunk"},
        {"hello, world", {}, "not valid JSON"},
        {replaced(square.Text(), R"("POSITION":0)", R"("POSITION":7)"), {}, "no valid glTF 2.0"},
        {replaced(square.Text(), R"({"bufferView":0,)", R"({)"), {}, ""},  // all zeros: a degenerate square
        {replaced(square.Text(), R"({"bufferView":0,"componentType":5126,"count":4)",
                  R"({"componentType":5126,"count":4000000)"), {}, "4000000 elements with no buffer view, more than the file can mean"},
    };
    for (const auto& c : cases) {
        const TRead r = Read(c.Bytes, c.Others);
        if (!*c.Message) {
            EXPECT_TRUE(r.Ok) << r.Error;
            continue;
        }
        EXPECT_FALSE(r.Ok) << c.Message;
        EXPECT_NE(r.Error.find(c.Message), std::string::npos) << r.Error;
    }
}

using plomtest::WithinUlps;

// Collects the paths of the .gltf and .glb files under a folder, going down into subfolders. A
// folder that cannot be opened adds nothing, so the caller sees missing models as an empty list.
void Models(const std::string& folder, std::vector<std::string>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name, path = folder + "/" + name;
        // Without this the walk would enter the same folder again and climb to its parent.
        if (name == "." || name == "..") continue;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) Models(path, out);
        // A name without a dot gives npos, and npos + 1 wraps to 0, so the whole name is taken as
        // the ending and matches neither word. The ending is lowered first, so "Box.GLB" counts
        // too.
        std::string ext = name.size() > 5 ? name.substr(name.rfind('.') + 1) : "";
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == "gltf" || ext == "glb") out.push_back(path);
    }
    closedir(dir);
}

// glTF 1.0 (the models' glTF folder) and Draco-compressed models are read
// by the library on either importer: ours hands them on.
TEST(GltfReader, TheLibrarysMeshOnItsTestModels) {
    const std::string root = "/usr/share/assimp/models/glTF2";
    std::vector<std::string> paths;
    Models(root, paths);
    Models("/usr/share/assimp/models/glTF", paths);
    if (paths.empty()) GTEST_SKIP() << "no " << root << " (scripts/setup.sh installs assimp-testmodels)";
    size_t compared = 0;
    for (const std::string& path : paths)
        for (convert::NormalsMode normals : {convert::NormalsMode::Keep, convert::NormalsMode::None}) {
            // Made anew for each model and normals mode, because UseAssimp is set on it halfway
            // through and must not carry over to our next import.
            convert::TImportOptions options;
            options.Normals = normals;
            TImported ours, theirs;
            std::string ourError, theirError;
            convert::TProgress progress(false);
            const bool ourOk = convert::ImportScene(path, options, ours, ourError, progress);
            options.UseAssimp = true;
            const bool theirOk = convert::ImportScene(path, options, theirs, theirError, progress);
            // Where the library cannot read a model there is nothing to compare with. Where it
            // can, ours has to read it as well.
            if (!theirOk) continue;
            ASSERT_TRUE(ourOk) << path << ": " << ourError;
            convert::TPlomMesh a, b;
            // Both meshes are compared after the same welding, so what must agree is the welded
            // vertices, their numbering and the order of the triangles.
            convert::WeldVertices(ours, a);
            convert::WeldVertices(theirs, b);
            // Equal counts are asserted before the loop over the coordinates, which indexes both
            // meshes by the size of ours.
            ASSERT_EQ(a.VertexCount(), b.VertexCount()) << path;
            ASSERT_EQ(a.TriangleCount(), b.TriangleCount()) << path;
            ASSERT_EQ(a.Normals.size(), b.Normals.size()) << path;
            EXPECT_EQ(a.Triangles, b.Triangles) << path;
            // The library's transforms round as ours do; its JSON numbers may not.
            for (size_t i = 0; i < a.Positions.size(); ++i)
                ASSERT_TRUE(WithinUlps(float(a.Positions[i]), float(b.Positions[i]), 2))
                    << path << ": coordinate " << i << ": " << a.Positions[i] << " against " << b.Positions[i];
            ++compared;
        }
    // A model can count twice, with normals kept and without, so more than 10 comparisons take at
    // least six models.
    EXPECT_GT(compared, 10u);  // the models were there to compare
}

}  // namespace
}  // namespace convert_test
