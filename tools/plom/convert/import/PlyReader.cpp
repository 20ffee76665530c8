/*
 * Reads a header that describes the data, then walks the elements in the order it lists them.
 * ReadElement first gives each property a slot, then reads item by item, text or binary, storing
 * vertices and turning index lists into triangles through AddFace or AddStrip; properties without
 * a slot are still read past, since the next value begins where they end. Faces may come before
 * the vertices, so the highest index is kept and Read checks it at the end. An input that ends
 * early is no failure: reading stops, whole items are kept and a notice is added. The result is
 * one part.
 */
#include "tools/plom/convert/import/PlyReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "tools/plom/check/QuotedText.h"
#include "tools/plom/convert/import/ReaderPlace.h"
#include "tools/plom/convert/import/TextNumbers.h"

namespace convert {
namespace {

enum class TType { Int8, Uint8, Int16, Uint16, Int32, Uint32, Float32, Float64 };

// Takes both the older C-like names and the sized ones. t is left alone when the name is unknown.
bool TypeOf(std::string_view name, TType& t) {
    static const struct {
        const char* Name;
        TType Type;
    } names[] = {{"char", TType::Int8},      {"int8", TType::Int8},       {"uchar", TType::Uint8},
                 {"uint8", TType::Uint8},    {"short", TType::Int16},     {"int16", TType::Int16},
                 {"ushort", TType::Uint16},  {"uint16", TType::Uint16},   {"int", TType::Int32},
                 {"int32", TType::Int32},    {"uint", TType::Uint32},     {"uint32", TType::Uint32},
                 {"float", TType::Float32},  {"float32", TType::Float32}, {"double", TType::Float64},
                 {"float64", TType::Float64}};
    for (const auto& n : names)
        if (name == n.Name) {
            t = n.Type;
            return true;
        }
    return false;
}

size_t SizeOf(TType t) {
    switch (t) {
        case TType::Int8: case TType::Uint8: return 1;
        case TType::Int16: case TType::Uint16: return 2;
        case TType::Float64: return 8;
        default: return 4;
    }
}

struct TProperty {
    std::string Name;
    // The type of the value or, for a list, of its items; CountType matters for lists only.
    TType Type = TType::Float32;
    bool List = false;
    TType CountType = TType::Uint8;
};

struct TElement {
    std::string Name;
    uint64_t Count = 0;
    // In header order, which is the order of the values in each item.
    std::vector<TProperty> Properties;
};

enum class TFormat { Ascii, Little, Big };

// A binary value of type t at p, in the file's byte order.
template <class T>
T Load(const char* p, bool swap) {
    unsigned char b[sizeof(T)];
    // Copied rather than cast, because a value may begin at any byte and need not be aligned for
    // T.
    std::memcpy(b, p, sizeof(T));
    // swap is set for big-endian files only, so a little-endian machine is taken for granted.
    if (swap) std::reverse(b, b + sizeof(T));
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
}

// A binary value as a float (a float kept bit for bit; a double rounded once).
float LoadFloat(const char* p, TType t, bool swap) {
    switch (t) {
        case TType::Int8: return float(Load<int8_t>(p, swap));
        case TType::Uint8: return float(Load<uint8_t>(p, swap));
        case TType::Int16: return float(Load<int16_t>(p, swap));
        case TType::Uint16: return float(Load<uint16_t>(p, swap));
        case TType::Int32: return float(Load<int32_t>(p, swap));
        case TType::Uint32: return float(Load<uint32_t>(p, swap));
        case TType::Float32: return Load<float>(p, swap);
        case TType::Float64: return float(Load<double>(p, swap));
    }
    return 0;
}

// A binary value as an integer; false for a real that is not one.
bool LoadInteger(const char* p, TType t, bool swap, int64_t& v) {
    switch (t) {
        case TType::Int8: v = Load<int8_t>(p, swap); return true;
        case TType::Uint8: v = Load<uint8_t>(p, swap); return true;
        case TType::Int16: v = Load<int16_t>(p, swap); return true;
        case TType::Uint16: v = Load<uint16_t>(p, swap); return true;
        case TType::Int32: v = Load<int32_t>(p, swap); return true;
        case TType::Uint32: v = Load<uint32_t>(p, swap); return true;
        case TType::Float32: case TType::Float64: {
            const double d = t == TType::Float32 ? double(Load<float>(p, swap)) : Load<double>(p, swap);
            // Written as a negated range so that NaN fails it too. The range must hold before the
            // cast, which is undefined for a double that int64_t cannot hold. 3.0 passes as 3; 2.5
            // is refused.
            if (!(d >= -9e18 && d <= 9e18) || d != double(int64_t(d))) return false;
            v = int64_t(d);
            return true;
        }
    }
    return false;
}

class TPlyReader {
public:
    TPlyReader(TBlockInput& in, bool normals) : in_(in), normals_(normals) {}
    bool Read(TImported& out, std::string& error);

private:
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }
    // at: where on line the failure stands, if known.
    bool FailAtLine(const std::string& why, std::string_view line = {}, const char* at = nullptr) {
        return Fail(PlacedReason(in_.Line(), at ? TokenColumn(line.data(), line.size(), at) : 0, why));
    }
    bool ReadHeader();
    bool ReadElement(const TElement& e, TImported& out);
    bool CheckCorners(const char* what, uint64_t item, bool restarts);
    bool AddFace(TImported& out);
    bool AddStrip(TImported& out);
    bool AddTriangle(TImported& out, uint32_t a, uint32_t b, uint32_t c);

    TBlockInput& in_;
    bool normals_;
    std::string error_;
    TFormat format_ = TFormat::Ascii;
    std::vector<TElement> elements_;
    // Where each property goes: a coordinate (0..2), a normal (3..5), the
    // face's list (6), a strip's list (7), or nowhere (-1).
    std::vector<int> slot_;
    // The index list of the item being read, as 64-bit values so that -1 and indices out of range
    // survive until CheckCorners.
    std::vector<int64_t> corners_;
    std::string FaceNamesNoVertex(const char* what, uint64_t item, int64_t vertex) const {
        return std::string("mesh 1, ") + what + " " + std::to_string(item) + " names vertex " +
               std::to_string(vertex) + ", but the mesh has " + std::to_string(vertices_) +
               " vertices (counted from 0)";
    }
    // An element cut short by the file's end: what came before it is kept.
    bool CutShort(const TElement& e, uint64_t item, bool isVertex) {
        // Besides its use as the notice, a text here is what stops the loop over the elements in
        // Read.
        cutShort_ = "the file ends in " + e.Name + " " + std::to_string(item + 1) + " of " + std::to_string(e.Count) +
                    "; what came before it is converted";
        // item counts the whole vertices before the cut: a file that ends in the sixth vertex has
        // item 5 and keeps 5.
        if (isVertex) vertices_ = item;
        return true;
    }

    // highest_ is one more than the largest index named, 0 for none, and highestItem_ the first
    // face or strip to name it. face_ and strip_ count the items read so far and number them from
    // 1 in failures.
    uint64_t vertices_ = 0, highest_ = 0, highestItem_ = 0, face_ = 0, strip_ = 0;
    const char* highestIn_ = "face";
    std::string cutShort_;
    bool vertexElementRead_ = false;
};

constexpr int FaceList = 6;
constexpr int StripList = 7;
// Where a strip ends and the next begins, inside one list.
constexpr int64_t StripRestart = -1;

bool TPlyReader::ReadHeader() {
    std::string_view line;
    if (!in_.NextLine(line) || line != "ply") return Fail("not a PLY file: it does not begin with \"ply\"");
    bool formatGiven = false;
    while (true) {
        if (!in_.NextLine(line)) return Fail("the header has no end_header line");
        const char* p = line.data();
        const char* end = p + line.size();
        // The longest line wanted, a list property, has five words. The sixth slot lets a line
        // with one too many show in n and be refused.
        std::string_view words[6];
        size_t n = 0;
        for (p = SkipBlanks(p, end); p < end && n < 6; p = SkipBlanks(p, end)) {
            const char* e = TokenEnd(p, end);
            words[n++] = std::string_view(p, size_t(e - p));
            p = e;
        }
        if (n == 0 || words[0] == "comment" || words[0] == "obj_info") continue;
        if (words[0] == "end_header") break;
        if (words[0] == "format") {
            if (n < 3 || words[2] != "1.0") return FailAtLine("a format line \"format KIND 1.0\"");
            if (words[1] == "ascii") format_ = TFormat::Ascii;
            else if (words[1] == "binary_little_endian") format_ = TFormat::Little;
            else if (words[1] == "binary_big_endian") format_ = TFormat::Big;
            else return FailAtLine("the format ascii, binary_little_endian or binary_big_endian, found " +
                                   plomtool::Quote(words[1]));
            formatGiven = true;
        } else if (words[0] == "element") {
            int64_t count = -1;
            // With fewer than three words words[2] is an empty view without data, so c then starts
            // at words[0]; the n != 3 test comes first and keeps it from being read.
            const char* c = words[n > 2 ? 2 : 0].data();
            // The number must fill its word: "12x" stops short of the word's end and is refused.
            if (n != 3 || !ReadInteger(c, words[2].data() + words[2].size(), count) ||
                c != words[2].data() + words[2].size() || count < 0)
                return FailAtLine("an element line \"element NAME COUNT\"");
            elements_.push_back({std::string(words[1]), uint64_t(count), {}});
        } else if (words[0] == "property") {
            if (elements_.empty()) return FailAtLine("a property before any element");
            TProperty prop;
            bool ok;
            if (n >= 2 && words[1] == "list") {
                prop.List = true;
                ok = n == 5 && TypeOf(words[2], prop.CountType) && TypeOf(words[3], prop.Type);
                if (ok) prop.Name = std::string(words[4]);
                // A list length of a real type is refused here, which lets ReadElement load
                // lengths without checking for failure.
                ok = ok && prop.CountType != TType::Float32 && prop.CountType != TType::Float64;
            } else {
                ok = n == 3 && TypeOf(words[1], prop.Type);
                if (ok) prop.Name = std::string(words[2]);
            }
            if (!ok) return FailAtLine("a property line \"property TYPE NAME\" or \"property list TYPE TYPE NAME\"");
            // A property belongs to the element line last read.
            elements_.back().Properties.push_back(prop);
        }
        // Any other line (some writers put a bare remark there) says nothing of the data.
    }
    if (!formatGiven) return Fail("the header has no format line");
    // In a binary file such an element would take no bytes, and its loop would run as often as the
    // header claims.
    for (const TElement& e : elements_)
        if (e.Properties.empty() && e.Count) return Fail("element " + e.Name + " has items but no properties");
    return true;
}

// restarts: -1 is a strip's restart, not an index.
bool TPlyReader::CheckCorners(const char* what, uint64_t item, bool restarts) {
    // Has to pass before AddFace or AddStrip narrows the corners to 32 bits. Once the vertex
    // element has been read an index is held to its count at once; before that only to the 32-bit
    // range.
    for (const int64_t v : corners_) {
        if (restarts && v == StripRestart) continue;
        // The vertices may come after the faces: then only at the end is it known.
        if (v < 0 || v >= int64_t(std::numeric_limits<uint32_t>::max()) ||
            (vertexElementRead_ && uint64_t(v) >= vertices_))
            return Fail(FaceNamesNoVertex(what, item, v));
        if (uint64_t(v) + 1 > highest_) {
            highest_ = uint64_t(v) + 1;
            highestItem_ = item;
            highestIn_ = what;
        }
    }
    return true;
}

bool TPlyReader::AddTriangle(TImported& out, uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t t[3] = {a, b, c};
    out.Triangles.insert(out.Triangles.end(), t, t + 3);
    // Tested after each triangle, as lists of any length make the total unknown beforehand. Three
    // times the largest count allowed still fits in 32 bits.
    if (out.Triangles.size() / 3 > std::numeric_limits<uint32_t>::max() / 3)
        return Fail("more triangles than a PLOM count holds");
    return true;
}

// Fans the list from its first corner: the list 4 5 6 7 gives (4,5,6) and (4,6,7). One corner
// counts as a dropped point, two as a dropped line, and an empty list adds nothing.
bool TPlyReader::AddFace(TImported& out) {
    if (!CheckCorners("face", ++face_, false)) return false;
    const size_t n = corners_.size();
    if (n == 1) ++out.DroppedPoints;
    if (n == 2) ++out.DroppedLines;
    for (size_t k = 1; k + 1 < n; ++k)
        if (!AddTriangle(out, uint32_t(corners_[0]), uint32_t(corners_[k]), uint32_t(corners_[k + 1]))) return false;
    return true;
}

// Each three indices in a row make a triangle, every other one turned back
// so that all face one way; -1 starts a new strip. A triangle that names a
// vertex twice (how strips are joined) covers nothing and is left out.
bool TPlyReader::AddStrip(TImported& out) {
    if (!CheckCorners("tristrips", ++strip_, true)) return false;
    size_t first = 0;  // where the current strip began
    for (size_t k = 0; k < corners_.size(); ++k) {
        if (corners_[k] == StripRestart) {
            first = k + 1;
            continue;
        }
        // A triangle needs two corners before it in the same strip, so none reaches across a
        // restart.
        if (k < first + 2) continue;
        const uint32_t a = uint32_t(corners_[k - 2]), b = uint32_t(corners_[k - 1]), c = uint32_t(corners_[k]);
        // Left out, but k still moves on, so the triangles after it keep their turn.
        if (a == b || b == c || a == c) {
            ++out.DegenerateStripTriangles;
            continue;
        }
        // Counted from the strip's own start, so each strip begins unturned. The strip 4 5 6 7
        // gives (4,5,6), then at k = 3 a = 5, b = 6, c = 7 and the turned (6,5,7).
        const bool odd = (k - first) % 2 == 1;
        if (!(odd ? AddTriangle(out, b, a, c) : AddTriangle(out, a, b, c))) return false;
    }
    return true;
}

bool TPlyReader::ReadElement(const TElement& e, TImported& out) {
    // Only the first element of this name gives vertices; a second one gets no slots and is read
    // past.
    const bool isVertex = e.Name == "vertex" && !vertexElementRead_;
    const bool isFace = e.Name == "face";
    const bool isStrips = e.Name == "tristrips";
    slot_.assign(e.Properties.size(), -1);
    bool listTaken = false;
    // One bit per slot: 1, 2, 4 for x, y, z and 8, 16, 32 for nx, ny, nz. A property that repeats
    // a name finds its bit set and is read past, so the first one counts.
    int found = 0;
    for (size_t i = 0; i < e.Properties.size(); ++i) {
        const TProperty& p = e.Properties[i];
        if (isVertex && !p.List) {
            static const char* const names[6] = {"x", "y", "z", "nx", "ny", "nz"};
            for (int k = 0; k < 6; ++k)
                if (p.Name == names[k] && !(found & (1 << k))) {
                    slot_[i] = k;
                    found |= 1 << k;
                }
        }
        // One list per item at most: the first with either name. An element without one is read
        // through and adds no triangles.
        if ((isFace || isStrips) && p.List && !listTaken && (p.Name == "vertex_indices" || p.Name == "vertex_index")) {
            slot_[i] = isFace ? FaceList : StripList;
            listTaken = true;
        }
    }
    if (isVertex) {
        // 7 is 1 + 2 + 4: all three coordinates are there.
        if ((found & 7) != 7) return Fail("the vertex element has no x, y and z");
        vertexElementRead_ = true;
        // The header's claim for now; CutShort lowers it when the file ends sooner.
        vertices_ = e.Count;
        if (vertices_ > std::numeric_limits<uint32_t>::max())
            return Fail(std::to_string(vertices_) + " vertices: more than a PLOM count holds");
    }
    const bool normals = isVertex && normals_ && (found & 56) == 56;
    // With one of nx, ny and nz absent (56 is 8 + 16 + 32), or normals not wanted, the others lose
    // their slots and are read past.
    if (!normals) for (int& s : slot_) if (s >= 3 && s <= 5) s = -1;
    // Sized by what the file can hold, not by what its header claims.
    const uint64_t room = in_.FileSize() / (format_ == TFormat::Ascii ? 6 : 12);
    if (isVertex) out.Positions.reserve(size_t(std::min(e.Count, room)) * 3);
    if (normals) out.Normals.reserve(size_t(std::min(e.Count, room)) * 3);
    if (isFace || isStrips) out.Triangles.reserve(size_t(std::min(e.Count, room)) * 3);

    // Not reset between items: a slot in use is written by every vertex before the values are
    // stored.
    float xyz[6] = {0, 0, 0, 0, 0, 0};
    const bool swap = format_ == TFormat::Big;
    std::string_view line;
    for (uint64_t item = 0; item < e.Count; ++item) {
        corners_.clear();
        if (format_ == TFormat::Ascii) {
            // Blank lines between items are passed over. An item is otherwise one line: its values
            // cannot run on into the next, and text after the last one is ignored.
            do {
                if (!in_.NextLine(line)) return CutShort(e, item, isVertex);
            } while (SkipBlanks(line.data(), line.data() + line.size()) == line.data() + line.size());
            const char* p = line.data();
            const char* end = p + line.size();
            for (size_t i = 0; i < e.Properties.size(); ++i) {
                const TProperty& prop = e.Properties[i];
                const int s = slot_[i];
                const char* at = p;
                if (!prop.List) {
                    float ignored;
                    // A value without a slot must still be a number, because reading it is what
                    // moves p to the next property.
                    if (!ReadReal(p, end, s >= 0 ? xyz[s] : ignored))
                        return FailAtLine("a number for " + prop.Name + " of " + e.Name + " " +
                                          std::to_string(item + 1) + ", " + Found(TokenAt(at, end)), line, at);
                    continue;
                }
                int64_t count = 0;
                // The number must end at a blank or the line's end, so "3.5" is no length.
                if (!ReadInteger(p, end, count) || count < 0 || (p < end && !IsBlank(*p)))
                    return FailAtLine("a list length for " + prop.Name + " of " + e.Name + " " +
                                      std::to_string(item + 1) + ", " + Found(TokenAt(at, end)), line, at);
                // Nothing is sized by count, so a length far too large simply fails at the first
                // item the line does not have.
                for (int64_t k = 0; k < count; ++k) {
                    at = p;
                    int64_t v = 0;
                    float ignored;
                    // Kept lists hold indices and must be whole numbers; the items of other lists
                    // may be any numbers.
                    const bool ok = s == FaceList || s == StripList
                                        ? ReadInteger(p, end, v) && (p == end || IsBlank(*p))
                                        : ReadReal(p, end, ignored);
                    if (!ok)
                        return FailAtLine("item " + std::to_string(k + 1) + " of " + prop.Name + " of " + e.Name +
                                          " " + std::to_string(item + 1) + ", " + Found(TokenAt(at, end)), line, at);
                    if (s == FaceList || s == StripList) corners_.push_back(v);
                }
            }
        } else {
            const auto cut = [&] { return CutShort(e, item, isVertex); };
            for (size_t i = 0; i < e.Properties.size(); ++i) {
                const TProperty& prop = e.Properties[i];
                const int s = slot_[i];
                const char* p;
                if (!prop.List) {
                    // Each pointer from Take is used up before the next call. No bytes means the
                    // file has ended, and the item begun is dropped.
                    if (!(p = in_.Take(SizeOf(prop.Type)))) return cut();
                    if (s >= 0) xyz[s] = LoadFloat(p, prop.Type, swap);
                    continue;
                }
                int64_t count = 0;
                if (!(p = in_.Take(SizeOf(prop.CountType)))) return cut();
                LoadInteger(p, prop.CountType, swap, count);
                // The length's type may be signed, so a negative length can really occur.
                if (count < 0)
                    return Fail(e.Name + " " + std::to_string(item + 1) + " has a list of " + std::to_string(count) +
                                " items");
                const size_t size = SizeOf(prop.Type);
                if (s != FaceList && s != StripList) {
                    // Stays far from overflow: a length has at most 32 bits and an item at most 8
                    // bytes.
                    if (!in_.Skip(uint64_t(count) * size)) return cut();
                    continue;
                }
                // A list longer than the whole file cannot be there, so it counts as a cut and
                // Take is never asked for that much.
                if (uint64_t(count) * size > in_.FileSize() || !(p = in_.Take(size_t(count) * size))) return cut();
                for (int64_t k = 0; k < count; ++k) {
                    int64_t v = 0;
                    if (!LoadInteger(p + size_t(k) * size, prop.Type, swap, v))
                        return Fail(e.Name + " " + std::to_string(item + 1) + " has an index that is not a whole number");
                    corners_.push_back(v);
                }
            }
        }
        // Reached only with the whole item read, so Positions and Normals grow together and hold
        // no partial vertex.
        if (isVertex) {
            out.Positions.insert(out.Positions.end(), xyz, xyz + 3);
            if (normals) out.Normals.insert(out.Normals.end(), xyz + 3, xyz + 6);
        }
        if (listTaken && !(isFace ? AddFace(out) : AddStrip(out))) return false;
    }
    return true;
}

bool TPlyReader::Read(TImported& out, std::string& error) {
    bool ok = ReadHeader();
    // Stops at the first failure or cut: after a cut there is nothing left for later elements to
    // read.
    for (size_t i = 0; ok && cutShort_.empty() && i < elements_.size(); ++i) ok = ReadElement(elements_[i], out);
    if (ok && !vertexElementRead_) ok = Fail("the file has no vertex element");
    // Catches faces that came before the vertices, and those naming a vertex the cut took away.
    // With 8 vertices and highest_ 9, the failure names vertex 8.
    if (ok && highest_ > vertices_) ok = Fail(FaceNamesNoVertex(highestIn_, highestItem_, int64_t(highest_ - 1)));
    if (ok && out.Positions.size() > vertices_ * 3) out.Positions.resize(vertices_ * 3);
    if (ok && out.Normals.size() > vertices_ * 3) out.Normals.resize(vertices_ * 3);
    // Told as a warning beside the result, since the import itself succeeds.
    if (ok && !cutShort_.empty()) out.ImporterWords.Add(cutShort_);
    if (ok) {
        TMeshPart part;
        part.VertexCount = uint32_t(vertices_);
        part.TriangleCount = uint32_t(out.Triangles.size() / 3);
        part.HasColour = true;
        part.Colour[0] = part.Colour[1] = part.Colour[2] = 1.0f;
        out.Parts.push_back(part);
        out.VerticesRead = vertices_;
        // The range was checked above, so every index has its place in used. Vertices no triangle
        // names are counted but stay in the mesh: 5 vertices and the one triangle (0,1,2) give 2.
        std::vector<bool> used(vertices_);
        for (uint32_t v : out.Triangles) used[v] = true;
        for (uint64_t v = 0; v < vertices_; ++v) out.UnreferencedVertices += used[v] ? 0 : 1;
    }
    if (!ok) error = error_;
    return ok;
}

}  // namespace

bool ReadPly(TBlockInput& in, bool normals, TImported& out, std::string& error) {
    TPlyReader reader(in, normals);
    return reader.Read(out, error);
}

}  // namespace convert
