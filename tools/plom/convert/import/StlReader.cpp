/*
 * Turns an STL file into one part, in two stages. The file's size against its facet count decides
 * between the binary and the ASCII reader, and either one fills the same list of loose triangle
 * corners. ReadStl then makes the mesh from that list: with facet normals kept, each corner
 * becomes a vertex, otherwise corners of equal position bits are joined and the normals were never
 * collected. Only the ASCII reader counts solids, points and lines, and only it accepts a file
 * that ends early.
 */
#include "tools/plom/convert/import/StlReader.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "tools/plom/convert/import/ReaderPlace.h"
#include "tools/plom/convert/import/TextNumbers.h"

namespace convert {
namespace {

// The head is 80 bytes that are not interpreted and a 4-byte facet count; a facet is 12 floats (48
// bytes) and 2 bytes that are skipped.
constexpr size_t BinaryHead = 84, BinaryFacet = 50;

// Matches a whole word, case included, and moves p past it only on a match, so a chain of calls
// can try one word after another from the same place.
bool Keyword(const char*& p, const char* end, std::string_view word) {
    const size_t n = word.size();
    if (size_t(end - p) < n || std::string_view(p, n) != word || (p + n < end && !IsBlank(p[n]))) return false;
    p += n;
    return true;
}

struct TFacets {
    std::vector<float> Corners;  // x, y, z of each corner, three corners a facet
    std::vector<float> Normals;  // x, y, z of each facet, when kept
    uint64_t Points = 0, Lines = 0;
    // Both stay 0 for a binary file, which ReadStl then reports as one mesh.
    uint64_t Solids = 0, EmptySolids = 0;  // of an ASCII file
};

// The caller has already matched count against the file's size, so the reserve cannot be blown up
// by a false count.
bool ReadBinary(TBlockInput& in, uint32_t count, bool normals, TFacets& f, std::string& error) {
    f.Corners.reserve(size_t(count) * 9);
    if (normals) f.Normals.reserve(size_t(count) * 3);
    for (uint32_t i = 0; i < count; ++i) {
        const char* p = in.Take(BinaryFacet);
        if (!p) {
            error = "the file ends in facet " + std::to_string(i + 1) + " of " + std::to_string(count);
            return false;
        }
        float v[12];
        std::memcpy(v, p, sizeof v);  // little-endian floats, as the format has them
        // The facet's normal comes first, in v[0] to v[2], then the nine corner coordinates.
        f.Corners.insert(f.Corners.end(), v + 3, v + 12);
        if (normals) f.Normals.insert(f.Normals.end(), v, v + 3);
    }
    return true;
}

// Goes by the first word of each line; lines that begin with none of the known words are skipped.
// A file that ends inside a facet still returns true, with the message in cut instead of error.
bool ReadAscii(TBlockInput& in, bool normals, TFacets& f, std::string& error, std::string& cut) {
    std::string_view line;
    float normal[3] = {0, 0, 0};
    std::vector<float> loop;  // the corners of the facet being read
    bool inFacet = false, solidOpen = false;
    uint64_t facetsInSolid = 0;
    // at: where on the line the failure stands, if known.
    const auto fail = [&](const std::string& why, const char* at = nullptr) {
        error = PlacedReason(in.Line(), at ? TokenColumn(line.data(), line.size(), at) : 0, why);
        return false;
    };
    while (in.NextLine(line)) {
        const char* end = line.data() + line.size();
        const char* p = SkipBlanks(line.data(), end);
        if (Keyword(p, end, "vertex")) {
            float xyz[3];
            for (float& c : xyz)
                if (!ReadReal(p, end, c)) return fail("a number for a vertex, " + Found(TokenAt(p, end)), p);
            if (!inFacet) return fail("a vertex outside a facet");
            loop.insert(loop.end(), xyz, xyz + 3);
        } else if (Keyword(p, end, "facet")) {
            if (inFacet) return fail("a facet inside a facet");
            inFacet = true;
            loop.clear();
            // A facet line without the word normal keeps 0 0 0 rather than the previous facet's
            // normal.
            normal[0] = normal[1] = normal[2] = 0;
            if (Keyword(p = SkipBlanks(p, end), end, "normal"))
                for (float& c : normal)
                    if (!ReadReal(p, end, c)) return fail("a number for a normal, " + Found(TokenAt(p, end)), p);
        } else if (Keyword(p, end, "solid")) {
            // A new solid also ends one that had no endsolid, so an empty one is counted here.
            if (solidOpen && facetsInSolid == 0) ++f.EmptySolids;
            ++f.Solids;
            solidOpen = true;
            facetsInSolid = 0;
        } else if (Keyword(p, end, "endsolid")) {
            if (solidOpen && facetsInSolid == 0) ++f.EmptySolids;
            solidOpen = false;
        } else if (Keyword(p, end, "endfacet")) {
            ++facetsInSolid;
            if (!inFacet) return fail("endfacet outside a facet");
            inFacet = false;
            const size_t n = loop.size() / 3;
            if (n == 1) ++f.Points;
            if (n == 2) ++f.Lines;
            // Corners 0 1 2 3 give triangles 0 1 2 and 0 2 3, each with the facet's normal; fewer
            // than three corners give none.
            for (size_t k = 1; k + 1 < n; ++k) {  // a polygon is fanned
                f.Corners.insert(f.Corners.end(), &loop[0], &loop[3]);
                f.Corners.insert(f.Corners.end(), &loop[k * 3], &loop[k * 3 + 6]);
                if (normals) f.Normals.insert(f.Normals.end(), normal, normal + 3);
            }
            // The division by 3 leaves room for three corner indices per triangle in 32 bits: at
            // most 1431655765 triangles.
            if (f.Corners.size() / 9 > std::numeric_limits<uint32_t>::max() / 3)
                return fail("more triangles than a PLOM count holds");
        }
        // outer loop and endloop frame a facet's corners.
    }
    if (solidOpen && facetsInSolid == 0 && !inFacet) ++f.EmptySolids;
    // Cut short: the facets before are kept.
    if (inFacet) cut = "the file ends inside facet " + std::to_string(f.Corners.size() / 9 + 1) +
                       "; the facets before it are converted";
    return true;
}

}  // namespace

bool ReadStl(TBlockInput& in, bool facetNormals, TImported& out, std::string& error) {
    TFacets f;
    // Binary when the size is what its count makes it: a binary header may
    // begin with "solid" too.
    const char* head = in.FileSize() >= BinaryHead ? in.Peek(BinaryHead) : nullptr;
    uint32_t count = 0;
    if (head) std::memcpy(&count, head + 80, sizeof count);
    // With 12 facets the size must be exactly 84 + 12 * 50 = 684 bytes. The sum is made in 64
    // bits, since a large count would wrap in 32.
    if (head && BinaryHead + uint64_t(count) * BinaryFacet == in.FileSize()) {
        in.Take(BinaryHead);
        if (!ReadBinary(in, count, facetNormals, f, error)) return false;
    } else {
        // The word must stand within the first 512 bytes, after any blanks and line ends.
        const size_t size = size_t(std::min<uint64_t>(in.FileSize(), 512));
        const char* start = in.Peek(size);
        const char* p = start ? start : "";
        const char* end = start ? start + size : p;
        while (p < end && (IsBlank(*p) || *p == '\r' || *p == '\n')) ++p;
        if (size_t(end - p) < 5 || std::memcmp(p, "solid", 5) != 0) {
            error = "not an STL file: it does not begin with \"solid\", and its size is not that of a binary "
                    "STL of " + std::to_string(count) + " facets";
            return false;
        }
        std::string cut;
        if (!ReadAscii(in, facetNormals, f, error, cut)) return false;
        if (!cut.empty()) out.ImporterWords.Add(cut);
    }
    // Each solid is a mesh, as the library has it; an empty one is counted.
    out.Meshes = std::max<uint64_t>(f.Solids, 1);
    out.EmptyMeshes = f.EmptySolids;
    out.DroppedPoints = f.Points;
    out.DroppedLines = f.Lines;
    const size_t corners = f.Corners.size() / 3;
    // Checked before the casts to uint32_t below, for corners are the indices when normals are
    // kept.
    if (corners > std::numeric_limits<uint32_t>::max()) {
        error = "more vertices than a PLOM count holds";
        return false;
    }
    TMeshPart part;
    part.TriangleCount = uint32_t(corners / 3);
    part.HasColour = true;
    part.Colour[0] = part.Colour[1] = part.Colour[2] = 0.6f;
    out.Triangles.resize(corners);
    if (facetNormals) {
        // Each corner its own vertex, with its facet's normal.
        for (size_t c = 0; c < corners; ++c) out.Triangles[c] = uint32_t(c);
        out.Normals.resize(corners * 3);
        // Corner 4 is of facet 4 / 3 = 1, whose normal starts at float 3.
        for (size_t c = 0; c < corners; ++c) std::memcpy(&out.Normals[c * 3], &f.Normals[c / 3 * 3], 3 * sizeof(float));
        out.Positions = std::move(f.Corners);
    } else {
        // The corners joined by their positions' bits, in the order first met.
        std::vector<unsigned int> remap(corners);
        // Corners A B C A C D give remap 0 1 2 0 2 3 and four unique vertices, so remap is already
        // the index list.
        const size_t unique = corners ? meshopt_generateVertexRemap(remap.data(), nullptr, corners, f.Corners.data(),
                                                                    corners, 3 * sizeof(float))
                                      : 0;
        out.Positions.resize(unique * 3);
        if (unique)
            meshopt_remapVertexBuffer(out.Positions.data(), f.Corners.data(), corners, 3 * sizeof(float), remap.data());
        std::copy(remap.begin(), remap.end(), out.Triangles.begin());
    }
    part.VertexCount = uint32_t(out.Positions.size() / 3);
    // Parts is appended to while the vectors above are replaced, so out should arrive fresh.
    out.Parts.push_back(part);
    out.VerticesRead = part.VertexCount;
    return true;
}

}  // namespace convert
