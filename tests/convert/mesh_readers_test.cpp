// Our OBJ, PLY and STL readers: the same mesh whatever the block size, each
// format's rules (indices, polygons, lines and points, materials, property
// types, byte orders), every failure named, every number the nearest float
// to its text, the library's mesh on its own test models, and an STL welded.
#include <assimp/MemoryIOWrapper.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/wait.h>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tests/convert/convert_fixture.h"
#include "tests/convert/memory_files.h"
#include "tests/support/Ulps.h"
#include "tools/plom/convert/import/BlockInput.h"
#include "tools/plom/convert/import/ObjReader.h"
#include "tools/plom/convert/import/PlyReader.h"
#include "tools/plom/convert/import/SceneImport.h"
#include "tools/plom/convert/import/StlReader.h"
#include "tools/plom/convert/plom/VertexWeld.h"

namespace convert_test {
namespace {

using convert::TImported;

// format: obj, ply or stl; the input is "in" beside the other files.
TRead Read(const std::string& format, const std::string& bytes, size_t block = convert::TBlockInput::DefaultBlock,
           bool normals = true, const std::map<std::string, std::string>& others = {}) {
    TMemoryFiles files;
    files.Files = others;
    // The input lies among the files under the name the OBJ reader is given, so `mtllib lib.mtl`
    // is looked for beside it, as "dir/lib.mtl".
    files.Files["dir/in"] = bytes;
    // The stream reads `bytes` in place and does not own them; both live until this function
    // returns.
    Assimp::MemoryIOStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // A small block makes the reader meet the end of its buffer in the middle of numbers and
    // lines; the tests below pass sizes down to 1.
    convert::TBlockInput in(stream, nullptr, block);
    TRead r;
    // Only an OBJ names other files, so only its reader is given them and its own name.
    if (format == "obj") r.Ok = convert::ReadObj(in, files, "dir/in", normals, r.Mesh, r.Error);
    else if (format == "ply") r.Ok = convert::ReadPly(in, normals, r.Mesh, r.Error);
    else r.Ok = convert::ReadStl(in, normals, r.Mesh, r.Error);
    return r;
}

// A PLY that a reader can get through only by the header's types: coordinates of three types, a
// property between them that nobody wants, a whole element to pass over, and a flag before each
// face's list. A wrong size anywhere shifts all that follows.
std::string BinaryPly(bool big) {
    std::string b = std::string("ply\nformat binary_") + (big ? "big" : "little") +
                    "_endian 1.0\ncomment two kinds of types\nelement vertex 4\nproperty double x\nproperty float y\n"
                    "property uchar skipped\nproperty short z\nelement edge 1\nproperty list uchar float extra\n"
                    "element face 2\nproperty uchar flags\nproperty list ushort uint vertex_indices\nend_header\n";
    // The argument's type decides how many bytes are written, hence the casts at the calls: each
    // must match the type its property has in the header.
    const auto put = [&](auto v) {
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        // The bytes are turned round for big endian only, which takes the machine running the test
        // to be little endian.
        if (big) std::reverse(raw, raw + sizeof v);
        b.append(raw, sizeof v);
    };
    const double xs[4] = {0.1, 1, 1, 0};
    const float ys[4] = {0, 0, 1.5f, 1};
    for (int i = 0; i < 4; ++i) {
        put(xs[i]);
        put(ys[i]);
        put(uint8_t(7));
        // z is 0, -1, -2, -3: read as unsigned, or with its bytes swapped, it would come out far
        // off.
        put(int16_t(-i));
    }
    // The edge element's one item, a list of two floats. The reader has to use the list's count to
    // step over it, or the faces would be read from the wrong place.
    put(uint8_t(2));
    put(1.0f);
    put(2.0f);
    // The face's flags byte, which comes before its list as the header has it.
    put(uint8_t(0));
    put(uint16_t(4));  // a quad, fanned
    for (uint32_t v : {0u, 1u, 2u, 3u}) put(v);
    put(uint8_t(0));
    put(uint16_t(2));  // a line
    for (uint32_t v : {0u, 1u}) put(v);
    return b;
}

// Each facet's normal, as its corners turn.
std::vector<float> FacetNormals(const std::vector<float>& corners) {
    // Takes nine floats a facet and works in double, rounding only at the end. Corners (0 0 0), (1
    // 0 0), (1 1 0) give u = (1 0 0), v = (1 1 0) and the normal (0 0 1). A facet without area
    // would have length 0 to divide by, so callers pass none.
    std::vector<float> normals;
    for (size_t f = 0; f + 8 < corners.size(); f += 9) {
        const float* p = &corners[f];
        const double u[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]}, v[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double c : n) normals.push_back(float(c / length));
    }
    return normals;
}

// The layout is 80 bytes of head, a 32-bit count, then 50 bytes a facet: twelve floats, the normal
// first, and a 16-bit field left 0. `head` has to fit the 80 bytes and is copied without its
// closing zero; the rest stays blank.
std::string BinaryStl(const std::vector<float>& corners, const char* head = "binary") {
    std::string b(80, ' ');
    std::memcpy(&b[0], head, std::strlen(head));
    Append(b, uint32_t(corners.size() / 9));
    const std::vector<float> normals = FacetNormals(corners);
    for (size_t f = 0; f < corners.size() / 9; ++f) {
        for (int k = 0; k < 3; ++k) Append(b, normals[f * 3 + k]);
        for (int k = 0; k < 9; ++k) Append(b, corners[f * 9 + k]);
        Append(b, uint16_t(0));
    }
    return b;
}

// Six vertices up a ladder in the z = 0 plane and a tristrips element of
// the given lists (int counts and indices, as scanners write them); binary
// in either byte order, or ASCII.
std::string StripsPly(const char* format, const std::vector<std::vector<int32_t>>& strips) {
    std::string b = std::string("ply\nformat ") + format +
                    " 1.0\nelement vertex 6\nproperty float x\nproperty float y\nproperty float z\n"
                    "element tristrips " + std::to_string(strips.size()) +
                    "\nproperty list int int vertex_indices\nend_header\n";
    // Even vertices are on the left and odd ones on the right, each pair one higher, so that 0 1 2
    // 3 4 5 zigzags up as one strip.
    const float ladder[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
    const bool ascii = std::string(format) == "ascii", big = std::string(format) == "binary_big_endian";
    const auto put = [&](auto v) {
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        if (big) std::reverse(raw, raw + sizeof v);
        b.append(raw, sizeof v);
    };
    for (const auto& v : ladder) {
        // The ladder's coordinates are whole numbers, so int loses nothing and the text stays free
        // of decimals that a test would have to search around.
        if (ascii) b += std::to_string(int(v[0])) + " " + std::to_string(int(v[1])) + " 0\n";
        else for (float c : v) put(c);
    }
    for (const auto& strip : strips) {
        if (ascii) {
            b += std::to_string(strip.size());
            for (int32_t i : strip) b += " " + std::to_string(i);
            b += "\n";
        } else {
            // The cast is needed: put() writes as many bytes as its argument has, and the header
            // promises a four-byte int. An empty strip is just its count, 0.
            put(int32_t(strip.size()));
            for (int32_t i : strip) put(i);
        }
    }
    return b;
}

// All three kinds of line end are here, CRLF, a lone CR and LF. With four vertices defined, -4, -2
// and -1 are vertices 1, 3 and 4. The material "unknown" is in no library, and "red" is taken up
// again after it under another object.
const char* const ObjWithMaterials =
    "mtllib lib.mtl\r\n# a comment\r\nv 0 0 0\r\nv 1 0 0\rv 1 1 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\n"
    "o first\ng a b\nusemtl red\nf 1//1 2//1 3//1\nusemtl unknown\nf -4/1/1 -2/1/1 -1/1/1\n"
    "o second\nusemtl red\nf 1/1/1 3/1/1 4/1/1\n";
// "blue" is defined but no face uses it; it must not make a part.
const char* const RedLibrary = "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n";

TEST(MeshReaders, BlockBoundariesAreInvisible) {
    // A unit square as two facets. The binary STL made of it has a head that starts with "solid",
    // as an ASCII file does, so that word alone cannot decide which kind it is.
    const std::vector<float> two = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    const struct {
        const char* Format;
        std::string Bytes;
    } cases[] = {
        {"obj", ObjWithMaterials},
        {"obj", "v 0 0 \\\n0\r\nv 1 0\\\r\n 0\nv 1 1 0\n# a comment\\\nf 1\\\n\\\n2 \\\r3\n"},
        {"ply", "ply\r\nformat ascii 1.0\r\nelement vertex 3\r\nproperty float x\r\nproperty float y\r\n"
                "property float z\r\nproperty float nx\r\nproperty float ny\r\nproperty float nz\r\nelement face 1\r\n"
                "property list uchar int vertex_indices\r\nend_header\r\n0 0 0 0 0 1\r\n1e0 0 0 0 0 1\r\n"
                "1 1 0 0 0 1\r\n3 0 1 2\r\n"},
        {"ply", BinaryPly(false)},
        {"ply", BinaryPly(true)},
        {"stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\n"
                "endfacet\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\n"
                "endfacet\nendsolid s\n"},
        {"stl", BinaryStl(two, "solid but binary")},
        {"ply", StripsPly("ascii", {{0, 1, 2, 3, 3, 2, 2, 3, 4, 5}, {0, 1, 2, -1, 3, 4, 5}})},
        {"ply", StripsPly("binary_big_endian", {{0, 1, 2, 3, -1, 2, 3, 4, 5}})},
    };
    for (const auto& c : cases) {
        // The reading in default blocks is the measure for the small ones. It shows only that they
        // agree; what the meshes should hold is checked in the tests that follow.
        const TRead whole = Read(c.Format, c.Bytes, convert::TBlockInput::DefaultBlock, true,
                                 {{"dir/lib.mtl", RedLibrary}});
        ASSERT_TRUE(whole.Ok) << c.Format << ": " << whole.Error;
        // Blocks of 1 put a boundary between any two bytes: inside a CRLF, a number, a keyword, a
        // backslash and its line end, or a binary double. 2 and 3 move the boundaries about, and
        // 64 leaves several short lines to a block.
        for (size_t block : {1, 2, 3, 64}) {
            const TRead r = Read(c.Format, c.Bytes, block, true, {{"dir/lib.mtl", RedLibrary}});
            ASSERT_TRUE(r.Ok) << c.Format << " in blocks of " << block << ": " << r.Error;
            EXPECT_EQ(r.Mesh.Positions, whole.Mesh.Positions) << c.Format << " in blocks of " << block;
            EXPECT_EQ(r.Mesh.Normals, whole.Mesh.Normals) << c.Format << " in blocks of " << block;
            EXPECT_EQ(r.Mesh.Triangles, whole.Mesh.Triangles) << c.Format << " in blocks of " << block;
            EXPECT_EQ(r.Mesh.Parts.size(), whole.Mesh.Parts.size());
        }
    }
}

TEST(MeshReaders, ObjIndicesPolygonsMaterialsLinesAndPoints) {
    const TRead r = Read("obj", ObjWithMaterials, 5, true, {{"dir/lib.mtl", RedLibrary}});
    ASSERT_TRUE(r.Ok) << r.Error;
    // Two parts, by material in the order made: red (the library's), then
    // the name no library defines; objects and groups do not split them.
    ASSERT_EQ(r.Mesh.Parts.size(), 2u);
    // The first and the third face, both red, meet in one part although a face of another material
    // stands between them.
    EXPECT_EQ(r.Mesh.Parts[0].TriangleCount, 2u);
    EXPECT_EQ(r.Mesh.Parts[0].Colour[0], 1.0f);
    EXPECT_EQ(r.Mesh.Parts[0].Colour[1], 0.0f);
    // A material that no library defines still gets a colour, 0.6 here, and its faces are kept.
    EXPECT_EQ(r.Mesh.Parts[1].Colour[0], 0.6f);
    // Each part's vertices in the order its triangles first name them.
    EXPECT_EQ(r.Mesh.Triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    // The file has four vertices and the mesh seven: the red part uses all four, and the second
    // part gets its own copies of the three it names. Parts share no vertex.
    EXPECT_EQ(r.Mesh.Positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(r.Mesh.Normals.size(), r.Mesh.Positions.size());

    // The counts are of single points and segments, not of lines in the file. In the third case `l
    // 1 2 3` is two segments and `f 1 2` a third, `p 1 2` is two points and `f 3` a third. The
    // five-cornered face is fanned from its first corner into 5 - 2 = 3 triangles.
    const struct {
        const char* Text;
        std::vector<uint32_t> Triangles;
        uint64_t Points, Lines;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nf 1 2 3 4 5\n", {0, 1, 2, 0, 2, 3, 0, 3, 4}, 0, 0},
        {"f 1 2 3\nv 0 0 0\nv 1 0 0\nv 1 1 0\n", {0, 1, 2}, 0, 0},  // named before defined
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\np 1 2\nf 1 2\nf 3\nf -3 -2 -1\n", {0, 1, 2}, 3, 3},
        {"v 0 0 0 1\nv 1 0 0 1 0.5 0.5\nv +1 1. .0\nf 1/1 2/2 3/3\n", {0, 1, 2}, 0, 0},
        // A backslash at the end carries a line on, as a blank: never a
        // comment's, and never within a number.
        {"v 0 0 0\nv 1 0 0\nv 1 1\\\r\n0\nv 0 1 0\nf 1 2\\\n\\\n  3 4\n", {0, 1, 2, 0, 2, 3}, 0, 0},
        {"v 0 0 0\nv 1 0 0\nv 1\\\n1 0\n# from C:\\models\\\nv 0 1 0\nf 1 2 3 4\n", {0, 1, 2, 0, 2, 3}, 0, 0},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf \\\n1 2 3\nl 1 \\\n2\\", {0, 1, 2}, 0, 1},
    };
    for (const auto& c : cases) {
        // Read without normals, which is why none are expected in any of these cases.
        const TRead t = Read("obj", c.Text, 3, false);
        ASSERT_TRUE(t.Ok) << c.Text << t.Error;
        EXPECT_EQ(t.Mesh.Triangles, c.Triangles) << c.Text;
        EXPECT_EQ(t.Mesh.DroppedPoints, c.Points) << c.Text;
        EXPECT_EQ(t.Mesh.DroppedLines, c.Lines) << c.Text;
        EXPECT_TRUE(t.Mesh.Normals.empty());
    }
    // Normals on some faces only: none kept, and said so.
    const TRead some = Read("obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 1\nusemtl a\nf 1//1 2//1 3//1\nusemtl b\nf 1 2 3\n");
    ASSERT_TRUE(some.Ok) << some.Error;
    EXPECT_TRUE(some.Mesh.Normals.empty());
    EXPECT_TRUE(some.Mesh.NormalsDropped);
}

TEST(MeshReaders, PlyTypesByteOrdersAndOtherElements) {
    for (bool big : {false, true}) {
        const TRead r = Read("ply", BinaryPly(big), 7);
        ASSERT_TRUE(r.Ok) << r.Error;
        // x was written as a double and comes back as the float nearest 0.1; z comes from a signed
        // short. The uchar between y and z leaves no trace.
        EXPECT_EQ(r.Mesh.Positions, (std::vector<float>{0.1f, 0, 0, 1, 0, -1, 1, 1.5f, -2, 0, 1, -3}));
        EXPECT_EQ(r.Mesh.Triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
        // The face of two corners is the one line counted; the edge element was passed over and
        // adds nothing.
        EXPECT_EQ(r.Mesh.DroppedLines, 1u);
        EXPECT_TRUE(r.Mesh.Normals.empty());
    }
}

// The line break before the key makes it match only at the start of a line, and the number is read
// after the next '='. A key that is not there gives 0, which none of the callers expects.
uint64_t HeaderCount(const std::string& plom, const std::string& key) {
    const size_t at = plom.find("\r\n" + key);
    return at == std::string::npos ? 0 : std::strtoull(plom.c_str() + plom.find('=', at) + 1, nullptr, 10);
}

// Strips: every second triangle turned round, so that all of the ladder's
// face +z; -1 starts a strip afresh; the triangles that join strips by a
// repeated index are counted and left out.
TEST(MeshReaders, PlyStripsFaceOneWayAndTheirJoinsAreLeftOut) {
    // Triangle i of a strip is i, i+1, i+2, with the first two swapped where i is odd: 0 1 2, then
    // 1 2 3 as 2 1 3, then 2 3 4, then 3 4 5 as 4 3 5.
    const std::vector<uint32_t> ladder = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
    const struct {
        const char* Name;
        std::vector<std::vector<int32_t>> Strips;
        // After -1 the turn starts afresh too. In 0 1 2 3 -1 2 3 4 5 the triangle 2 3 4 is the
        // first of its strip and stays as it is; with places counted on across the restart it
        // could come out turned round.
        std::vector<uint32_t> Triangles;
        // 0 1 2 3 3 2 2 3 4 5 holds eight triangles. The middle four, 2 3 3, 3 3 2, 3 2 2 and 2 2
        // 3, name a vertex twice and are counted here. They still count as places in the strip, so
        // 2 3 4 is at the even place 6 and keeps its turn. In 0 1 0 2 the first is dropped and 1 0
        // 2, at place 1, becomes 0 1 2.
        uint64_t Degenerate;
    } cases[] = {
        {"one strip", {{0, 1, 2, 3, 4, 5}}, ladder, 0},
        {"restarted at an odd place", {{0, 1, 2, 3, -1, 2, 3, 4, 5}}, ladder, 0},
        {"joined by repeated indices", {{0, 1, 2, 3, 3, 2, 2, 3, 4, 5}}, ladder, 4},
        {"one strip per item", {{0, 1, 2, 3}, {2, 3, 4, 5}}, ladder, 0},
        {"too short to hold a triangle", {{0, 1}, {-1, 2, -1}, {}, {-1}}, {}, 0},
        {"restarts only", {{-1, -1, 0, 1, 2, -1, -1}}, {0, 1, 2}, 0},
        {"a vertex named twice, not in a row", {{0, 1, 0, 2}}, {0, 1, 2}, 1},
    };
    for (const char* format : {"ascii", "binary_little_endian", "binary_big_endian"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format) + ": " + c.Name);
            const TRead r = Read("ply", StripsPly(format, c.Strips), 5, false);
            ASSERT_TRUE(r.Ok) << r.Error;
            EXPECT_EQ(r.Mesh.Triangles, c.Triangles);
            EXPECT_EQ(r.Mesh.DegenerateStripTriangles, c.Degenerate);
            // All six vertices are kept even where no triangle names them, as in the cases that
            // leave no triangle.
            EXPECT_EQ(r.Mesh.VertexCount(), 6u);
            for (size_t t = 0; t < r.Mesh.Triangles.size(); t += 3) {
                const float* a = &r.Mesh.Positions[r.Mesh.Triangles[t] * 3];
                const float* b = &r.Mesh.Positions[r.Mesh.Triangles[t + 1] * 3];
                const float* d = &r.Mesh.Positions[r.Mesh.Triangles[t + 2] * 3];
                // Twice the signed area in the plane z = 0, positive where the triangle faces +z.
                // For 2 1 3, at (0 1), (1 0), (1 1), it is 1 * 0 - (-1) * 1 = 1; left as 1 2 3 it
                // would be -1.
                EXPECT_GT((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]), 0) << "triangle " << t / 3;
            }
        }

    // Faces and strips in one file, and what convert says of the joins.
    std::string both = StripsPly("ascii", {{0, 1, 2, 3, 3, 2, 2, 3, 4, 5}});
    // Replacing no characters inserts. The face element is declared before the strips, so its row
    // must also come before theirs in the data.
    both.replace(both.find("element tristrips"), 0, "element face 1\nproperty list uchar int vertex_indices\n");
    // "10 0 1" is the start of the strip's row, its count of ten and first indices; no earlier
    // text matches it.
    both.replace(both.find("10 0 1"), 0, "3 0 3 5\n");
    const TRead r = Read("ply", both);
    ASSERT_TRUE(r.Ok) << r.Error;
    // The triangles follow the order of the elements in the file: the face's first, then the
    // strip's.
    std::vector<uint32_t> want = {0, 3, 5};
    want.insert(want.end(), ladder.begin(), ladder.end());
    EXPECT_EQ(r.Mesh.Triangles, want);
    const std::string ply = PathOf("strips.ply"), plom = PathOf("strips.plom");
    WriteFile(ply, both);
    const TRun run = RunPlom("convert '" + ply + "' '" + plom + "'");
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Compared whole, not searched: this warning must be all that convert says.
    EXPECT_EQ(run.Err, ply + ": warning: 4 degenerate strip triangles left out: each names one vertex twice, as "
                             "strips joined into one list do [degenerate-left-out]\n");
    // One triangle from the face and four from the strip; the four degenerate ones are not in the
    // count.
    EXPECT_EQ(HeaderCount(ReadFile(plom), "triangles"), 5u);
}

TEST(MeshReaders, StlWeldedUnlessFacetNormalsAreKept) {
    const char* const text =
        "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid s\n";
    // The two facets have six corners, but (0 0 0) and (1 1 0) are in both, which leaves four
    // vertices.
    const TRead welded = Read("stl", text, 4, false);
    ASSERT_TRUE(welded.Ok) << welded.Error;
    EXPECT_EQ(welded.Mesh.VertexCount(), 4u);
    EXPECT_EQ(welded.Mesh.Triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(welded.Mesh.Normals.empty());
    const TRead kept = Read("stl", text, 4, true);
    ASSERT_TRUE(kept.Ok) << kept.Error;
    // With normals kept, each facet has its own three corners, even here where both normals are
    // the same and sharing would lose nothing.
    EXPECT_EQ(kept.Mesh.VertexCount(), 6u);
    EXPECT_EQ(kept.Mesh.Normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST(MeshReaders, FailuresNameWhatAndWhere) {
    // Lines and columns count from 1, and the column is where the word begins: in `f 0 1 2` the 0
    // is at column 3. 1e39 is beyond the greatest float and is told as inf. The last STL claims
    // one facet, which takes 84 + 50 = 134 bytes, but is 135 long, and its head does not say
    // "solid".
    const struct {
        const char* Format;
        // A string and not a pointer, as the binary cases hold zero bytes, at which a C string
        // would end. The one written out by hand gives its length, 5, for the same reason.
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 0 1 2\n", "line 4, column 3: a face names vertex 0, but 3 are defined"},
        {"obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf -4 1 2\n", "line 4, column 3: a face names vertex -4, but 3 are defined"},
        {"obj", "v 0 0 0\nf 1 2 3\n", "a face names vertex 3, but the file defines 1"},
        {"obj", "v 0 0 0\nv 1 1.1.1 0\n", "line 2, column 5: a number for coordinate y of vertex 2, found \"1.1.1\""},
        {"obj", "v 0 0 0\nf 1 x 1\n", "line 2, column 5: a vertex index, found \"x\""},
        {"obj", "v 0 0 0\nvn 0 0 1\nv 1 1e39 0\n", "line 3: vertex 2 is (1 inf 0), not finite numbers"},
        {"obj", "vn nan 0 1\n", "line 1: normal 1 is (nan 0 1), not finite numbers"},
        {"obj", "v 0 0 0\nf 1/1/z 1 1\n", "line 2, column 3: a normal index, found \"1/1/z\""},
        // A line carried on is told by where it begins, and a column only on
        // that first line.
        {"obj", "v 0 0 0\nf 1 \\\n1 \\\n1x\n", "line 2: a face corner, found \"1x\""},
        {"obj", "v 0 0 0\nf 1 y\\\n1 1\n", "line 2, column 5: a vertex index, found \"y\""},
        // The file's bytes are quoted with every byte that is not printable
        // ASCII escaped: no escape sequence reaches the terminal.
        {"obj", "v 0 0 0\nv 1 \x1b[31m\xff 0\n", "line 2, column 5: a number for coordinate y of vertex 2, found \"\\x1B[31m\\xFF\""},
        {"ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                "end_header\n0 \t\x07 0\n",
         "line 8, column 4: a number for y of vertex 1, found \"\\x07\""},
        {"ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n3 0 -1 0\n",
         "mesh 1, face 1 names vertex -1, but the mesh has 1 vertices"},
        {"ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n3 0 0 1\n",
         "mesh 1, face 1 names vertex 1, but the mesh has 1 vertices"},
        // The faces first, then vertices cut short of what they name.
        {"ply", "ply\nformat ascii 1.0\nelement face 1\nproperty list uchar int vertex_indices\nelement vertex 3\n"
                "property float x\nproperty float y\nproperty float z\nend_header\n3 0 1 2\n0 0 0\n1 0 0\n",
         "mesh 1, face 1 names vertex 2, but the mesh has 2 vertices"},
        {"ply", StripsPly("ascii", {{0, 1, 2}, {3, 4, 6}}), "mesh 1, tristrips 2 names vertex 6, but the mesh has 6"},
        {"ply", StripsPly("binary_little_endian", {{0, 1, -2}}), "mesh 1, tristrips 1 names vertex -2, but"},
        // The strips first, then vertices cut short of what they name.
        {"ply", "ply\nformat ascii 1.0\nelement tristrips 1\nproperty list uchar int vertex_indices\n"
                "element vertex 3\nproperty float x\nproperty float y\nproperty float z\nend_header\n"
                "4 0 1 -1 2\n0 0 0\n1 0 0\n",
         "mesh 1, tristrips 1 names vertex 2, but the mesh has 2 vertices"},
        {"ply", "ply\nformat binary_little_endian 1.0\nelement vertex 0\nproperty float x\nproperty float y\n"
                "property float z\nelement tristrips 1\nproperty list uchar float vertex_indices\nend_header\n" +
             std::string("\x01\x00\x00\xc0\x3f", 5),
         "tristrips 1 has an index that is not a whole number"},
        {"ply", "ply\nformat ascii 2.0\n", "line 2: a format line"},
        {"ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float y\nend_header\n0\n", "no x, y and z"},
        {"ply", "plyx\n", "not a PLY file"},
        {"stl", "hello", "not an STL file"},
        {"stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 q\n", "line 4, column 12: a number for a vertex"},
        {"stl", BinaryStl({0, 0, 0, 1, 0, 0, 1, 1, 0}).substr(0, 100) + std::string(35, 'x'), "not an STL file"},
    };
    for (const auto& c : cases) {
        const TRead r = Read(c.Format, c.Bytes);
        EXPECT_FALSE(r.Ok) << c.Message;
        // The message need only be found within the error, so a case may give just the part that
        // matters to it.
        EXPECT_NE(r.Error.find(c.Message), std::string::npos) << r.Error;
    }
}

TEST(MeshReaders, AFileCutShortKeepsWhatCameBeforeAndSaysWhere) {
    // The header promises three vertices and two faces; each PLY case below ends before it has
    // given them all.
    const std::string head = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                             "element face 2\nproperty list uchar int vertex_indices\nend_header\n";
    // The body is 36 bytes of vertices and 13 of the first face, 49 in all. With "\x03" added, the
    // second face has its count but no index. With the last 20 bytes cut off, 29 are left: two
    // vertices of 12 bytes and 5 bytes of the third, so only two count.
    std::string binary = "ply\nformat binary_little_endian 1.0\n" + head;
    for (float c : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f}) Append(binary, c);
    Append(binary, uint8_t(3));
    for (int32_t v : {0, 1, 2}) Append(binary, v);
    const struct {
        const char* Format;
        std::string Bytes;
        uint64_t Vertices, Triangles;
        const char* Words;
    } cases[] = {
        {"ply", "ply\nformat ascii 1.0\n" + head + "0 0 0\n1 0 0\n1 1 0\n3 0 1 2\n", 3, 1,
         "the file ends in face 2 of 2; what came before it is converted"},
        {"ply", "ply\nformat ascii 1.0\n" + head + "0 0 0\n1 0 0\n", 2, 0,
         "the file ends in vertex 3 of 3; what came before it is converted"},
        {"ply", binary + "\x03", 3, 1, "the file ends in face 2 of 2; what came before it is converted"},
        {"ply", binary.substr(0, binary.size() - 20), 2, 0, "the file ends in vertex 3 of 3"},
        {"stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\n"
                "endfacet\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n",
         3, 1, "the file ends inside facet 2; the facets before it are converted"},
    };
    for (const auto& c : cases) {
        const TRead r = Read(c.Format, c.Bytes, 3, false);
        // A file cut short is still a success; the loss is told in ImporterWords and not as an
        // error.
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(r.Mesh.VertexCount(), c.Vertices) << c.Words;
        EXPECT_EQ(r.Mesh.TriangleCount(), c.Triangles) << c.Words;
        ASSERT_EQ(r.Mesh.ImporterWords.Kept.size(), 1u) << c.Words;
        // rfind from position 0 finds the words only at the very start of the text, so more may
        // follow them but nothing may come before.
        EXPECT_EQ(r.Mesh.ImporterWords.Kept[0].first.rfind(c.Words, 0), 0u) << r.Mesh.ImporterWords.Kept[0].first;
    }
}

// The decimal texts of numbers that are hard to round: near the midpoint of
// two floats, at every length, and in the forms files write.
std::vector<std::string> HardTexts(size_t count) {
    // The seed is fixed, so a failure comes back with the same texts on the next run.
    std::mt19937_64 random(42);
    std::vector<std::string> texts;
    char text[64];
    while (texts.size() < count) {
        // The mask clears the sign and the lowest bit of the exponent. The exponent can then never
        // be all ones, so no infinity or NaN comes up, and the largest value left is the greatest
        // float. The sign is drawn again when the text is printed.
        uint32_t bits = uint32_t(random()) & 0x7F7FFFFFu;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f) || f == 0) continue;
        // A double has bits enough to hold the point halfway between two neighbouring floats,
        // which a float cannot.
        const double midpoint = (double(f) + double(std::nextafter(f, INFINITY))) / 2;
        // Few digits push a midpoint's text clearly to one side. Many leave it so close that a
        // reader rounding twice, to double and then to float, can end on the wrong neighbour.
        const int digits[] = {6, 7, 8, 9, 12, 17, 25};
        const char* const forms[] = {"%.*g", "%.*e"};
        const double at = random() % 3 == 0 ? double(f) : midpoint * (1 + double(int(random() % 5) - 2) * 1e-17);
        std::snprintf(text, sizeof text, forms[random() % 2], digits[random() % 7], random() % 2 ? at : -at);
        texts.push_back(text);
    }
    return texts;
}

TEST(MeshReaders, EveryCoordinateIsTheNearestFloatToItsText) {
    const std::vector<std::string> texts = HardTexts(30000);
    // x and y are declared double and z float, but the mesh holds floats: whatever the declared
    // type, the text has to be rounded once, straight to float.
    std::string obj, ply = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(texts.size() / 3) +
                           "\nproperty double x\nproperty double y\nproperty float z\nend_header\n";
    for (size_t i = 0; i + 2 < texts.size(); i += 3) {
        obj += "v " + texts[i] + " " + texts[i + 1] + " " + texts[i + 2] + "\n";
        obj += "f -1 -1 -1\n";  // what no face names is not kept
        ply += texts[i] + " " + texts[i + 1] + " " + texts[i + 2] + "\n";
    }
    for (const char* format : {"obj", "ply"}) {
        const TRead r = Read(format, format == std::string("obj") ? obj : ply, 4096, false);
        ASSERT_TRUE(r.Ok) << r.Error;
        // Without this the loop below could not match coordinate i to text i; it needs every
        // vertex kept, in the file's order.
        ASSERT_EQ(r.Mesh.Positions.size(), texts.size() / 3 * 3);
        size_t off = 0;
        for (size_t i = 0; i < r.Mesh.Positions.size(); ++i) {
            const float want = std::strtof(texts[i].c_str(), nullptr);  // glibc rounds correctly
            // `off` goes up only where the bits differ. Every such coordinate is counted, but only
            // the first five are printed for each format.
            if (!SameBits(want, r.Mesh.Positions[i]) && off++ < 5)
                ADD_FAILURE() << format << ": " << texts[i] << " read as " << r.Mesh.Positions[i];
        }
        EXPECT_EQ(off, 0u) << format;
    }
}

// The scanned bunny, read through the whole import as the converter does:
// every coordinate the nearest float to its text.
TEST(MeshReaders, TheBunnysCoordinatesAreTheNearestFloatsToTheirText) {
    const std::string listing = PathOf("fetch.txt");
    // What the script says on either stream goes to the listing, so a failure can show it.
    // system() returns a wait status, which has to be taken apart before the exit code can be
    // compared.
    const int raw = std::system(("bash '" PLOM_SOURCE_DIR "/scripts/fetch-meshes.sh' >'" + listing + "' 2>&1").c_str());
    std::string text = ReadFile(listing);
    // Exit code 3 alone skips the test; any other failure of the script fails it.
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 3) GTEST_SKIP() << "the mesh registry cannot be reached: " << text;
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << text;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // The last line of the listing is the folder of the meshes. If it is the only line, rfind
    // gives npos, and adding 1 wraps to 0, the start of the text.
    const std::string bunny = text.substr(text.rfind('\n') + 1) + "/bunny.ply";
    std::istringstream lines(ReadFile(bunny));
    std::string line;
    while (std::getline(lines, line) && line != "end_header") {
    }
    std::vector<float> want;
    // Only the vertex rows are read, and only the first three numbers of each; whatever else is on
    // a row is ignored.
    for (size_t v = 0; v < 1839 && std::getline(lines, line); ++v) {
        const char* p = line.c_str();
        for (int k = 0; k < 3; ++k) {
            char* end;
            want.push_back(std::strtof(p, &end));
            p = end;
        }
    }
    convert::TImportOptions options;
    TImported m;
    std::string error;
    convert::TProgress progress;
    ASSERT_TRUE(convert::ImportScene(bunny, options, m, error, progress)) << error;
    // The import must neither merge, drop nor reorder vertices, or the comparison by position
    // below would mean nothing.
    ASSERT_EQ(m.Positions.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_TRUE(SameBits(m.Positions[i], want[i])) << "coordinate " << i << ": " << m.Positions[i];
}

// An OBJ with polygons, which the library splits its own way (not fanned).
bool HasPolygons(const std::string& path) {
    std::istringstream lines(ReadFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        size_t n = 0;
        words >> word;
        if (word != "f") continue;
        while (words >> word) ++n;
        // Counts the words after `f`, one for each corner, whatever indices a corner holds.
        if (n > 3) return true;
    }
    return false;
}

using plomtest::WithinUlps;

TEST(MeshReaders, TheLibrarysMeshOnItsTestModels) {
    const std::string root = "/usr/share/assimp/models/";
    size_t compared = 0;
    for (const char* folder : {"OBJ", "PLY", "STL"}) {
        DIR* dir = opendir((root + folder).c_str());
        if (!dir) GTEST_SKIP() << "no " << root << folder << " (scripts/setup.sh installs assimp-testmodels)";
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) names.push_back(e->d_name);
        closedir(dir);
        for (const std::string& name : names) {
            // The last four characters, dot included. A name of four or fewer, such as "." and
            // "..", gives no ending and is passed over.
            std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
            // tolower takes the value of an unsigned char; a negative char would be outside what
            // it allows.
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".obj" && ext != ".ply" && ext != ".stl") continue;
            for (convert::NormalsMode normals : {convert::NormalsMode::Keep, convert::NormalsMode::None}) {
                const std::string path = root + folder + "/" + name;
                convert::TImportOptions options;
                options.Normals = normals;
                TImported ours, theirs;
                std::string ourError, theirError;
                convert::TProgress progress;
                const bool ourOk = convert::ImportScene(path, options, ours, ourError, progress);
                // The same options but for the importer, so that any difference comes from the
                // reading alone.
                options.UseAssimp = true;
                const bool theirOk = convert::ImportScene(path, options, theirs, theirError, progress);
                // A malformed number ("3.1+e2") the library reads as its start is refused.
                if (!theirOk || name == "number_formats.obj") continue;
                // Normals on some faces only: the library parts those faces
                // from the others of their material, ours keeps them in order.
                if (theirs.NormalsDropped) continue;
                // Asked only after the library has read the file: a model that it refuses too says
                // nothing about our readers.
                ASSERT_TRUE(ourOk) << path << ": " << ourError;
                convert::TPlomMesh a, b;
                // Both meshes go through the same weld, so that vertices the importers split or
                // repeat in their own ways do not count as a difference.
                convert::WeldVertices(ours, a);
                convert::WeldVertices(theirs, b);
                ASSERT_EQ(a.VertexCount(), b.VertexCount()) << path;
                ASSERT_EQ(a.TriangleCount(), b.TriangleCount()) << path;
                ASSERT_EQ(a.Normals.size(), b.Normals.size()) << path;
                // The number of triangles is the same however a polygon is split, so that was
                // still compared above; which corners each triangle has is not.
                if (ext == ".obj" && HasPolygons(path)) continue;
                EXPECT_EQ(a.Triangles, b.Triangles) << path;
                // The library's own reading of a number is up to 2 ULP off.
                for (size_t i = 0; i < a.Positions.size(); ++i)
                    ASSERT_TRUE(WithinUlps(float(a.Positions[i]), float(b.Positions[i]), 2))
                        << path << ": coordinate " << i << ": " << a.Positions[i] << " against " << b.Positions[i];
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10u);  // the models were there to compare
}

// A UV sphere's facets as an STL: the surface is smooth, every position
// shared by several facets.
std::string SphereStl(bool binary, int rings, int segments, size_t& positions) {
    std::vector<float> corners;
    const auto at = [&](int r, int s) {
        // The column after the last is taken as column 0, so the seam has the very same floats on
        // both sides. The sine of a computed 2 pi is not exactly 0, and the seam would stay open
        // after welding.
        const double theta = M_PI * r / rings, phi = 2 * M_PI * (s % segments) / segments;
        // The poles are written out for the same reason: computed, each segment could put its own
        // slightly different point there.
        if (r == 0 || r == rings) return std::vector<float>{0, 0, r == 0 ? 1.0f : -1.0f};
        return std::vector<float>{float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                                  float(std::cos(theta))};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The corners of one patch: a and d on the upper ring, b and c on the lower, a and b
            // in this column, c and d in the next.
            const std::vector<float> a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            // At the top ring a and d are both the pole, and at the bottom ring b and c are. The
            // triangle with both would have no area, and no normal in FacetNormals, so each of
            // these rings gives one triangle a patch.
            if (r != 0) for (const auto* p : {&a, &b, &d}) corners.insert(corners.end(), p->begin(), p->end());
            if (r != rings - 1) for (const auto* p : {&d, &b, &c}) corners.insert(corners.end(), p->begin(), p->end());
        }
    // The inner circles and the two poles: with 24 rings of 32 segments, 23 * 32 + 2 = 738.
    positions = size_t(rings - 1) * segments + 2;
    if (binary) return BinaryStl(corners);
    std::string text = "solid sphere\n";
    char line[128];
    const std::vector<float> normals = FacetNormals(corners);
    for (size_t f = 0; f < corners.size() / 9; ++f) {
        // Nine significant digits are enough for any float to come back exactly, so shared corners
        // stay equal in the text and can be welded.
        std::snprintf(line, sizeof line, "  facet normal %.9g %.9g %.9g\n    outer loop\n", double(normals[f * 3]),
                      double(normals[f * 3 + 1]), double(normals[f * 3 + 2]));
        text += line;
        for (int k = 0; k < 3; ++k) {
            std::snprintf(line, sizeof line, "      vertex %.9g %.9g %.9g\n", double(corners[f * 9 + k * 3]),
                          double(corners[f * 9 + k * 3 + 1]), double(corners[f * 9 + k * 3 + 2]));
            text += line;
        }
        text += "    endloop\n  endfacet\n";
    }
    return text + "endsolid sphere\n";
}

TEST(MeshReaders, AnStlOfASmoothSurfaceComesOutWelded) {
    for (bool binary : {false, true}) {
        size_t positions = 0;
        const std::string stl = SphereStl(binary, 24, 32, positions);
        // Two triangles a patch, less one for each patch at either pole: 1536 - 64 = 1472.
        const uint64_t triangles = 2 * 24 * 32 - 2 * 32;
        WriteFile(PathOf("sphere.stl"), stl);
        for (const char* importer : {"own", "assimp"}) {
            const struct {
                const char* Normals;
                // 0 means that no exact number is expected, only a lower bound. With normals kept,
                // the 22 * 32 = 704 patches between the pole rings have at least four vertices
                // each and the 64 triangles at the poles three, 3008 together, well above the 3 *
                // 738 = 2214 asked for.
                uint64_t Vertices;
                bool HasNormals;
            } cases[] = {{"", positions, false}, {"--normals smooth", positions, true},
                         {"--normals keep", 0, true}};
            for (const auto& c : cases) {
                const TRun run = RunPlom("convert '" + PathOf("sphere.stl") + "' '" + PathOf("sphere.plom") + "' " +
                                         c.Normals + " --importer " + importer);
                ASSERT_EQ(run.Status, 0) << run.Err;
                const std::string plom = ReadFile(PathOf("sphere.plom"));
                // Kept, the facets stay apart: only a ring's two coplanar
                // halves of a quad share corners.
                if (c.Vertices) EXPECT_EQ(HeaderCount(plom, "vertices"), c.Vertices) << importer << " " << c.Normals;
                else EXPECT_GE(HeaderCount(plom, "vertices"), 3 * positions) << importer;
                EXPECT_EQ(HeaderCount(plom, "triangles"), triangles) << importer << " " << c.Normals;
                // The header names the normals' section only if there is one. Without an option an
                // STL comes out with none; both `smooth` and `keep` must write them.
                EXPECT_EQ(plom.find("[vertices' normals]") != std::string::npos, c.HasNormals)
                    << importer << " " << c.Normals;
            }
        }
    }
}

}  // namespace
}  // namespace convert_test
