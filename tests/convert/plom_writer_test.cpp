// The PLOM writer against the module's loader: the bytes of the header, and
// every number of a mesh of awkward values read back bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "tests/convert/convert_fixture.h"
#include "tools/plom/convert/PlomLimits.h"
#include "tools/plom/convert/plom/PlomWriter.h"

namespace {

using namespace convert_test;

// Fifteen values, one vertex for each in AwkwardMesh, so adding one changes the counts of 15 that
// both tests below expect. Infinity may stand here because it is written and read back; a NaN may
// not, since the writer throws on it, as ManyBlocksComeBackInOrder shows.
const double AwkwardDoubles[] = {
    0.1,
    -0.0,
    1e-300,
    std::numeric_limits<double>::denorm_min(),
    std::nextafter(std::numeric_limits<double>::min(), 0.0),
    std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),
    0.1 + 0.2,
    1.0 / 3.0,
    static_cast<double>(0.1f),
    123456789012345678.0,
    -2.5e-320,
    6.02214076e23,
    std::numeric_limits<double>::infinity(),
    0.0,
};
// Two coloured strips take three of these each, in order.
const float AwkwardSingles[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                                1.0f / 3.0f, 0.7870162f};

// The tests below spell out this mesh's numbers: 2 triangles, 3 strips, a last corner of 4, a
// second strip starting at index 4. Change them together.
convert::TPlomMesh AwkwardMesh() {
    convert::TPlomMesh mesh;
    mesh.Name = "awkward";
    // The header turns the CR and the 0x1a byte into one blank each, so "a \x1a byte" comes out
    // with three blanks between the words. The blank after \x1a also ends the escape: b is a hex
    // digit and would be taken into it.
    mesh.Description = "a line\rbreak and a \x1a byte";
    const size_t n = sizeof AwkwardDoubles / sizeof AwkwardDoubles[0];
    for (size_t v = 0; v < n; ++v) {
        for (size_t k = 0; k < 3; ++k) {
            // Turning through the list puts each value once in X, once in Y and once in Z. Vertex
            // 14 takes entries 14, 0 and 1.
            mesh.Positions.push_back(AwkwardDoubles[(v + k) % n]);
            // Normals take entries v+1, v+3 and v+5, none the same as the position's in that
            // component, so a mix-up of the two arrays shows.
            mesh.Normals.push_back(AwkwardDoubles[(v + 2 * k + 1) % n]);
        }
    }
    mesh.Triangles = {0, 1, 2, 2, 3, 4};
    mesh.StripIndices = {0, 1, 2, 3, 4, 5, 6};
    convert::TMeshStrip coloured;
    coloured.HasColour = true;
    coloured.Count = 4;
    coloured.Colour[0] = AwkwardSingles[0];
    coloured.Colour[1] = AwkwardSingles[1];
    coloured.Colour[2] = AwkwardSingles[2];
    // The copy carries HasColour over; only the range and the three components change.
    convert::TMeshStrip second = coloured;
    second.First = 4;
    second.Count = 3;
    second.Colour[0] = AwkwardSingles[3];
    second.Colour[1] = AwkwardSingles[4];
    second.Colour[2] = AwkwardSingles[5];
    // HasColour is not set here, so this strip is written without a colour line. Its range,
    // indices 2 to 4, overlaps both others: strips may share StripIndices.
    convert::TMeshStrip drawn;
    drawn.First = 2;
    drawn.Count = 3;
    mesh.Strips = {coloured, second, drawn};
    return mesh;
}

std::string WriteMesh(const convert::TPlomMesh& mesh, int base, const char* name) {
    const std::string path = PathOf(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    convert::TProgress progress;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. The writer leaves f open; the fclose below flushes it before the caller reads the
    // file.
    EXPECT_TRUE(convert::WritePlom(mesh, base, f, progress));
    std::fclose(f);
    return path;
}

TEST(PlomWriter, HeaderStandsInItsColumnsWithCrLf) {
    const std::string bytes = ReadFile(WriteMesh(AwkwardMesh(), 0, "header.plom"));
    const std::string header =
        "[info]\r\n"
        "format    = plom\r\n"
        "name      = awkward\r\n"
        "descript  = a line break and a   byte\r\n"
        "vertices  = 15\r\n"
        "triangles = 2\r\n"
        "strips    = 3\r\n"
        "\r\n"
        "[vertices]\r\n"
        "dim=3\r\n";
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    // Every line ends in CR LF, and no CR or LF stands alone.
    size_t pairs = 0;
    // The search steps over both bytes of a pair. If the counts of CR and of LF each equal the
    // number of pairs, none of either is left outside one.
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++pairs;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), static_cast<long>(pairs));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(pairs));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_NE(bytes.find("\r\n\r\n[vertices' normals]\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n\r\n[triangles]\r\n0 1 2\r\n"), std::string::npos);
    // Colours are written with the shortest digits that give the same float: 0.1f as 0.1, not
    // 0.10000000149011612, and the smallest subnormal as 1e-45. The sign of -0 stays.
    EXPECT_NE(bytes.find("\r\n\r\n[strips]\r\ncol=0.1 -0 1e-45\r\nlen=4\r\n0\r\n1\r\n"), std::string::npos);
}

TEST(PlomWriter, LoaderReadsEveryNumberBackBitForBit) {
    for (int base : {0, 1}) {
        const convert::TPlomMesh mesh = AwkwardMesh();
        TLoaded loaded(WriteMesh(mesh, base, "awkward.plom"));
        // Fatal, so that a failed load ends the test before the result is dereferenced.
        ASSERT_EQ(loaded.Result, CodeOk);
        const TTriStrips& m = *loaded;
        ASSERT_EQ(m.VertexCount, 15);
        ASSERT_EQ(m.HasNormals, 1);
        for (int32_t v = 0; v < m.VertexCount; ++v) {
            const double* p = &m.Vertices[v].X;
            const double* n = &m.Normals[v].X;
            for (int k = 0; k < 3; ++k) {
                // Compared by bits because == takes -0.0 and 0.0 for equal and would miss a lost
                // sign.
                EXPECT_TRUE(SameBits(p[k], mesh.Positions[size_t(v) * 3 + size_t(k)])) << v << " " << k;
                EXPECT_TRUE(SameBits(n[k], mesh.Normals[size_t(v) * 3 + size_t(k)])) << v << " " << k;
            }
        }
        ASSERT_EQ(m.TriangleCount, 2);
        // The loader does not take the base off again: corner 4 reads back as 4 with base 0 and as
        // 5 with base 1.
        EXPECT_EQ(m.Triangles[1].V[2], 4 + base);
        ASSERT_EQ(m.StripCount, 3);
        for (int s = 0; s < 2; ++s)
            for (int c = 0; c < 3; ++c) EXPECT_TRUE(SameBits(m.Strips[s].Color[c], mesh.Strips[size_t(s)].Colour[c]));
        // No colour line: the module drew one.
        EXPECT_GE(m.Strips[2].Color[0], 0.5f);
        EXPECT_EQ(m.Strips[1].Len, 3);
        EXPECT_EQ(m.Strips[1].Indices[0], 4 + base);
        EXPECT_EQ(std::string(m.Name.Data), "awkward");
    }
}

// A mesh of more vertices and triangles than one block of lines, so that
// several blocks are made at once: every value comes back in its place, in
// either digits mode, also when the triangles change after the writer began
// the vertex lines; a writer never asked to write ends; and a NaN in a late
// block still fails the write.
TEST(PlomWriter, ManyBlocksComeBackInOrder) {
    convert::TPlomMesh mesh;
    mesh.Name = "blocks";
    std::mt19937_64 rng(5);
    const size_t vertices = 100003;
    // Each position is a float widened to double, so the Float mode loses nothing either once the
    // value read is narrowed again.
    for (size_t i = 0; i < vertices * 3; ++i)
        mesh.Positions.push_back(static_cast<double>(std::uniform_real_distribution<float>(-5.0f, 5.0f)(rng)));
    for (size_t i = 0; i < 3 * 70001; ++i) mesh.Triangles.push_back(uint32_t(rng() % vertices));
    { convert::TPlomWriter unused(mesh); }
    // The mesh is not reset between the modes: the first pass writes 70000 of the 70001 triangles,
    // the second 69999.
    for (convert::TDigits digits : {convert::TDigits::Exact, convert::TDigits::Float}) {
        const std::string path = PathOf("blocks.plom");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        convert::TProgress progress;
        convert::TPlomWriter writer(mesh, digits);
        // Changed after the writer is constructed but before Write, which must take the triangles
        // as they are then. The positions stay as they are, since their lines may already be under
        // way.
        std::reverse(mesh.Triangles.begin(), mesh.Triangles.end());
        mesh.Triangles.resize(mesh.Triangles.size() - 3);
        EXPECT_TRUE(writer.Write(1, f, progress));
        std::fclose(f);
        TLoaded loaded(path);
        ASSERT_EQ(loaded.Result, CodeOk);
        ASSERT_EQ(loaded->TriangleCount, static_cast<int32_t>(mesh.TriangleCount()));
        for (int32_t t = 0; t < loaded->TriangleCount; ++t)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(loaded->Triangles[t].V[k], int32_t(mesh.Triangles[size_t(t) * 3 + size_t(k)]) + 1) << t;
        ASSERT_EQ(loaded->VertexCount, static_cast<int32_t>(vertices));
        for (int32_t v = 0; v < loaded->VertexCount; ++v)
            for (int k = 0; k < 3; ++k) {
                const double got = (&loaded->Vertices[v].X)[k], want = mesh.Positions[size_t(v) * 3 + size_t(k)];
                ASSERT_TRUE(digits == convert::TDigits::Exact ? SameBits(got, want)
                                                              : SameBits(static_cast<float>(got), static_cast<float>(want)))
                    << v << " " << k;
            }
    }
    // The X of vertex 99993 of 100003, far behind the first block.
    mesh.Positions[(vertices - 10) * 3] = std::nan("");
    std::FILE* f = std::fopen(PathOf("nan.plom").c_str(), "wb");
    convert::TProgress progress;
    EXPECT_THROW(convert::WritePlom(mesh, 0, f, progress), std::domain_error);
    // The throw leaves the stream open, so it is still closed here.
    std::fclose(f);
}

TEST(PlomLimits, CountsBeyondWhatTheModuleSizesAreRefused) {
    struct TCase {
        convert::TPlomCounts Counts;
        int Base;
        const char* Reason;  // a part of the reason, or null when accepted
    };
    // Counts run vertices, triangles, strips, indices in the longest strip. The last two rows pass
    // the signed 32-bit limit of a count as well as the block size, and the reason expected is the
    // count's.
    const TCase cases[] = {
        {{1000, 2000, 10, 500}, 0, nullptr},
        // Each array at the most the module sizes (its bytes and the 8-byte
        // array header in 32 bits, elements as the 32-bit host lays them
        // out), and at one more.
        {{89478484, 1, 0, 0}, 1, nullptr},
        {{89478485, 1, 0, 0}, 0, "89478485 vertices: the module sizes at most 89478484 in one 32-bit block"},
        {{10, 178956969, 0, 0}, 0, nullptr},
        {{10, 178956970, 0, 0}, 0, "178956970 triangles: the module sizes at most 178956969"},
        {{10, 1, 89478484, 0}, 0, nullptr},
        {{10, 1, 89478485, 0}, 0, "89478485 strips: the module sizes at most 89478484"},
        {{10, 1, 1, 536870909}, 0, nullptr},
        {{10, 1, 1, 536870910}, 0, "536870910 indices in one strip: the module sizes at most 536870909"},
        {{3000000000ull, 1, 0, 0}, 0, "3000000000 vertices: a PLOM count holds at most 2147483647"},
        {{10, 1, 2147483648ull, 0}, 0, "2147483648 strips: a PLOM count holds"},
    };
    for (const TCase& c : cases) {
        // An empty string means accepted. Reasons are matched by a part, so the text may run on
        // after it.
        const std::string why = convert::CheckPlomCounts(c.Counts, c.Base);
        if (c.Reason) {
            EXPECT_NE(why.find(c.Reason), std::string::npos) << why;
        } else {
            EXPECT_EQ(why, "");
        }
    }
}

}  // namespace
