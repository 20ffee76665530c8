/*
 * Lays out one buffer for all meshes, describes it in JSON and writes both, as a GLB or as a .gltf
 * with its .bin. MakePrimitive picks and renumbers the vertices of one mesh, then WriteGltf gives
 * the mesh's arrays their byte offsets. Json states those offsets, while WriteBuffer writes the
 * arrays one after another without looking at them. The two agree only as long as both keep the
 * same order: mesh after mesh, and in each positions, normals, indices. Json has to run after the
 * offsets are set, and the primitives stay parallel to the meshes throughout.
 */
#include "tools/plom/convert/export/GltfWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "tools/plom/check/JsonText.h"
#include "tools/plom/convert/export/LittleEndian.h"
#include "tools/plom/convert/plom/OutBuffer.h"
#include "tools/plom/system/NameSeparator.h"

namespace convert {
namespace {

// Marks a mesh vertex that no face uses.
constexpr uint32_t Unused = ~0u;

// One export mesh as a primitive: the mesh vertices its faces use, numbered
// in their order, and where its arrays stand in the buffer.
struct TPrimitive {
    std::vector<uint32_t> Number;  // mesh vertex -> primitive vertex, or Unused
    // Ascending, and the inverse of Number: Number[Used[k]] is k.
    std::vector<uint32_t> Used;    // primitive vertex -> mesh vertex
    float Min[3], Max[3];
    uint64_t Positions = 0, Normals = 0, Indices = 0;  // byte offsets
};

// Numbers the used vertices in the mesh's order, not the faces': one pass over the faces marks
// them, a second over the vertices counts them. In a mesh of six vertices with the single face 5 2
// 4, Used becomes 2 4 5, so vertex 5 gets number 2, and vertices 0, 1 and 3 stay Unused. The byte
// offsets are left at 0 for WriteGltf to set.
TPrimitive MakePrimitive(const TTriStrips& model, const TExportMesh& m) {
    TPrimitive p;
    p.Number.assign(m.Vertices.size(), Unused);
    // Any value but Unused serves as the mark, since the next loop replaces it.
    for (uint32_t v : m.Faces) p.Number[v] = 0;
    for (uint32_t v = 0; v < p.Number.size(); ++v)
        if (p.Number[v] != Unused) {
            p.Number[v] = static_cast<uint32_t>(p.Used.size());
            p.Used.push_back(v);
        }
    std::fill(p.Min, p.Min + 3, std::numeric_limits<float>::infinity());
    std::fill(p.Max, p.Max + 3, -std::numeric_limits<float>::infinity());
    // The bounds are taken after narrowing to float, the same conversion Put makes, so they match
    // the stored numbers exactly. Bounds of the Doubles could lie a rounding step away from them.
    for (uint32_t v : p.Used) {
        const TVertex& q = model.Vertices[static_cast<int32_t>(m.Vertices[v])];
        const float c[3] = {float(q.X), float(q.Y), float(q.Z)};
        for (int k = 0; k < 3; ++k) {
            p.Min[k] = std::min(p.Min[k], c[k]);
            p.Max[k] = std::max(p.Max[k], c[k]);
        }
    }
    return p;
}

// A Single as a JSON number (no infinities there: the largest Single stands
// for them).
void Number(std::string& json, float x) {
    if (std::isinf(x)) x = std::copysign(std::numeric_limits<float>::max(), x);
    char text[32];
    // Without a precision to_chars gives the fewest digits that read back as the same float,
    // whatever the locale. It ends the text with no zero byte, so ptr marks the end.
    json.append(text, std::to_chars(text, text + sizeof text, x).ptr);
}

void Numbers(std::string& json, const float* x, int n) {
    json += '[';
    for (int i = 0; i < n; ++i) {
        if (i) json += ',';
        Number(json, x[i]);
    }
    json += ']';
}

std::string Json(const TTriStrips& model, const std::vector<TExportMesh>& meshes,
                 const std::vector<TPrimitive>& primitives, uint64_t bufferBytes, const std::string& bufferUri) {
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"plom convert\"},\"scene\":0,"
                       "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"plom\",\"mesh\":0}],"
                       "\"meshes\":[{\"primitives\":[";
    std::string accessors, views, materials;
    // Accessor k reads buffer view k, so one counter numbers both lists and each accessor needs
    // exactly one call of view. With normals, mesh i has 3i, 3i+1 and 3i+2 for positions, normals
    // and indices; without them, 2i and 2i+1.
    int accessor = 0;
    auto view = [&](uint64_t offset, uint64_t length, int target) {
        if (!views.empty()) views += ',';
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" +
                 std::to_string(length) + ",\"target\":" + std::to_string(target) + "}";
    };
    for (size_t i = 0; i < primitives.size(); ++i) {
        const TPrimitive& p = primitives[i];
        const size_t n = p.Used.size(), corners = meshes[i].Faces.size();
        if (i) json += ',';
        json += "{\"attributes\":{\"POSITION\":" + std::to_string(accessor);
        // Only a primitive's first accessor needs this test: the later ones always follow another
        // and bring their own comma.
        if (!accessors.empty()) accessors += ',';
        accessors += "{\"bufferView\":" + std::to_string(accessor) + ",\"componentType\":5126,\"count\":" +
                     std::to_string(n) + ",\"type\":\"VEC3\",\"min\":";
        Numbers(accessors, p.Min, 3);
        accessors += ",\"max\":";
        Numbers(accessors, p.Max, 3);
        accessors += '}';
        view(p.Positions, n * 12, 34962);
        ++accessor;
        if (model.HasNormals) {
            json += ",\"NORMAL\":" + std::to_string(accessor);
            accessors += ",{\"bufferView\":" + std::to_string(accessor) + ",\"componentType\":5126,\"count\":" +
                         std::to_string(n) + ",\"type\":\"VEC3\"}";
            view(p.Normals, n * 12, 34962);
            ++accessor;
        }
        json += "},\"indices\":" + std::to_string(accessor) + ",\"material\":" + std::to_string(i) + ",\"mode\":4}";
        accessors += ",{\"bufferView\":" + std::to_string(accessor) + ",\"componentType\":5125,\"count\":" +
                     std::to_string(corners) + ",\"type\":\"SCALAR\"}";
        view(p.Indices, corners * 4, 34963);
        ++accessor;

        // MaterialDiffuse fills in the three colours; the fourth component stays 1.
        float rgb[4] = {0, 0, 0, 1};
        MaterialDiffuse(meshes[i], rgb);
        if (i) materials += ',';
        materials += "{\"name\":" + plomtool::JsonString(MaterialName(meshes[i], static_cast<unsigned int>(i))) +
                     ",\"pbrMetallicRoughness\":{\"baseColorFactor\":";
        Numbers(materials, rgb, 4);
        materials += ",\"metallicFactor\":0,\"roughnessFactor\":1}}";
    }
    json += "]}],\"materials\":[" + materials + "],\"accessors\":[" + accessors + "],\"bufferViews\":[" + views +
            "],\"buffers\":[{\"byteLength\":" + std::to_string(bufferBytes);
    // A GLB passes no name, because its buffer is the chunk after the JSON.
    if (!bufferUri.empty()) json += ",\"uri\":" + plomtool::JsonString(bufferUri);
    json += "}]}";
    return json;
}

// The shifts put the low byte first whatever the machine's own order: 0x46546C67 goes out as 67 6C
// 54 46.
void Word(TOutBuffer& w, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    w.Text(reinterpret_cast<const char*>(b), 4);
}

// Words of a block at a time.
constexpr size_t BlockWords = 4096;

// The buffer: each primitive's positions, normals and indices in turn.
void WriteBuffer(TOutBuffer& w, const TTriStrips& model, const std::vector<TExportMesh>& meshes,
                 const std::vector<TPrimitive>& primitives, TProgress& progress) {
    // Counts the way WriteGltf adds up its steps: one for each position, each normal and each
    // triangle.
    uint64_t done = 0;
    for (size_t i = 0; i < primitives.size(); ++i) {
        const TPrimitive& p = primitives[i];
        const TExportMesh& m = meshes[i];
        // A null pointer stands for absent normals. All positions of a primitive come before its
        // normals, not interleaved with them, as the offsets say.
        for (const AVertex* array : {&model.Vertices, model.HasNormals ? &model.Normals : nullptr}) {
            if (!array) continue;
            for (uint32_t v : p.Used) {
                const TVertex& q = (*array)[static_cast<int32_t>(m.Vertices[v])];
                // The innermost Put runs first, so x, y and z go out in that order, each narrowed
                // to a float.
                w.Advance(Put(Put(Put(w.Room(12), q.X), q.Y), q.Z));
                progress.Step(++done);
            }
        }
        // 10000 corners go out as blocks of 4096, 4096 and 1808 words.
        for (size_t f = 0; f < m.Faces.size(); f += BlockWords) {
            const size_t end = std::min(m.Faces.size(), f + BlockWords);
            char* at = w.Room(4 * (end - f));
            // Faces refer to the mesh's vertices, but the buffer holds only the used ones, so each
            // index goes through Number.
            for (size_t k = f; k < end; ++k) at = Put(at, p.Number[m.Faces[k]]);
            w.Advance(at);
        }
        done += m.Faces.size() / 3;
        progress.Step(done);
    }
}

}  // namespace

bool WriteGltf(const TTriStrips& model, const std::vector<TExportMesh>& meshes, bool binary,
               const std::string& outName, plomoutput::TPendingFiles& pending, std::string& error, std::string& errorFile,
               TProgress& progress) {
    std::vector<TPrimitive> primitives;
    uint64_t bytes = 0, steps = 0;
    for (const TExportMesh& m : meshes) {
        // This reference is good only within the iteration: the next emplace_back may move the
        // elements.
        TPrimitive& p = primitives.emplace_back(MakePrimitive(model, m));
        // Four vertices with normals and two triangles put positions at 0, normals at 48 and
        // indices at 96, and the next mesh starts at 120. Every array is a multiple of four bytes
        // long, which keeps each offset aligned for 32-bit numbers.
        const uint64_t array = uint64_t(p.Used.size()) * 12;
        p.Positions = bytes;
        p.Normals = bytes + array;
        bytes += array * (model.HasNormals ? 2 : 1);
        p.Indices = bytes;
        bytes += uint64_t(m.Faces.size()) * 4;
        steps += uint64_t(p.Used.size()) * (model.HasNormals ? 2 : 1) + m.Faces.size() / 3;
    }
    if (bytes > 0xFFFFFFF0u) {  // GLB lengths are 32 bits
        errorFile = outName;
        error = "more than 4 GiB of vertices and indices: more than glTF holds";
        return false;
    }
    progress.Phase("writing", steps);
    const std::string bin = BesideOutput(outName, ".bin");
    const size_t slash = plomsys::LastSeparator(bin);
    // The uri is the bare file name, because a relative uri is resolved from the place of the
    // .gltf and the .bin lies beside it.
    std::string json = Json(model, meshes, primitives, bytes,
                            binary ? std::string() : slash == std::string::npos ? bin : bin.substr(slash + 1));
    if (!binary)
        return WritePendingFile(outName, pending, error, errorFile, [&](TOutBuffer& w) { w.Text(json); }) &&
               WritePendingFile(bin, pending, error, errorFile,
                         [&](TOutBuffer& w) { WriteBuffer(w, model, meshes, primitives, progress); });
    // A JSON of 101 bytes gets 3 spaces, one of 104 none. White space may follow a JSON value, and
    // the lengths written below must include it. The buffer needs no padding, being made of 4-byte
    // values.
    json.append((4 - json.size() % 4) % 4, ' ');  // chunks end on four bytes
    return WritePendingFile(outName, pending, error, errorFile, [&](TOutBuffer& w) {
        // Twelve bytes of file header, then each chunk as its length, its type and its content.
        Word(w, 0x46546C67);  // "glTF"
        Word(w, 2);
        Word(w, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bytes));
        Word(w, static_cast<uint32_t>(json.size()));
        Word(w, 0x4E4F534A);  // "JSON"
        w.Text(json);
        Word(w, static_cast<uint32_t>(bytes));
        Word(w, 0x004E4942);  // "BIN"
        WriteBuffer(w, model, meshes, primitives, progress);
    });
}

}  // namespace convert
