// The warnings for a cut-short file and a misspelt section header on a mesh
// of real size: a generated grid, and the scanned bunny when the mesh cache
// holds it (scripts/fetch-meshes.sh; never fetched by the tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/MeshCache.h"
#include "tests/support/GridMesh.h"
#include "tests/support/parser_fixture.h"
#include "tests/tools/check_output.h"
#include "tools/plom/check/QuotedText.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The mesh as the converter writes it.
std::string Written(const convert::TPlomMesh& mesh, convert::TDigits digits) {
    const std::string path = plomtest::TempPath("written.plom");
    FILE* out = std::fopen(path.c_str(), "wb");
    convert::TProgress quiet(false);
    const bool written = out && convert::WritePlom(mesh, 0, out, quiet, digits);
    if (out) std::fclose(out);
    std::string bytes = written ? ReadAll(path) : "";
    std::remove(path.c_str());
    return bytes;
}

// The grid of the load benchmark, 200 x 200 vertices.
std::string Grid() { return Written(plombench::GridMesh(200, 4), convert::TDigits::Float); }

// The bunny as PLOM, from the cache's ASCII PLY (positions and triangles).
std::string Bunny() {
    const std::string path = plomtest::MeshCache() + "/bunny.ply";
    std::ifstream in(path);
    if (!in) return "";
    std::string word;
    long vertices = 0, faces = 0;
    while (in >> word && word != "end_header") {
        if (word == "element") {
            std::string what;
            long n;
            in >> what >> n;
            (what == "vertex" ? vertices : faces) = n;
        }
    }
    convert::TPlomMesh mesh;
    mesh.Name = "bunny";
    for (long i = 0; i < vertices; ++i) {
        double x, y, z;
        in >> x >> y >> z;
        mesh.Positions.insert(mesh.Positions.end(), {x, y, z});
    }
    for (long i = 0; i < faces; ++i) {
        long n;
        uint32_t a, b, c;
        in >> n >> a >> b >> c;
        mesh.Triangles.insert(mesh.Triangles.end(), {a, b, c});
    }
    return in ? Written(mesh, convert::TDigits::Exact) : "";
}

// Cut just after the first number of line `line` of the triangle section,
// and a misspelt strip header.
void ExpectWarnings(const std::string& name, const std::string& mesh, int64_t triangles) {
    SCOPED_TRACE(name);
    const size_t section = mesh.find("[triangles]\r\n") + 13;
    size_t cut = section;
    const int64_t keep = triangles / 2;
    for (int64_t i = 0; i < keep; ++i) cut = mesh.find("\r\n", cut) + 2;
    cut = mesh.find(' ', cut);  // the next triangle keeps only its first index
    std::string bytes = mesh;
    const size_t strips = bytes.find("[strips]");
    if (strips != std::string::npos) bytes.replace(strips, 8, "[Strip]");
    plomtest::FixtureFile misspelt(bytes);
    const plomtest::CheckOutput m = plomtest::RunCheck(misspelt.Path(), TLineReader::DefaultBlockSize);
    EXPECT_EQ(m.Result, 0);
    if (strips != std::string::npos) {
        bool named = false;  // in file order, after the header's warning on the strip count
        for (const std::string& line : m.Lines)
            named = named || (line.find("warning: the line \"[Strip]\" looks like a section header") != std::string::npos &&
                              line.find("did you mean \"[strips]\"?") != std::string::npos);
        EXPECT_TRUE(named);
    }

    plomtest::FixtureFile shortened(mesh.substr(0, cut));
    const plomtest::CheckOutput s = plomtest::RunCheck(shortened.Path(), TLineReader::DefaultBlockSize);
    EXPECT_EQ(s.Result, 0) << "the module loads a cut file";
    // The triangle cut in two keeps its first index.
    const size_t first = mesh.rfind('\n', cut) + 1;
    const std::string expected = "the file ends inside \"[triangles]\": " + plomtool::Grouped(keep) + " of " +
                                 plomtool::Grouped(triangles) + " triangles read; triangle " +
                                 std::to_string(keep + 1) + " is cut short and reads as " +
                                 mesh.substr(first, cut - first) + " 0 0; the rest read as 0 0 0 "
                                 "[file-ends-inside-section]";
    bool found = false;
    for (const std::string& line : s.Lines) found = found || line.find(expected) != std::string::npos;
    EXPECT_TRUE(found) << expected;
}

TEST(RealMesh, CutShortAndMisspeltHeaderOnAGrid) {
    ExpectWarnings("grid", Grid(), 199 * 199 * 2);
}

TEST(RealMesh, CutShortAndMisspeltHeaderOnTheBunny) {
    const std::string bunny = Bunny();
    if (bunny.empty()) GTEST_SKIP() << "no bunny.ply in the mesh cache";
    const size_t at = bunny.find("triangles = ") + 12;
    ExpectWarnings("bunny", bunny, std::stoll(bunny.substr(at)));
}

}  // namespace
