/*
 * Reads a glTF 2.0 model, plain or GLB, into shared arrays of positions, normals and triangles,
 * split into parts by material. Read runs the steps in order: Head finds the JSON and the binary
 * chunk, cgltf parses, Scene turns the node tree into placed meshes, and Meshes sorts their
 * primitives and has Piece and Faces append them. Numbers come through Floats or Ints, then
 * Elements, Bytes and BufferBytes, from the input, a file beside it or memory. The first failure
 * writes the error text and returns false all the way up, leaving the output as far as it got.
 */
#include "tools/plom/convert/import/GltfReader.h"

#include <cgltf.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "tools/plom/system/NameSeparator.h"

namespace convert {
namespace {

const char* const VersionOne = "a glTF 1.0 file; this reader reads glTF 2.0";
// Begins with a space because it follows the name of a primitive; LibraryMayRead looks for these
// same words in the finished text.
const char* const DracoWords = " is compressed with Draco (KHR_draco_mesh_compression), which this reader does not decode";

// Written as the values Le32 gives for the four bytes in the file.
constexpr uint32_t GlbMagic = 0x46546C67, JsonChunk = 0x4E4F534A, BinChunk = 0x004E4942;
// A decompressed view is at most this many times its compressed bytes (a
// run of zeros packs about 64 to 1), and an accessor without a view (all
// zeros) at most the file's size: more is no model, but a way to take the
// memory.
constexpr uint64_t MostPacked = 256, Mebibyte = uint64_t(1) << 20;

// Put together byte by byte, so p needs no alignment and the machine's byte order does not matter:
// 02 01 00 00 gives 258.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::string N(uint64_t n) { return std::to_string(n); }

// A version 1 file gets the very text of VersionOne, from the parser as from Head, since
// LibraryMayRead compares the whole of it.
const char* ParseFailure(cgltf_result r) {
    switch (r) {
        case cgltf_result_data_too_short: return "its JSON is cut short";
        case cgltf_result_invalid_json: return "its JSON is not valid JSON";
        case cgltf_result_invalid_gltf:
            return "its JSON is no valid glTF 2.0 (an index that names nothing, or a property of the wrong type)";
        case cgltf_result_out_of_memory: return "there is not memory enough for its JSON";
        case cgltf_result_legacy_gltf: return VersionOne;
        default: return "its JSON could not be read";
    }
}

// Zero stands for an unknown type. Bounded refuses it, which keeps element sizes, and the strides
// Elements divides by, above zero.
size_t ComponentBytes(cgltf_component_type t) {
    switch (t) {
        case cgltf_component_type_r_8:
        case cgltf_component_type_r_8u: return 1;
        case cgltf_component_type_r_16:
        case cgltf_component_type_r_16u: return 2;
        case cgltf_component_type_r_32u:
        case cgltf_component_type_r_32f: return 4;
        default: return 0;
    }
}

bool Unsigned(cgltf_component_type t) {
    return t == cgltf_component_type_r_8u || t == cgltf_component_type_r_16u || t == cgltf_component_type_r_32u;
}

// One component as a float: a normalized integer as its fraction of the
// type's range, any other integer as its value.
float ComponentFloat(const uint8_t* p, cgltf_component_type t, bool normalized) {
    switch (t) {
        case cgltf_component_type_r_8: {
            const int8_t v = int8_t(*p);
            // The signed range has one value more below zero: -128 / 127 is about -1.008 and is
            // raised to -1.
            return normalized ? std::max(float(v) / 127.0f, -1.0f) : float(v);
        }
        case cgltf_component_type_r_8u: return normalized ? float(*p) / 255.0f : float(*p);
        case cgltf_component_type_r_16: {
            int16_t v;
            // Copied, since a view may place the number at an address not aligned for it.
            std::memcpy(&v, p, 2);
            return normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
        }
        case cgltf_component_type_r_16u: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? float(v) / 65535.0f : float(v);
        }
        // Not scaled even if marked normalized. A float holds whole numbers exactly up to 2^24, so
        // 16777217 becomes 16777216.
        case cgltf_component_type_r_32u: return float(Le32(p));
        // Only 32-bit floats should come here: Bounded has turned away types of no known size.
        default: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

// For the unsigned types alone; callers test with Unsigned first. The narrow ones return early, so
// no byte beyond the index is read.
uint32_t ComponentIndex(const uint8_t* p, cgltf_component_type t) {
    if (t == cgltf_component_type_r_8u) return *p;
    if (t == cgltf_component_type_r_16u) return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    return Le32(p);
}

// Row-major, as the Open Asset Import Library holds a node's transform, and
// reckoned in its float steps, so that both paths place a vertex alike.
using TMatrix = std::array<float, 16>;
// Also what Piece compares with to leave vertices untouched.
const TMatrix Identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The product a * m for column vectors: m acts on the vertex first, then a. Another order of the
// sums could change the last bits of a position.
TMatrix Times(const TMatrix& a, const TMatrix& m) {
    TMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = m[j] * a[i * 4] + m[4 + j] * a[i * 4 + 1] + m[8 + j] * a[i * 4 + 2] + m[12 + j] * a[i * 4 + 3];
    return r;
}

// The node's transform relative to its parent. A matrix is taken alone; otherwise translation,
// rotation and scale are multiplied in that order, so that the scale acts on a vertex first and
// the translation last.
TMatrix LocalTransform(const cgltf_node& node) {
    TMatrix m = Identity;
    if (node.has_matrix) {
        // glTF stores matrices by columns, so this transposes: the translation in elements 12, 13
        // and 14 goes to 3, 7 and 11.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r * 4 + c] = node.matrix[c * 4 + r];
        return m;
    }
    if (node.has_translation) {
        TMatrix t = Identity;
        t[3] = node.translation[0], t[7] = node.translation[1], t[11] = node.translation[2];
        m = Times(m, t);
    }
    if (node.has_rotation) {
        const float x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        // Holds for a quaternion of unit length; none is normalized here. A quarter turn about z,
        // (0, 0, 0.7071, 0.7071), gives the first row 0, -1, 0 and the second 1, 0, 0, which takes
        // x to y.
        const TMatrix r = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w), 0,
                           2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w), 0,
                           2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y), 0,
                           0, 0, 0, 1};
        m = Times(m, r);
    }
    if (node.has_scale) {
        TMatrix s = Identity;
        s[0] = node.scale[0], s[5] = node.scale[1], s[10] = node.scale[2];
        m = Times(m, s);
    }
    return m;
}

// A mesh as a node places it.
struct TInstance {
    // Points into data_, which the reader keeps until it ends. A mesh that two nodes use makes two
    // instances, and its vertices are written twice.
    const cgltf_mesh* Mesh;
    TMatrix World;
};

// A primitive of an instance, and the part it goes into: by material, then
// without normals before with, as the library's pre-transform step orders
// its meshes.
struct TPiece {
    // An index into instances_; Primitive is then an index into that mesh's primitives.
    size_t Instance;
    size_t Primitive;
    // Twice the material's rank, plus 1 with normals: rank 3 gives 6 without and 7 with. Sorting
    // by it gives the order above, and its lowest bit tells whether the part has normals.
    uint64_t Group;
    const cgltf_material* Material;  // null: the default one
};

struct TSource {  // where a buffer's bytes are read from
    bool Ready = false;
    // The file must be closed by the IOSystem that opened it, hence a deleter of its own.
    std::unique_ptr<Assimp::IOStream, std::function<void(Assimp::IOStream*)>> File;
    // Not owned through this pointer. Null in a ready source means that the bytes are in Memory.
    Assimp::IOStream* Stream = nullptr;  // the input (a GLB's binary chunk) or File
    uint64_t Base = 0;
    std::vector<uint8_t> Memory;  // a data URI's bytes
};

// Made for one Read. It keeps references to the streams, the output and the error text, so these
// must outlive it.
class TReader {
public:
    TReader(Assimp::IOStream& input, Assimp::IOSystem& files, const std::string& name, bool normals, TImported& out,
            std::string& error, TProgress* progress)
        : input_(input), files_(files), normals_(normals), out_(out), error_(error), progress_(progress) {
        // The separator stays in folder_, so a URI can be appended as it is; a name without one
        // leaves folder_ empty.
        const size_t slash = plomsys::LastSeparator(name);
        if (slash != std::string::npos) folder_ = name.substr(0, slash + 1);
    }
    ~TReader() {
        if (data_) cgltf_free(data_);
    }

    bool Read() {
        std::vector<char> json;
        if (!Head(json)) return false;
        cgltf_options options{};
        // Stated outright, as Head has already taken the JSON out of a GLB and the parser gets
        // plain text in both cases.
        options.type = cgltf_file_type_gltf;
        if (json.size() < 12) json.resize(12, ' ');  // the parser's least, for a GLB header it would look for
        const cgltf_result parsed = cgltf_parse(&options, json.data(), json.size(), &data_);
        if (parsed != cgltf_result_success) {
            // A failed parse leaves nothing to free, and the destructor frees whatever data_
            // points to.
            data_ = nullptr;
            return Fail(ParseFailure(parsed));
        }
        data_->json = nullptr;  // its text goes now; what was read from it stays
        data_->json_size = 0;
        // Swapped with an empty vector, because clear() would keep the memory.
        std::vector<char>().swap(json);
        // Sized once, before any use: Source hands out pointers into this vector, which a later
        // resize would leave dangling.
        sources_.resize(data_->buffers_count);
        return Scene() && Meshes();
    }

private:
    // Returns false so that a check can end in "return Fail(...)". Callers further up pass the
    // false on without calling it again, so the text of the first failure stands.
    bool Fail(const std::string& text) {
        error_ = text;
        return false;
    }

    // The JSON: the whole text of a .gltf, or a GLB's first chunk, whose
    // binary chunk is then only found, not read.
    bool Head(std::vector<char>& json) {
        fileSize_ = input_.FileSize();
        uint8_t head[20] = {};
        // Twenty bytes cover a GLB's 12-byte header and the 8-byte header of its first chunk. For
        // a plain .gltf they are the start of the text and are copied on below, so that the stream
        // need not go back.
        const size_t got = input_.Read(head, 1, sizeof head);
        // A file of fewer than four bytes is taken for text and left to the parser to refuse.
        if (got >= 4 && Le32(head) == GlbMagic) {
            if (got < 12) return Fail("the file ends inside its GLB header");
            const uint32_t version = Le32(head + 4);
            if (version == 1) return Fail(ParseFailure(cgltf_result_legacy_gltf));
            if (version != 2) return Fail("a GLB file of version " + N(version) + "; version 2 is read");
            if (got < 20) return Fail("the file ends inside the header of its JSON chunk");
            // Held in 64 bits, so that 20 + length cannot wrap for a length near 2^32.
            const uint64_t length = Le32(head + 12);
            if (Le32(head + 16) != JsonChunk) return Fail("the first chunk of the GLB file is not its JSON");
            if (20 + length > fileSize_)
                return Fail("the file ends inside its JSON chunk (" + N(fileSize_) + " bytes, the chunk ends at " +
                            N(20 + length) + ")");
            json.resize(size_t(length));
            if (!json.empty() && input_.Read(json.data(), 1, json.size()) != json.size())
                return Fail("the file could not be read");
            uint8_t chunk[8];
            // The binary chunk may be absent or the second chunk of another type. That is no
            // failure here; Source complains only if a buffer needs the chunk. The read goes on
            // where the JSON ended.
            if (20 + length + 8 <= fileSize_ && input_.Read(chunk, 1, 8) == 8 && Le32(chunk + 4) == BinChunk) {
                // The data begin after 12 bytes of file header and two chunk headers of 8: with
                // 1000 bytes of JSON, at 1028.
                binBase_ = 28 + length;
                binSize_ = Le32(chunk);
                hasBin_ = true;
                // Tested now, so that later a range within binSize_ is known to lie within the
                // file.
                if (binBase_ + binSize_ > fileSize_)
                    return Fail("the file ends inside its binary chunk (" + N(fileSize_ - binBase_) + " of its " +
                                N(binSize_) + " bytes)");
            }
            return true;
        }
        // Keeps the casts to size_t below from cutting the size where size_t has 32 bits.
        if (fileSize_ > std::numeric_limits<size_t>::max() / 2) return Fail("the file is too large to read here");
        json.resize(size_t(fileSize_));
        // The smaller of the two, since the buffer holds just fileSize_ bytes and a short file may
        // have given fewer than twenty.
        if (!json.empty()) std::memcpy(json.data(), head, std::min<size_t>(got, json.size()));
        if (json.size() > got && input_.Read(json.data() + got, 1, json.size() - got) != json.size() - got)
            return Fail("the file could not be read");
        return true;
    }

    // The meshes the scene places, in the order of its node tree: a node's
    // own mesh, then its children's, each node once.
    bool Scene() {
        std::vector<const cgltf_node*> roots;
        // The scene the file names as its default, or else its first.
        const cgltf_scene* scene = data_->scene ? data_->scene : data_->scenes_count ? &data_->scenes[0] : nullptr;
        if (scene) {
            roots.assign(scene->nodes, scene->nodes + scene->nodes_count);
        } else {
            // No scene: every node that is no other's child.
            for (size_t i = 0; i < data_->nodes_count; ++i)
                if (!data_->nodes[i].parent) roots.push_back(&data_->nodes[i]);
        }
        // Meshes sorts by these ranks, so they must be there before it runs.
        RankMaterials(roots);
        // Marks nodes already placed. It also ends the walk if the children lead back to a node
        // seen before.
        std::vector<bool> seen(data_->nodes_count);
        std::vector<std::pair<const cgltf_node*, TMatrix>> open;
        // The last entry is taken first, so roots go on in reverse: A and B are pushed as B, A and
        // visited as A, B.
        for (auto r = roots.rbegin(); r != roots.rend(); ++r) open.push_back({*r, Identity});
        while (!open.empty()) {
            // Copied out, since pop_back destroys the entry.
            const auto [node, parent] = open.back();
            open.pop_back();
            if (!node) continue;
            const size_t index = size_t(node - data_->nodes);
            if (seen[index]) continue;
            seen[index] = true;
            // The parent stands on the left, so the node's own transform acts first and those of
            // its ancestors after it.
            const TMatrix world = Times(parent, LocalTransform(*node));
            if (node->mesh) instances_.push_back({node->mesh, world});
            // Backwards for the same reason as the roots. The test comes before the decrement
            // takes effect, so no children means no round, although c is unsigned.
            for (size_t c = node->children_count; c-- > 0;) open.push_back({node->children[c], world});
        }
        return true;
    }

    // The materials numbered in the order the library meets them: it reads
    // a node's children before the node's own mesh, and numbers a material
    // when first named; the default material after all of them. Its parts
    // go in that order.
    void RankMaterials(const std::vector<const cgltf_node*>& roots) {
        // The largest value marks a material without a number. One that no placed mesh uses keeps
        // it, and Meshes never asks for it.
        rank_.assign(data_->materials_count, std::numeric_limits<uint64_t>::max());
        uint64_t next = 0;
        std::vector<bool> seen(data_->nodes_count);
        std::vector<std::pair<const cgltf_node*, size_t>> open;  // a node and its next child
        for (const cgltf_node* root : roots) {
            if (!root || seen[size_t(root - data_->nodes)]) continue;
            seen[size_t(root - data_->nodes)] = true;
            open.push_back({root, 0});
            while (!open.empty()) {
                // References into the stack, so that child++ is remembered for the next round.
                // push_back may move the entries, so neither name is used after it.
                auto& [node, child] = open.back();
                if (child < node->children_count) {
                    const cgltf_node* c = node->children[child++];
                    if (c && !seen[size_t(c - data_->nodes)]) {
                        seen[size_t(c - data_->nodes)] = true;
                        open.push_back({c, 0});
                    }
                    continue;
                }
                // Reached once the children are done. If a root's mesh uses material a and its
                // child's uses b, then b gets 0 and a gets 1.
                if (node->mesh)
                    for (size_t p = 0; p < node->mesh->primitives_count; ++p) {
                        const cgltf_material* m = node->mesh->primitives[p].material;
                        if (m && rank_[size_t(m - data_->materials)] == std::numeric_limits<uint64_t>::max())
                            rank_[size_t(m - data_->materials)] = next++;
                    }
                open.pop_back();
            }
        }
        // One past the last number given, so the default material sorts behind the others.
        defaultRank_ = next;
    }

    // Only set 0 of an attribute is looked for; null if the primitive has none.
    static const cgltf_accessor* Attribute(const cgltf_primitive& p, cgltf_attribute_type type) {
        for (size_t a = 0; a < p.attributes_count; ++a)
            if (p.attributes[a].type == type && p.attributes[a].index == 0) return p.attributes[a].data;
        return nullptr;
    }

    // Counts from one in messages: index 0 and primitive 1 read "mesh 1, primitive 2".
    std::string Where(const cgltf_mesh* mesh, size_t primitive) const {
        return "mesh " + N(uint64_t(mesh - data_->meshes) + 1) + ", primitive " + N(primitive + 1);
    }

    // Normals count only if they were asked for and there is one for each position. Otherwise the
    // primitive is grouped with those that have none, and Piece reports a mismatch in number.
    bool HasNormals(const cgltf_primitive& p) {
        const cgltf_accessor* position = Attribute(p, cgltf_attribute_type_position);
        const cgltf_accessor* normal = Attribute(p, cgltf_attribute_type_normal);
        return normals_ && position && normal && normal->count == position->count;
    }

    bool Meshes() {
        for (size_t m = 0; m < data_->meshes_count; ++m) {
            // These two counts cover the primitives of all meshes in the file, whether or not the
            // scene places them.
            out_.Meshes += data_->meshes[m].primitives_count;
            for (size_t p = 0; p < data_->meshes[m].primitives_count; ++p) {
                const cgltf_primitive& prim = data_->meshes[m].primitives[p];
                const cgltf_accessor* position = Attribute(prim, cgltf_attribute_type_position);
                if (!position || position->count == 0) ++out_.EmptyMeshes;
            }
        }
        std::vector<TPiece> pieces;
        for (size_t i = 0; i < instances_.size(); ++i)
            for (size_t p = 0; p < instances_[i].Mesh->primitives_count; ++p) {
                const cgltf_primitive& prim = instances_[i].Mesh->primitives[p];
                const cgltf_accessor* position = Attribute(prim, cgltf_attribute_type_position);
                // Drops what has no positions, so the steps below may use the position accessor
                // without testing it for null.
                if (!position || position->count == 0) continue;
                const uint64_t rank = prim.material ? rank_[size_t(prim.material - data_->materials)] : defaultRank_;
                pieces.push_back({i, p, rank * 2 + (HasNormals(prim) ? 1 : 0), prim.material});
            }
        // Stable, so that pieces of one group stay in the order of the scene.
        std::stable_sort(pieces.begin(), pieces.end(), [](const TPiece& a, const TPiece& b) { return a.Group < b.Group; });

        // Counts first, so that every array is sized once.
        uint64_t vertices = 0, corners = 0;
        for (const TPiece& piece : pieces) {
            const cgltf_primitive& prim = instances_[piece.Instance].Mesh->primitives[piece.Primitive];
            const uint64_t count = Attribute(prim, cgltf_attribute_type_position)->count;
            // This count is only what the JSON claims. Capped at 2^40, the product 3 * (n - 2)
            // cannot wrap, yet a capped count is still far over the limit tested below.
            const uint64_t n = std::min<uint64_t>(prim.indices ? prim.indices->count : count, uint64_t(1) << 40);
            int mode;
            std::memcpy(&mode, &prim.type, sizeof mode);
            vertices += count;
            // A strip or fan of 5 corners makes 3 triangles, so 9 corners. Other modes add none
            // here; Faces counts them or refuses them.
            if (mode == cgltf_primitive_type_triangles) corners += n;
            else if (mode == cgltf_primitive_type_triangle_strip || mode == cgltf_primitive_type_triangle_fan)
                corners += n > 2 ? 3 * (n - 2) : 0;
        }
        // Keeps vertex numbers within 32 bits, and triangles to 1431655765, so that three corners
        // for each still count within 32 bits.
        if (vertices > std::numeric_limits<uint32_t>::max() || corners / 3 > std::numeric_limits<uint32_t>::max() / 3)
            return Fail(N(vertices) + " vertices and " + N(corners / 3) + " triangles or more: more than a PLOM count holds");
        // Sized once where the counts are what a file of its size can hold;
        // beyond that (many instances, or counts the data will not bear
        // out) the arrays grow as they are read.
        if (vertices * 12 * (normals_ ? 2 : 1) + corners * 4 <= 8 * fileSize_ + Mebibyte) {
            // For example 1000 vertices without normals and 6000 corners need 12000 + 24000 bytes,
            // which the one mebibyte allows for a file of any size.
            out_.Positions.reserve(size_t(vertices) * 3);
            if (normals_) out_.Normals.reserve(size_t(vertices) * 3);
            out_.Triangles.reserve(size_t(corners));
        }

        bool allNormals = true, anyNormals = false;
        // Each round takes the run of pieces with one Group, from at up to end, and makes at most
        // one part of it.
        for (size_t at = 0; at < pieces.size();) {
            size_t end = at;
            while (end < pieces.size() && pieces[end].Group == pieces[at].Group) ++end;
            TMeshPart part;
            part.FirstVertex = uint32_t(out_.Positions.size() / 3);
            part.FirstTriangle = uint32_t(out_.Triangles.size() / 3);
            const bool withNormals = pieces[at].Group & 1;
            for (size_t k = at; k < end; ++k)
                if (!Piece(pieces[k], withNormals)) return false;
            part.VertexCount = uint32_t(out_.Positions.size() / 3 - part.FirstVertex);
            part.TriangleCount = uint32_t(out_.Triangles.size() / 3 - part.FirstTriangle);
            // Also true when all triangles were dropped for indices out of range.
            if (part.TriangleCount == 0) {
                // Points and lines alone: no part, and their vertices go.
                out_.Positions.resize(size_t(part.FirstVertex) * 3);
                // Cut to the length of the positions, as the next part writes its normals at the
                // same offsets.
                if (normals_) out_.Normals.resize(out_.Positions.size());
            } else {
                const float* colour = nullptr;
                static const float white[3] = {1, 1, 1};
                if (const cgltf_material* material = pieces[at].Material) {
                    const cgltf_material& mat = *material;
                    // The diffuse colour wins where a material has both descriptions.
                    colour = mat.has_pbr_specular_glossiness ? mat.pbr_specular_glossiness.diffuse_factor
                                                              : mat.pbr_metallic_roughness.base_color_factor;
                } else {
                    colour = white;
                }
                part.HasColour = true;
                // Three of the four numbers are taken; the last, alpha, is left out.
                std::copy(colour, colour + 3, part.Colour);
                out_.Parts.push_back(part);
                allNormals = allNormals && withNormals;
                anyNormals = anyNormals || withNormals;
            }
            at = end;
        }
        // Normals are kept for all parts or for none. If one part has them and another does not,
        // this is set and the array is emptied below; if no part has them, nothing counts as
        // dropped.
        out_.NormalsDropped = normals_ && anyNormals && !allNormals;
        if (!normals_ || !allNormals) std::vector<float>().swap(out_.Normals);
        return true;
    }

    // One primitive as its instance places it: its vertices, and its faces
    // as triangles (points and lines counted).
    bool Piece(const TPiece& piece, bool withNormals) {
        const TInstance& instance = instances_[piece.Instance];
        const cgltf_primitive& prim = instance.Mesh->primitives[piece.Primitive];
        const std::string where = Where(instance.Mesh, piece.Primitive);
        const cgltf_accessor* position = Attribute(prim, cgltf_attribute_type_position);
        // Refused only if the positions have no view of their own; a primitive that carries plain
        // data beside the Draco data is read from the plain data.
        if (prim.has_draco_mesh_compression && !position->buffer_view)
            return Fail(where + DracoWords);
        // The number of vertices already written. Faces adds it to the indices, which in the file
        // start at 0 for each primitive.
        const size_t first = out_.Positions.size() / 3, count = size_t(position->count);
        if (position->type != cgltf_type_vec3) return Fail(where + ": its positions are not three numbers each");
        // Before the resize, so that a count the data cannot bear out fails before memory is taken
        // for it.
        if (!Bounded(position, 3, where + ", its positions")) return false;
        out_.Positions.resize((first + count) * 3);
        if (!Floats(position, 3, where + ", its positions", &out_.Positions[first * 3])) return false;
        const TMatrix& m = instance.World;
        // Under an identity transform the positions stay bit for bit as read.
        const bool moved = m != Identity;
        if (moved)
            for (size_t v = first; v < first + count; ++v) {
                float* p = &out_.Positions[v * 3];
                // Copied first, since p is overwritten while all three are still needed.
                const float x = p[0], y = p[1], z = p[2];
                p[0] = m[0] * x + m[1] * y + m[2] * z + m[3];
                p[1] = m[4] * x + m[5] * y + m[6] * z + m[7];
                p[2] = m[8] * x + m[9] * y + m[10] * z + m[11];
            }
        if (normals_) {
            // Grows in step with the positions. A piece without normals gets zeros, which go when
            // Meshes cuts away its part or empties the whole array.
            out_.Normals.resize(out_.Positions.size());
            const cgltf_accessor* normal = Attribute(prim, cgltf_attribute_type_normal);
            if (withNormals) {
                if (normal->type != cgltf_type_vec3) return Fail(where + ": its normals are not three numbers each");
                if (!Bounded(normal, 3, where + ", its normals")) return false;
                // The room is right because HasNormals has found as many normals as positions.
                if (!Floats(normal, 3, where + ", its normals", &out_.Normals[first * 3])) return false;
                if (moved) TurnNormals(m, &out_.Normals[first * 3], count);
            } else if (normal) {
                out_.ImporterWords.Add(where + " has normals for another number of vertices than its positions; "
                                               "its normals are left out");
            }
        }
        return Faces(prim, where, first, count);
    }

    // By the inverse of the transform's transpose, and made unit length.
    static void TurnNormals(const TMatrix& m, float* n, size_t count) {
        // The plain transform would tilt a normal under uneven scale. With x scaled by 2, (0.707,
        // 0.707, 0) must become (0.447, 0.894, 0): x is halved, then the length is made 1.
        const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
        const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        // A transform that flattens space has no inverse; the normals then stay as they were read.
        if (det == 0 || !std::isfinite(det)) return;
        // The cofactors, over the determinant: the inverse, transposed.
        const double t[9] = {(e * i - f * h) / det, (f * g - d * i) / det, (d * h - e * g) / det,
                             (c * h - b * i) / det, (a * i - c * g) / det, (b * g - a * h) / det,
                             (b * f - c * e) / det, (c * d - a * f) / det, (a * e - b * d) / det};
        for (size_t v = 0; v < count; ++v, n += 3) {
            const double x = t[0] * n[0] + t[1] * n[1] + t[2] * n[2];
            const double y = t[3] * n[0] + t[4] * n[1] + t[5] * n[2];
            const double z = t[6] * n[0] + t[7] * n[1] + t[8] * n[2];
            const double length = std::sqrt(x * x + y * y + z * z);
            // A zero normal has no direction, and dividing by its length would give no number.
            if (length == 0) continue;
            n[0] = float(x / length), n[1] = float(y / length), n[2] = float(z / length);
        }
    }

    // Appends the primitive's triangles, numbered from first, or adds its points and lines to the
    // counts of dropped ones. Without indices the corners are the vertices 0 to count - 1 in
    // order.
    bool Faces(const cgltf_primitive& prim, const std::string& where, size_t first, size_t count) {
        uint64_t n = count;
        if (prim.indices) {
            if (prim.indices->type != cgltf_type_scalar) return Fail(where + ": its indices are not one number each");
            n = prim.indices->count;
            if (!Bounded(prim.indices, 1, where + ", its indices")) return false;
        }
        // The mode as the file wrote it: any number, not only the enumeration's.
        int mode;
        static_assert(sizeof mode == sizeof prim.type, "the mode is held as an int");
        std::memcpy(&mode, &prim.type, sizeof mode);
        // Where this primitive's triangles begin; the pass over used vertices at the end starts
        // here.
        const size_t before = out_.Triangles.size();
        uint64_t dropped = 0;
        std::vector<uint32_t> indices;
        if (mode == cgltf_primitive_type_triangles && prim.indices) {
            // Straight into the triangles, then checked and moved onto the part's vertices.
            out_.Triangles.resize(before + size_t(n));
            if (!Ints(prim.indices, where + ", its indices", out_.Triangles.data() + before)) return false;
            // Triangles are closed up in place. Each round reads three numbers and writes three or
            // none, so kept never overtakes c.
            size_t kept = before;
            // One or two indices left at the end are not read: of 7, the rounds start at 0 and 3,
            // and the last is told of below.
            for (size_t c = before; c + 2 < before + n; c += 3) {
                const uint32_t a = out_.Triangles[c], b = out_.Triangles[c + 1], d = out_.Triangles[c + 2];
                if (a >= count || b >= count || d >= count) {
                    ++dropped;
                    continue;
                }
                out_.Triangles[kept++] = uint32_t(a + first);
                out_.Triangles[kept++] = uint32_t(b + first);
                out_.Triangles[kept++] = uint32_t(d + first);
            }
            // Cuts off what dropped triangles and leftover indices still occupy.
            out_.Triangles.resize(kept);
            // Told as below; no index is read twice.
            mode = -1;
        } else if (prim.indices && (mode == cgltf_primitive_type_triangle_strip || mode == cgltf_primitive_type_triangle_fan)) {
            // Strips and fans use an index more than once, so theirs are read into a list of their
            // own first.
            indices.resize(size_t(n));
            if (!Ints(prim.indices, where + ", its indices", indices.data())) return false;
        }
        auto index = [&](uint64_t i) { return prim.indices ? indices[size_t(i)] : uint32_t(i); };
        // The limit is this primitive's count, not the size of the whole array, so that no index
        // reaches another primitive's vertices. One bad corner drops the whole triangle.
        auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
            if (a >= count || b >= count || c >= count) {
                ++dropped;
                return;
            }
            out_.Triangles.insert(out_.Triangles.end(), {uint32_t(a + first), uint32_t(b + first), uint32_t(c + first)});
        };
        switch (mode) {
            case -1: break;  // read above
            case cgltf_primitive_type_points: out_.DroppedPoints += n; return true;
            case cgltf_primitive_type_lines: out_.DroppedLines += n / 2; return true;
            // A strip through n points has n - 1 lines, and none if it is empty; a loop has one
            // more, back to its start.
            case cgltf_primitive_type_line_strip: out_.DroppedLines += n ? n - 1 : 0; return true;
            case cgltf_primitive_type_line_loop: out_.DroppedLines += n; return true;
            case cgltf_primitive_type_triangles:
                for (uint64_t i = 0; i + 2 < n; i += 3) triangle(index(i), index(i + 1), index(i + 2));
                break;
            // Corners 0, 1, 2, 3 give the triangles (0, 1, 2) and (2, 1, 3).
            case cgltf_primitive_type_triangle_strip:
                // Every other triangle turned, so that all face one way.
                for (uint64_t i = 0; i + 2 < n; ++i)
                    if (i % 2) triangle(index(i + 1), index(i), index(i + 2));
                    else triangle(index(i), index(i + 1), index(i + 2));
                break;
            // Corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3).
            case cgltf_primitive_type_triangle_fan:
                for (uint64_t i = 0; i + 2 < n; ++i) triangle(index(0), index(i + 1), index(i + 2));
                break;
            default: return Fail(where + " is of mode " + std::to_string(mode) + ", which is none of glTF's");
        }
        // With 8 indices, two triangles are made and the last 2 are reported.
        if ((mode == -1 || mode == cgltf_primitive_type_triangles) && n % 3)
            out_.ImporterWords.Add(where + " has " + N(n) + " indices, not a multiple of 3; the last " + N(n % 3) +
                                   " are left out");
        if (dropped)
            out_.ImporterWords.Add(where + ": " + N(dropped) + " of its faces name vertices it does not have "
                                   "(out-of-range indices); they are left out");
        // What no face names: many such vertices hint at a file cut short.
        out_.VerticesRead += count;
        // One mark for each vertex of this primitive. Triangles from before onward are its own, so
        // taking first away gives an index below count.
        std::vector<bool> used(count);
        for (size_t c = before; c < out_.Triangles.size(); ++c) used[out_.Triangles[c] - first] = true;
        out_.UnreferencedVertices += uint64_t(std::count(used.begin(), used.end(), false));
        return true;
    }

    // The accessor's elements of components numbers each, as floats.
    bool Floats(const cgltf_accessor* a, size_t components, const std::string& what, float* to) {
        const size_t size = ComponentBytes(a->component_type), element = size * components;
        const bool plain = a->component_type == cgltf_component_type_r_32f;
        return Elements(a, components, what, [&](const uint8_t* at, size_t first, size_t n, size_t stride) {
            float* into = to + first * components;
            // Packed floats are copied in one go. Interleaved data, other types and the zeros of
            // an accessor without a view go through the loop.
            if (plain && stride == element) {
                std::memcpy(into, at, n * element);
                return;
            }
            // Steps by the stride, which passes over other attributes lying between the elements.
            for (size_t e = 0; e < n; ++e, at += stride)
                for (size_t k = 0; k < components; ++k)
                    *into++ = ComponentFloat(at + k * size, a->component_type, a->normalized);
        });
    }

    bool Ints(const cgltf_accessor* a, const std::string& what, uint32_t* to) {
        // ComponentIndex would read a signed number or a float as a wrong index, so these are
        // refused first.
        if (!Unsigned(a->component_type)) return Fail(what + " are not unsigned integers");
        const size_t size = ComponentBytes(a->component_type);
        return Elements(a, 1, what, [&](const uint8_t* at, size_t first, size_t n, size_t stride) {
            if (size == 4 && stride == 4) {
                std::memcpy(to + first, at, n * 4);
                return;
            }
            for (size_t e = 0; e < n; ++e, at += stride) to[first + e] = ComponentIndex(at, a->component_type);
        });
    }

    // Whether the accessor's elements lie within data the file holds, so
    // that what is sized for them is bounded by the file.
    bool Bounded(const cgltf_accessor* a, size_t components, const std::string& what) {
        const uint64_t size = ComponentBytes(a->component_type), element = size * components, count = a->count;
        if (size == 0) return Fail(what + " are of no known component type");
        // With the count within 32 bits, the product with the element size below cannot wrap.
        if (count > std::numeric_limits<uint32_t>::max()) return Fail(what + ": more than a PLOM count holds");
        const cgltf_buffer_view* view = a->buffer_view;
        if (!view) {
            // Such an accessor costs the file nothing however large its count, so the file's own
            // size sets the limit.
            if (count * element > fileSize_ + Mebibyte)
                return Fail(what + ": " + N(count) + " elements with no buffer view, more than the file can mean");
            return true;
        }
        const uint64_t stride = view->stride ? view->stride : element;
        // The last element needs only its own bytes: ten elements of 12 bytes at a stride of 32
        // span 32 * 9 + 12 = 300, not 320.
        const uint64_t span = count ? stride * (count - 1) + element : 0;
        // The order matters: an absurd stride may have made span wrap but is refused first, and
        // the subtraction runs only when offset is not above size.
        if (stride > 256 || a->offset > view->size || span > view->size - a->offset)
            return Fail(what + " reach past the end of buffer view " + N(uint64_t(view - data_->buffer_views) + 1) +
                        " (" + N(view->size) + " bytes)");
        // For a compressed view the buffer, offset and length are those of the packed bytes, while
        // view->size is the size once decoded.
        const cgltf_buffer* buffer = view->has_meshopt_compression ? view->meshopt_compression.buffer : view->buffer;
        const uint64_t start = view->has_meshopt_compression ? view->meshopt_compression.offset : view->offset;
        const uint64_t length = view->has_meshopt_compression ? view->meshopt_compression.size : view->size;
        TSource* source = nullptr;
        if (!buffer) return Fail("buffer view " + N(uint64_t(view - data_->buffer_views) + 1) + " names no buffer");
        if (start > buffer->size || length > buffer->size - start)
            return Fail("buffer view " + N(uint64_t(view - data_->buffer_views) + 1) +
                        " reaches past the end of its buffer (" + N(buffer->size) + " bytes)");
        // From 1000 packed bytes, at most 256000 + 1048576 = 1304576 are accepted.
        if (view->has_meshopt_compression && view->size > MostPacked * length + Mebibyte)
            return Fail("buffer view " + N(uint64_t(view - data_->buffer_views) + 1) + " would decompress to " +
                        N(view->size) + " bytes from " + N(length) + ": no model packs so tight");
        // Checks that the buffer's bytes are really there; without it the limits would rest on
        // sizes the JSON claims.
        return Source(buffer, source);
    }

    // Every element of the accessor, bounded by its view, handed to put
    // with its number; a sparse accessor's replaced elements after.
    template <class Put>
    bool Elements(const cgltf_accessor* a, size_t components, const std::string& what, Put put) {
        if (!Bounded(a, components, what)) return false;
        const uint64_t size = ComponentBytes(a->component_type), element = size * components, count = a->count;
        if (a->buffer_view) {
            // A stride of 0 in the view means that the elements lie close together.
            const uint64_t stride = a->buffer_view->stride ? a->buffer_view->stride : element;
            // A block at a time, so that a view read from a file is never held whole.
            const uint64_t block = std::max<uint64_t>(1, Mebibyte / stride);
            // At a stride of 12 a block is 87381 elements, so 200000 go in blocks of 87381, 87381
            // and 25238.
            for (uint64_t e = 0; e < count; e += block) {
                const uint64_t n = std::min(block, count - e);
                const uint8_t* at = nullptr;
                if (!Bytes(a->buffer_view, a->offset + e * stride, stride * (n - 1) + element, scratch_[0], at, what))
                    return false;
                put(at, size_t(e), size_t(n), size_t(stride));
            }
        } else {
            static const uint8_t zeros[64] = {};
            // One element at a time with a stride of 0, so that the few zeros serve for any count.
            for (uint64_t e = 0; e < count; ++e) put(zeros, size_t(e), 1, 0);
        }
        if (!a->is_sparse) return true;
        const cgltf_accessor_sparse& s = a->sparse;
        const uint64_t indexSize = ComponentBytes(s.indices_component_type);
        // Also bounds the products with s.count below.
        if (s.count > count) return Fail(what + ": more sparse elements than elements");
        if (!Unsigned(s.indices_component_type)) return Fail(what + ": sparse indices are not unsigned integers");
        const uint8_t *indices = nullptr, *values = nullptr;
        // Indices and values are needed at the same time, so each has a scratch buffer of its own.
        if (!Bytes(s.indices_buffer_view, s.indices_byte_offset, s.count * indexSize, scratch_[1], indices, what) ||
            !Bytes(s.values_buffer_view, s.values_byte_offset, s.count * element, scratch_[2], values, what))
            return false;
        // Comes after the plain elements, so that these values overwrite them.
        for (uint64_t k = 0; k < s.count; ++k) {
            const uint32_t e = ComponentIndex(indices + k * indexSize, s.indices_component_type);
            // put writes at this place in the caller's array, which has room for count elements.
            if (e >= count) return Fail(what + ": a sparse index names element " + N(e) + " of " + N(count));
            put(values + k * element, e, 1, size_t(element));
        }
        return true;
    }

    // length bytes at offset in the view, read (or decompressed) into
    // scratch or held in memory; at points at them.
    bool Bytes(const cgltf_buffer_view* view, uint64_t offset, uint64_t length, std::vector<uint8_t>& scratch,
               const uint8_t*& at, const std::string& what) {
        // A sparse accessor may come here without a view; Elements has tested only its main one.
        if (!view) return Fail(what + " name no buffer view");
        const std::string name = "buffer view " + N(uint64_t(view - data_->buffer_views) + 1);
        // Written as a subtraction, because offset + length could wrap.
        if (offset > view->size || length > view->size - offset)
            return Fail(what + " reach past the end of " + name + " (" + N(view->size) + " bytes)");
        // Gives a pointer that is not null, though no byte of it may be used.
        if (length == 0) {
            static const uint8_t none = 0;
            at = &none;
            return true;
        }
        if (view->has_meshopt_compression) {
            const std::vector<uint8_t>* decoded = nullptr;
            if (!Decompressed(view, name, decoded)) return false;
            // The offset counts in the decoded bytes. They stay in decoded_, so scratch is not
            // used.
            at = decoded->data() + offset;
            return true;
        }
        return BufferBytes(view->buffer, view->offset, view->size, offset, length, scratch, at, name);
    }

    // length bytes at offset of the range [start, start + size) of buffer.
    bool BufferBytes(const cgltf_buffer* buffer, uint64_t start, uint64_t size, uint64_t offset, uint64_t length,
                     std::vector<uint8_t>& scratch, const uint8_t*& at, const std::string& name) {
        if (!buffer) return Fail(name + " names no buffer");
        if (start > buffer->size || size > buffer->size - start)
            return Fail(name + " reaches past the end of its buffer (" + N(buffer->size) + " bytes)");
        TSource* source = nullptr;
        if (!Source(buffer, source)) return false;
        static const uint8_t none = 0;
        if (length == 0) {
            at = &none;
            return true;
        }
        // Within Memory: it holds buffer->size bytes, and Bytes has kept offset and length within
        // the view's range.
        if (!source->Stream) {
            at = source->Memory.data() + start + offset;
            return true;
        }
        const uint64_t from = source->Base + start + offset;
        // Matters where size_t has 32 bits; the casts below would otherwise seek to a wrong place.
        if (from > std::numeric_limits<size_t>::max() || length > std::numeric_limits<size_t>::max())
            return Fail(name + " lies too far into its file to read here");
        // What an earlier call read into the same scratch is overwritten, so its pointer must no
        // longer be in use.
        scratch.resize(size_t(length));
        if (source->Stream->Seek(size_t(from), aiOrigin_SET) != aiReturn_SUCCESS ||
            source->Stream->Read(scratch.data(), 1, scratch.size()) != scratch.size())
            return Fail("the file ends inside " + name);
        // May pass the input's size, as bytes in other files count and shared data is read again;
        // hence the cap at 1.
        read_ += length;
        if (progress_ && fileSize_) progress_->Fraction(std::min(1.0, double(read_) / double(fileSize_)));
        at = scratch.data();
        return true;
    }

    // A buffer's bytes: the GLB's binary chunk, a data URI's, or a file's
    // beside the input; each at least as many as the buffer says it has.
    bool Source(const cgltf_buffer* buffer, TSource*& source) {
        // sources_ runs parallel to the parsed buffers. Each is made ready at its first use, so
        // one that nothing needs is never opened.
        const size_t index = size_t(buffer - data_->buffers);
        source = &sources_[index];
        if (source->Ready) return true;
        const std::string name = "buffer " + N(index + 1);
        const char* uri = buffer->uri;
        if (!uri) {
            // Only the first buffer may stand for the binary chunk.
            if (!hasBin_ || index != 0) return Fail(name + " has no data: no URI, and it is not the GLB's binary chunk");
            // A chunk longer than the buffer is accepted, since chunks may be padded.
            if (buffer->size > binSize_)
                return Fail(name + " says it holds " + N(buffer->size) + " bytes, the binary chunk only " + N(binSize_));
            source->Stream = &input_;
            source->Base = binBase_;
        } else if (std::strncmp(uri, "data:", 5) == 0) {
            const char* comma = std::strchr(uri, ',');
            // "data:" has 5 characters and ";base64" 7, so the comma stands at 12 or later; the
            // length test keeps comma - 7 from reaching back into "data:".
            if (!comma || comma - uri < 12 || std::strncmp(comma - 7, ";base64", 7) != 0)
                return Fail(name + "'s data URI is not base64");
            if (!Base64(comma + 1, buffer->size, source->Memory))
                return Fail(name + "'s data URI holds fewer than the " + N(buffer->size) + " bytes it says, or is no base64");
            // The text is no longer needed: a large model's URI is as large as its data.
            data_->memory.free_func(data_->memory.user_data, data_->buffers[index].uri);
            // Null, so that cgltf_free does not free it again. A null URI otherwise means the
            // binary chunk, but Ready, set below, makes later calls return before that test.
            data_->buffers[index].uri = nullptr;
        } else if (std::strstr(uri, "://")) {
            return Fail(name + " is named by a URL ('" + std::string(uri) + "'), which is not fetched");
        } else {
            std::string path = uri;
            // Escapes are decoded in place and the new length returned: "my%20mesh.bin" shrinks
            // from 13 characters to 11.
            path.resize(cgltf_decode_uri(&path[0]));
            Assimp::IOSystem* files = &files_;
            source->File = {files_.Open((folder_ + path).c_str(), "rb"), [files](Assimp::IOStream* s) {
                                if (s) files->Close(s);
                            }};
            if (!source->File) return Fail("cannot open " + name + "'s file '" + path + "'");
            if (source->File->FileSize() < buffer->size)
                return Fail(name + "'s file '" + path + "' holds " + N(source->File->FileSize()) + " bytes, fewer than the " +
                            N(buffer->size) + " it says");
            source->Stream = source->File.get();
        }
        // Set last, so that a source that failed on the way never counts as ready.
        source->Ready = true;
        return true;
    }

    // Decodes exactly size bytes and ignores the text after them.
    static bool Base64(const char* text, uint64_t size, std::vector<uint8_t>& out) {
        const size_t length = std::strlen(text);
        // Four characters carry three bytes, so a size far beyond the text is refused before
        // memory is taken. The bound is loose: 8 characters let 9 through, and the loop then fails
        // at the end of the text.
        if (size > uint64_t(length) / 4 * 3 + 3) return false;
        out.resize(size_t(size));
        uint32_t bits = 0;
        int have = 0;
        size_t o = 0;
        for (const char* c = text; o < out.size(); ++c) {
            const char ch = *c;
            const int v = ch >= 'A' && ch <= 'Z' ? ch - 'A' : ch >= 'a' && ch <= 'z' ? ch - 'a' + 26
                        : ch >= '0' && ch <= '9' ? ch - '0' + 52 : ch == '+' ? 62 : ch == '/' ? 63 : -1;
            // Padding, white space and the closing zero all end here, which matters only while
            // bytes are still owed.
            if (v < 0) return false;
            // Bits already written move up and are cut off by the cast. "TW" is 19 and 22: 19 * 64
            // + 22 = 1238, and with 12 bits in hand, 1238 >> 4 = 77 is the first byte.
            bits = bits << 6 | uint32_t(v);
            have += 6;
            if (have >= 8) {
                have -= 8;
                out[o++] = uint8_t(bits >> have);
            }
        }
        return true;
    }

    // A view compressed by meshoptimizer's codecs, decoded once.
    bool Decompressed(const cgltf_buffer_view* view, const std::string& name, const std::vector<uint8_t>*& out) {
        // Accessors often share a view, and Elements asks block by block; without this each
        // request would decode it anew.
        const auto found = decoded_.find(view);
        if (found != decoded_.end()) {
            out = &found->second;
            return true;
        }
        const cgltf_meshopt_compression& c = view->meshopt_compression;
        const bool attributes = c.mode == cgltf_meshopt_compression_mode_attributes;
        const bool indices = c.mode == cgltf_meshopt_compression_mode_triangles ||
                             c.mode == cgltf_meshopt_compression_mode_indices;
        // meshoptimizer's decoders assert sizes like these instead of reporting them, so they are
        // tested before the call.
        const bool fits = (attributes && c.stride % 4 == 0 && c.stride > 0 && c.stride <= 256) ||
                          (indices && (c.stride == 2 || c.stride == 4) && c.filter == cgltf_meshopt_compression_filter_none &&
                           (c.mode != cgltf_meshopt_compression_mode_triangles || c.count % 3 == 0));
        const bool filterFits = c.filter == cgltf_meshopt_compression_filter_none ||
                                (c.filter == cgltf_meshopt_compression_filter_octahedral && (c.stride == 4 || c.stride == 8)) ||
                                (c.filter == cgltf_meshopt_compression_filter_quaternion && c.stride == 8) ||
                                c.filter == cgltf_meshopt_compression_filter_exponential;
        // The last test makes the output exactly as large as what the decoder writes. Its product
        // cannot wrap, as the stride and count were bounded just before.
        if (!fits || !filterFits || c.count > std::numeric_limits<uint32_t>::max() || c.count * c.stride != view->size)
            return Fail(name + "'s compression (EXT_meshopt_compression) is not consistent: its mode, filter, "
                               "stride and count do not fit together or with the view's size");
        // Tested here too, because the views of sparse indices and values do not pass through
        // Bounded.
        if (view->size > MostPacked * c.size + Mebibyte)
            return Fail(name + " would decompress to " + N(view->size) + " bytes from " + N(c.size) + ": no model packs so tight");
        const uint8_t* packed = nullptr;
        if (!BufferBytes(c.buffer, c.offset, c.size, 0, c.size, scratch_[3], packed, name)) return false;
        std::vector<uint8_t> bytes(size_t(view->size));
        int failed = 0;
        const size_t count = size_t(c.count), stride = size_t(c.stride), size = size_t(c.size);
        if (attributes) {
            failed = meshopt_decodeVertexBuffer(bytes.data(), count, stride, packed, size);
            // The filters turn decoded bytes into their final form in place, so they run only
            // after a successful decode.
            if (!failed && c.filter == cgltf_meshopt_compression_filter_octahedral) meshopt_decodeFilterOct(bytes.data(), count, stride);
            if (!failed && c.filter == cgltf_meshopt_compression_filter_quaternion) meshopt_decodeFilterQuat(bytes.data(), count, stride);
            if (!failed && c.filter == cgltf_meshopt_compression_filter_exponential) meshopt_decodeFilterExp(bytes.data(), count, stride);
        } else if (c.mode == cgltf_meshopt_compression_mode_triangles) {
            failed = meshopt_decodeIndexBuffer(bytes.data(), count, stride, packed, size);
        } else {
            failed = meshopt_decodeIndexSequence(bytes.data(), count, stride, packed, size);
        }
        // packed may point into this buffer, so it is released only after decoding.
        std::vector<uint8_t>().swap(scratch_[3]);
        if (failed) return Fail(name + "'s compressed data is damaged (the decoder says " + std::to_string(failed) + ")");
        // A map does not move its entries, so pointers to this one stay good when more views are
        // added.
        out = &(decoded_[view] = std::move(bytes));
        return true;
    }

    Assimp::IOStream& input_;
    Assimp::IOSystem& files_;
    bool normals_;
    TImported& out_;
    std::string& error_;
    // May be null; BufferBytes tests it before each report.
    TProgress* progress_;
    std::string folder_;  // the input's, as buffer URIs are joined to it
    cgltf_data* data_ = nullptr;
    // All in bytes. binBase_ and binSize_ mean something only with hasBin_ set; read_ serves the
    // progress report alone.
    uint64_t fileSize_ = 0, binBase_ = 0, binSize_ = 0, read_ = 0;
    bool hasBin_ = false;
    std::vector<TInstance> instances_;
    std::vector<uint64_t> rank_;  // of each material, as the library numbers them
    uint64_t defaultRank_ = 0;
    std::vector<TSource> sources_;
    // Kept until the reader ends, so the memory for decoded views adds up over the model.
    std::map<const cgltf_buffer_view*, std::vector<uint8_t>> decoded_;
    std::vector<uint8_t> scratch_[4];  // an accessor's elements, sparse indices and values, packed bytes
};

}  // namespace

// VersionOne must be the whole text, while DracoWords may stand anywhere in it, as the name of a
// primitive comes before them.
bool LibraryMayRead(const std::string& error) {
    return error == VersionOne || error.find(DracoWords) != std::string::npos;
}

// input must stand at its start, as the first read does not seek. On false, error holds the reason
// and out may be partly filled.
bool ReadGltf(Assimp::IOStream& input, Assimp::IOSystem& files, const std::string& name, bool normals,
              TImported& out, std::string& error, TProgress* progress) {
    TReader reader(input, files, name, normals, out, error, progress);
    return reader.Read();
}

}  // namespace convert
