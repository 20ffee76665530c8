/*
 * Reads the text line by line into growing arrays and builds the mesh only at the end. Read hands
 * each line by its first word to a method: positions and normals are stored as they come, faces
 * are cut into triangles of file-wide indices under the current material, and materials are found
 * by name or made. As a face may name what is defined later, the highest indices named are kept
 * and compared with the counts once the input is over. Only then may Finish run, since it looks
 * indices up without a range check; it renumbers each material's corners into a part with its own
 * vertices.
 */
#include "tools/plom/convert/import/ObjReader.h"

#include <assimp/IOStream.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tools/plom/convert/import/ReaderPlace.h"
#include "tools/plom/system/NameSeparator.h"
#include "tools/plom/convert/import/TextNumbers.h"

namespace convert {
namespace {

// Stands for a corner without a normal. Resolve refuses an index this high, so a real one is never
// mistaken for it.
constexpr uint32_t NoIndex = std::numeric_limits<uint32_t>::max();

struct TMaterial {
    std::string Name;
    float Colour[3] = {0.6f, 0.6f, 0.6f};  // what a material that gives no Kd is drawn in
    std::vector<uint32_t> Corners;         // three 0-based vertex indices per triangle
    // Filled only when normals are wanted, and then always in step with Corners: Finish reads both
    // at the same position.
    std::vector<uint32_t> NormalCorners;   // the same corners' normal indices, or NoIndex
    bool MissingNormal = false;
};

// Matches a whole word only, so "v" does not take a "vn" line and the order of the tests in Read
// does not matter for the result. p moves past the word on a match and stays put otherwise, ready
// for the next test.
bool Keyword(const char*& p, const char* end, std::string_view word) {
    const size_t n = word.size();
    if (size_t(end - p) < n || std::string_view(p, n) != word || (p + n < end && !IsBlank(p[n]))) return false;
    p += n;
    return true;
}

// Blanks are cut at both ends but kept inside, so a material name of several words stays whole.
std::string_view Rest(const char* p, const char* end) {
    p = SkipBlanks(p, end);
    while (end > p && IsBlank(end[-1])) --end;
    return std::string_view(p, size_t(end - p));
}

// Keeps references to the input, the I/O system and the file name, so all three must outlive it.
// One object reads one file.
class TObjReader {
public:
    TObjReader(TBlockInput& in, Assimp::IOSystem& io, const std::string& fileName, bool normals)
        : in_(in), io_(io), fileName_(fileName), normals_(normals) {
        // Material 0 takes the faces that come before any usemtl. It is in byName_ as well, so a
        // library or a usemtl that gives this name reaches the same entry.
        materials_.emplace_back();
        materials_[0].Name = "DefaultMaterial";
        byName_[materials_[0].Name] = 0;
    }

    bool Read(TImported& out, std::string& error);

private:
    // at: where on the line the failure stands, if known.
    bool Fail(const std::string& why, const char* at = nullptr) {
        error_ = PlacedReason(line_, at ? TokenColumn(lineStart_, lineLength_, at) : 0, why);
        return false;
    }
    bool NextLine(std::string_view& line);
    bool ReadTriple(const char* p, const char* end, std::vector<float>& to, const char* what);
    bool ReadFace(const char* p, const char* end);
    bool ReadCorners(const char* p, const char* end, uint64_t& count);  // for l and p
    bool ReadCorner(const char*& p, const char* end, uint32_t& v, uint32_t& vn);
    bool Resolve(int64_t index, uint64_t count, const char* what, const char* at, uint32_t& to);
    void UseMaterial(std::string_view name);
    void ReadLibrary(std::string_view name);
    bool Finish(TImported& out);

    TBlockInput& in_;
    uint64_t line_ = 0;  // where the line being read begins
    // Its bytes as the file has them on that line (of a joined line, the
    // first line's), for the column of a failure.
    const char* lineStart_ = nullptr;
    size_t lineLength_ = 0;
    std::string joined_;  // a line carried on by backslashes, joined
    Assimp::IOSystem& io_;
    const std::string& fileName_;
    bool normals_;
    std::string error_;
    // Three floats per vertex or normal, in file order; size() / 3 is the number defined so far.
    std::vector<float> positions_, normalsRead_;
    std::vector<TMaterial> materials_;
    // Name to position in materials_. Positions stay right when the vector grows, where pointers
    // would not.
    std::unordered_map<std::string, size_t> byName_;
    std::unordered_set<std::string> librariesRead_;
    size_t current_ = 0;
    // 1 + the highest vertex and normal index a face names, and where the
    // first face naming it stands: the place a failure at the end is told at.
    uint64_t highest_ = 0, highestNormal_ = 0;
    struct TPlace {
        uint64_t Line = 0, Column = 0;
    } highestAt_, highestNormalAt_;
    // The corners of the face being read, cleared by each ReadFace; as members they keep their
    // memory from face to face.
    std::vector<uint32_t> fan_, fanNormals_;
    uint64_t points_ = 0, lines_ = 0;
};

// A backslash at a line's end carries it on into the next line, the
// backslash read as a blank. Not a comment's: a path ending in one
// ("# from C:\models\") must not swallow the line after it.
bool Continues(std::string_view line) {
    // Reading through SkipBlanks needs no end test: the backslash at the end is not blank, so the
    // skip stops inside the line.
    return !line.empty() && line.back() == '\\' && *SkipBlanks(line.data(), line.data() + line.size()) != '#';
}

bool TObjReader::NextLine(std::string_view& line) {
    if (!in_.NextLine(line)) return false;
    // Taken before any joining, so a failure in a carried-on line is told at the line where it
    // begins.
    line_ = in_.Line();
    lineStart_ = line.data();
    lineLength_ = line.size();
    if (!Continues(line)) return true;
    // "f 1 2 \" followed by "3 4" becomes "f 1 2  3 4". Where the file ends after a backslash,
    // what was joined so far is still handed on as a line.
    joined_.assign(line.data(), line.size() - 1);
    std::string_view next;
    while (in_.NextLine(next)) {
        joined_ += ' ';
        // The next line's view ends at the next call: its bytes are copied.
        const bool more = !next.empty() && next.back() == '\\';
        joined_.append(next.data(), next.size() - (more ? 1 : 0));
        if (!more) break;
    }
    line = joined_;
    lineStart_ = joined_.data();
    --lineLength_;  // the first line's bytes, up to its backslash
    return true;
}

// Appends one triple to to, and only when all three numbers were read and are finite. Whatever
// follows the third number on the line is left unread. The item's number in a failure comes from
// the triples already stored, plus one.
bool TObjReader::ReadTriple(const char* p, const char* end, std::vector<float>& to, const char* what) {
    float xyz[3];
    static const char* const axes[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k)
        if (!ReadReal(p, end, xyz[k]))
            return Fail(std::string("a number for coordinate ") + axes[k] + " of " + what + " " +
                        std::to_string(to.size() / 3 + 1) + ", " + Found(TokenAt(p, end)), p);
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
        char text[96];
        std::snprintf(text, sizeof text, "%g %g %g", double(xyz[0]), double(xyz[1]), double(xyz[2]));
        return Fail(std::string(what) + " " + std::to_string(to.size() / 3 + 1) + " is (" + text +
                    "), not finite numbers; PLOM holds finite numbers only");
    }
    to.insert(to.end(), xyz, xyz + 3);
    return true;
}

// Turns an index of the file into a 0-based one. With 8 vertices defined, 1 gives 0, -1 gives 7
// and -8 gives 0, while -9 gives -1 and fails, as does 0. A positive index past count is let
// through here; Read compares the highest of them with the final count.
bool TObjReader::Resolve(int64_t index, uint64_t count, const char* what, const char* at, uint32_t& to) {
    // Negative: back from the latest; positive: from 1, perhaps ahead.
    const int64_t i = index < 0 ? int64_t(count) + index : index - 1;
    if (index == 0 || i < 0 || i >= int64_t(NoIndex))
        return Fail(std::string("a face names ") + what + " " + std::to_string(index) + ", but " +
                    std::to_string(count) + " are defined before it", at);
    to = uint32_t(i);
    return true;
}

// Reads one corner of the form v, v/vt, v//vn or v/vt/vn: "7//3" gives v 6 and vn 2. The normal
// index is resolved even when normals are not wanted, so a bad one fails the file in either case.
// at stays at the corner's start, so every failure points to the whole corner.
bool TObjReader::ReadCorner(const char*& p, const char* end, uint32_t& v, uint32_t& vn) {
    int64_t index = 0;
    const char* at = p;
    if (!ReadInteger(p, end, index))
        return Fail("a vertex index, " + Found(TokenAt(at, end)), at);
    if (!Resolve(index, positions_.size() / 3, "vertex", at, v)) return false;
    // Strictly greater, so the place kept is that of the first corner to name this index.
    if (uint64_t(v) + 1 > highest_) {
        highest_ = uint64_t(v) + 1;
        highestAt_ = {line_, TokenColumn(lineStart_, lineLength_, at)};
    }
    vn = NoIndex;
    if (p < end && *p == '/') {
        ++p;
        if (p < end && *p != '/' && !IsBlank(*p)) {  // the texture coordinate, not kept
            // Read only to get past it; its range is not checked.
            if (!ReadInteger(p, end, index)) return Fail("a texture index, " + Found(TokenAt(at, end)), at);
        }
        if (p < end && *p == '/') {
            ++p;
            if (!ReadInteger(p, end, index)) return Fail("a normal index, " + Found(TokenAt(at, end)), at);
            if (!Resolve(index, normalsRead_.size() / 3, "normal", at, vn)) return false;
            if (uint64_t(vn) + 1 > highestNormal_) {
                highestNormal_ = uint64_t(vn) + 1;
                highestNormalAt_ = {line_, TokenColumn(lineStart_, lineLength_, at)};
            }
        }
    }
    if (p < end && !IsBlank(*p)) return Fail("a face corner, " + Found(TokenAt(at, end)), at);
    return true;
}

// Cuts a polygon of n corners into n - 2 triangles: five corners give (0,1,2), (0,2,3) and
// (0,3,4). All corners are read before a triangle is added, so a line that fails adds none. One
// corner counts as a point, two as a line, and no corners as nothing.
bool TObjReader::ReadFace(const char* p, const char* end) {
    fan_.clear();
    fanNormals_.clear();
    while ((p = SkipBlanks(p, end)) < end) {
        uint32_t v, vn;
        if (!ReadCorner(p, end, v, vn)) return false;
        fan_.push_back(v);
        fanNormals_.push_back(vn);
    }
    const size_t n = fan_.size();
    if (n == 1) ++points_;
    if (n == 2) ++lines_;
    if (n < 3) return true;
    TMaterial& m = materials_[current_];
    for (size_t k = 1; k + 1 < n; ++k) {
        const uint32_t t[3] = {fan_[0], fan_[k], fan_[k + 1]};
        m.Corners.insert(m.Corners.end(), t, t + 3);
        if (normals_) {
            const uint32_t tn[3] = {fanNormals_[0], fanNormals_[k], fanNormals_[k + 1]};
            m.NormalCorners.insert(m.NormalCorners.end(), tn, tn + 3);
            // One corner without a normal marks the whole material, and through it Finish drops
            // the normals of every part.
            m.MissingNormal = m.MissingNormal || tn[0] == NoIndex || tn[1] == NoIndex || tn[2] == NoIndex;
        }
    }
    return true;
}

// The elements are dropped, but their indices go through ReadCorner like a face's and can fail the
// file in the same ways.
bool TObjReader::ReadCorners(const char* p, const char* end, uint64_t& count) {
    while ((p = SkipBlanks(p, end)) < end) {
        uint32_t v, vn;
        if (!ReadCorner(p, end, v, vn)) return false;
        ++count;
    }
    return true;
}

void TObjReader::UseMaterial(std::string_view name) {
    const auto found = byName_.find(std::string(name));
    if (found != byName_.end()) {
        current_ = found->second;
        return;
    }
    // A name no library defines gets a material of its own, drawn as the default.
    current_ = materials_.size();
    // When a library read later defines this name, ReadLibrary finds this entry and sets its
    // colour, so usemtl may come before mtllib.
    materials_.emplace_back();
    materials_.back().Name = std::string(name);
    byName_[materials_.back().Name] = current_;
}

void TObjReader::ReadLibrary(std::string_view name) {
    // Beside the OBJ; one that cannot be opened leaves its materials undefined.
    const size_t slash = plomsys::LastSeparator(fileName_);
    // Without a separator the folder is empty and the library's name is used as it stands.
    const std::string folder = slash == std::string::npos ? "" : fileName_.substr(0, slash + 1);
    // Each library once, however often it is named.
    if (!librariesRead_.insert(std::string(name)).second) return;
    std::unique_ptr<Assimp::IOStream> stream;
    const std::string path = folder + std::string(name);
    if (!name.empty() && io_.Exists(path.c_str())) stream.reset(io_.Open(path.c_str(), "rb"));
    if (!stream) return;
    TBlockInput lib(*stream, nullptr, size_t(64) << 10);  // libraries are small
    std::string_view line;
    TMaterial* m = nullptr;
    while (lib.NextLine(line)) {
        const char* p = SkipBlanks(line.data(), line.data() + line.size());
        const char* end = line.data() + line.size();
        if (Keyword(p, end, "newmtl")) {
            const std::string n(Rest(p, end));
            const auto found = byName_.find(n);
            if (found == byName_.end()) {
                byName_[n] = materials_.size();
                materials_.emplace_back();
                materials_.back().Name = n;
                // Good only until materials_ grows again. That happens only at the next new
                // newmtl, which sets m anew.
                m = &materials_.back();
            } else {
                // A name already known keeps its place and its faces; a Kd that follows replaces
                // its colour, so the last one read wins.
                m = &materials_[found->second];
            }
        } else if (m && Keyword(p, end, "Kd")) {
            float rgb[3];
            // All three numbers or none: a Kd that gives fewer leaves the colour as it was.
            if (ReadReal(p, end, rgb[0]) && ReadReal(p, end, rgb[1]) && ReadReal(p, end, rgb[2]))
                for (int k = 0; k < 3; ++k) m->Colour[k] = rgb[k];
        }
    }
}

bool TObjReader::Read(TImported& out, std::string& error) {
    std::string_view line;
    bool ok = true;
    while (ok && NextLine(line)) {
        const char* end = line.data() + line.size();
        const char* p = SkipBlanks(line.data(), end);
        if (p == end || *p == '#') continue;
        if (Keyword(p, end, "v")) ok = ReadTriple(p, end, positions_, "vertex");
        else if (Keyword(p, end, "f")) ok = ReadFace(p, end);
        else if (Keyword(p, end, "vn")) ok = ReadTriple(p, end, normalsRead_, "normal");
        else if (Keyword(p, end, "l")) {
            uint64_t n = 0;
            ok = ReadCorners(p, end, n);
            // A polyline of n corners is n - 1 lines: "l 1 2 3" counts as two, and a single corner
            // as none.
            lines_ += n > 1 ? n - 1 : 0;
        } else if (Keyword(p, end, "p")) ok = ReadCorners(p, end, points_);
        else if (Keyword(p, end, "usemtl")) UseMaterial(Rest(p, end));
        else if (Keyword(p, end, "mtllib")) ReadLibrary(Rest(p, end));
        // vt, vp, o, g, s and the rest name or shade faces: nothing PLOM keeps.
    }
    // highest_ is one more than the largest 0-based index, so it compares directly with a count: a
    // corner naming vertex 9 of a file with 8 gives 9 > 8 and fails. Finish relies on this check
    // and on the one for normals below.
    if (ok && highest_ > positions_.size() / 3) {
        error_ = PlacedReason(highestAt_.Line, highestAt_.Column,
                              "a face names vertex " + std::to_string(highest_) + ", but the file defines " +
                                  std::to_string(positions_.size() / 3));
        ok = false;
    }
    if (ok && highestNormal_ > normalsRead_.size() / 3) {
        error_ = PlacedReason(highestNormalAt_.Line, highestNormalAt_.Column,
                              "a face names normal " + std::to_string(highestNormal_) + ", but the file defines " +
                                  std::to_string(normalsRead_.size() / 3));
        ok = false;
    }
    if (ok) ok = Finish(out);
    if (!ok) error = error_;
    return ok;
}

// Works in two passes over the materials that have faces. The first settles the triangle count and
// whether normals can be kept at all; the second writes the parts. Vertex numbering starts at 0
// here, so out must come in without positions.
bool TObjReader::Finish(TImported& out) {
    out.DroppedPoints = points_;
    out.DroppedLines = lines_;
    bool all = true, any = false;
    uint64_t triangles = 0;
    for (const TMaterial& m : materials_) {
        if (m.Corners.empty()) continue;
        triangles += m.Corners.size() / 3;
        all = all && !m.MissingNormal;
        any = any || !m.MissingNormal;
    }
    // A third of the 32-bit range, so the number of corners fits in 32 bits as well.
    if (triangles > std::numeric_limits<uint32_t>::max() / 3) {
        error_ = std::to_string(triangles) + " triangles: more than a PLOM count holds";
        return false;
    }
    const bool normals = normals_ && all && triangles;
    // Told when at least one material had a normal at every corner and another did not.
    out.NormalsDropped = normals_ && any && !all;
    const uint64_t count = positions_.size() / 3;
    // For each file vertex, the part that last took it and its number there. stamp holds i + 1, so
    // 0 means no part yet and nothing needs clearing between materials. With normals, pairs does
    // this work and the two tables stay empty.
    std::vector<uint32_t> stamp(normals ? 0 : count, 0), local(normals ? 0 : count);
    std::unordered_map<uint64_t, uint32_t> pairs;
    if (!normals) out.Positions.reserve(positions_.size());
    uint64_t vertices = 0;
    for (size_t i = 0; i < materials_.size(); ++i) {
        TMaterial& m = materials_[i];
        if (m.Corners.empty()) continue;
        TMeshPart part;
        part.FirstVertex = uint32_t(vertices);
        part.FirstTriangle = uint32_t(out.Triangles.size() / 3);
        part.TriangleCount = uint32_t(m.Corners.size() / 3);
        part.HasColour = true;
        for (int k = 0; k < 3; ++k) part.Colour[k] = m.Colour[k];
        uint32_t next = 0;
        pairs.clear();
        for (size_t c = 0; c < m.Corners.size(); ++c) {
            const uint32_t v = m.Corners[c];
            uint32_t l;
            if (normals) {
                // Position index in the upper half, normal index in the lower, so two corners
                // share a vertex only when both agree.
                const uint64_t key = uint64_t(v) << 32 | m.NormalCorners[c];
                // Inserts next when the pair is new and otherwise finds the number it was given
                // before; at->second is right in both cases.
                const auto [at, added] = pairs.try_emplace(key, next);
                l = at->second;
                if (!added) {
                    m.Corners[c] = part.FirstVertex + l;
                    continue;
                }
                const float* n = &normalsRead_[size_t(m.NormalCorners[c]) * 3];
                out.Normals.insert(out.Normals.end(), n, n + 3);
            } else {
                if (stamp[v] == i + 1) {
                    m.Corners[c] = part.FirstVertex + local[v];
                    continue;
                }
                stamp[v] = uint32_t(i + 1);
                l = local[v] = next;
            }
            ++next;
            // Checked before the sums with FirstVertex below are stored, so none of them can wrap.
            if (vertices + next > std::numeric_limits<uint32_t>::max()) {
                error_ = "more vertices than a PLOM count holds";
                return false;
            }
            const float* xyz = &positions_[size_t(v) * 3];
            out.Positions.insert(out.Positions.end(), xyz, xyz + 3);
            // Corners are rewritten in place from file indices to mesh indices. In a part with
            // FirstVertex 4, the corners 9, 7, 9 become 4, 5, 4.
            m.Corners[c] = part.FirstVertex + l;
        }
        part.VertexCount = next;
        vertices += next;
        // The first part hands its array over without a copy. FirstTriangle was taken from the
        // size above, before this grows it.
        if (out.Triangles.empty()) out.Triangles.swap(m.Corners);
        else out.Triangles.insert(out.Triangles.end(), m.Corners.begin(), m.Corners.end());
        // Frees each material's memory as soon as it is written, so the corners are not all held
        // twice.
        std::vector<uint32_t>().swap(m.Corners);
        std::vector<uint32_t>().swap(m.NormalCorners);
        out.Parts.push_back(part);
    }
    // Counts the vertices written, not the v lines: a position used by two materials counts twice,
    // and one no triangle names not at all.
    out.VerticesRead = vertices;
    return true;
}

}  // namespace

bool ReadObj(TBlockInput& in, Assimp::IOSystem& io, const std::string& fileName, bool normals, TImported& out,
             std::string& error) {
    TObjReader reader(in, io, fileName, normals);
    return reader.Read(out, error);
}

}  // namespace convert
