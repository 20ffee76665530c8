// Nothing lost without a word on the way out of PLOM: OBJ keeps every
// Double's digits, the float formats count what changes, degenerate
// triangles are left out and counted, a file whose check found geometry lost
// is not converted unless asked, and an index base that is a guess is said.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/convert/convert_fixture.h"
#include "tools/plom/convert/plom/ShortestReal.h"

namespace {

using namespace convert_test;

// A PLOM file of these vertices (three coordinates each) and triangles.
std::string Plom(const std::vector<std::string>& vertices, const std::vector<std::string>& triangles) {
    std::string text = "[info]\r\nformat    = plom\r\nvertices  = " + std::to_string(vertices.size()) +
                       "\r\ntriangles = " + std::to_string(triangles.size()) + "\r\n\r\n[vertices]\r\ndim=3\r\n";
    for (const std::string& v : vertices) text += v + "\r\n";
    text += "\r\n[triangles]\r\n";
    for (const std::string& t : triangles) text += t + "\r\n";
    return text;
}

// The numbers of the OBJ's lines that start with tag ("v ", "f ").
std::vector<std::string> ObjNumbers(const std::string& obj, const std::string& tag) {
    std::vector<std::string> numbers;
    std::istringstream lines(obj);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, tag.size(), tag) != 0) continue;
        std::istringstream words(line.substr(tag.size()));
        for (std::string w; words >> w;) numbers.push_back(w);
    }
    return numbers;
}

// Every coordinate of the OBJ reads back, correctly rounded, as the very
// Double the loader read from the PLOM file; the site coordinate keeps its
// text. Random Doubles of every size, written as the PLOM writer writes
// them, hold the promise beyond the hand-picked ones.
TEST(ConvertOutOfPlomNothingLost, ObjHoldsTheLoadersDoublesDigitForDigit) {
    std::vector<std::string> vertices = {"4512345.671 5412345.125 312.004", "0.1 -0 1e-7",
                                         "123456789.123456789 5e-324 1.7976931348623157e308"};
    std::mt19937_64 random(23);
    for (int v = 0; v < 3000; ++v) {
        std::string line;
        for (int k = 0; k < 3; ++k) {
            double x;
            do {
                const uint64_t bits = random();
                std::memcpy(&x, &bits, sizeof x);
            } while (!std::isfinite(x));
            if (v % 2) x = std::ldexp(static_cast<double>(random() % 100000000) / 1000.0, 0);  // site-like
            char text[convert::MaxRealText];
            line += (k ? " " : "") + std::string(text, static_cast<size_t>(convert::WriteShortestDouble(x, text)));
        }
        vertices.push_back(line);
    }
    std::vector<std::string> triangles;
    for (size_t t = 0; t + 2 < vertices.size(); t += 3)
        triangles.push_back(std::to_string(t) + " " + std::to_string(t + 1) + " " + std::to_string(t + 2));
    const std::string in = PathOf("digits.plom"), out = PathOf("digits.obj");
    WriteFile(in, Plom(vertices, triangles));
    const TRun run = RunPlom("convert '" + in + "' '" + out + "' --keep-degenerate");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string obj = ReadFile(out);
    EXPECT_EQ(obj.find("\nv 4512345.671 5412345.125 312.004\n"), obj.find("\nv ")) << obj.substr(0, 200);

    TLoaded model(in);
    ASSERT_EQ(model.Result, 0);
    const std::vector<std::string> numbers = ObjNumbers(obj, "v ");
    ASSERT_EQ(numbers.size(), vertices.size() * 3);
    for (int32_t v = 0; v < model->VertexCount; ++v) {
        const TVertex& p = model->Vertices[v];
        const double xyz[3] = {p.X, p.Y, p.Z};
        for (int k = 0; k < 3; ++k) {
            const std::string& text = numbers[size_t(v) * 3 + size_t(k)];
            double back = 0;
            std::from_chars(text.data(), text.data() + text.size(), back);
            ASSERT_TRUE(SameBits(back, xyz[k])) << "vertex " << v << ": " << text;
        }
    }
}

struct TFloatCase {
    const char* Extension;
    const char* Word;
};

// Formats of 32-bit floats: a coordinate that does not survive is counted,
// with the largest change; floats, and decimals whose float gives their
// digits back (0.1), say nothing.
TEST(ConvertOutOfPlomNothingLost, FloatFormatsCountTheCoordinatesThatDoNotSurvive) {
    const std::string site = PathOf("site.plom"), plain = PathOf("plain.plom");
    WriteFile(site, Plom({"4512345.671 5412345.5 0.5", "4512346.5 5412345.5 0.5", "4512345.5 5412346.0 0.1"},
                         {"0 1 2"}));
    WriteFile(plain, Plom({"0 0 0", "1 0 0.5", "0.1 1.23 -7.77"}, {"0 1 2"}));
    const TFloatCase cases[] = {{"ply", "PLY"}, {"stl", "STL"}, {"gltf", "glTF"}, {"glb", "GLB"}};
    for (const TFloatCase& c : cases) {
        SCOPED_TRACE(c.Extension);
        const std::string out = PathOf(std::string("site.") + c.Extension);
        const TRun run = RunPlom("convert '" + site + "' '" + out + "'");
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, out + ": warning: 1 of 9 coordinates does not survive the 32-bit floats " + c.Word +
                               " holds; the largest change: vertex 1's x, 4512345.671, written as 4512345.5 (a change "
                               "of 0.17100000008940697) [coordinates-change]\n");
        EXPECT_TRUE(Exists(out));
        const std::string refused = PathOf(std::string("site-strict.") + c.Extension);
        const TRun strict = RunPlom("convert '" + site + "' '" + refused + "' --strict");
        EXPECT_EQ(strict.Status, 2);
        EXPECT_FALSE(Exists(refused));
        const TRun floats = RunPlom("convert '" + plain + "' '" + PathOf(std::string("plain.") + c.Extension) + "'");
        EXPECT_EQ(floats.Status, 0);
        EXPECT_EQ(floats.Err, "");
    }
    const TRun obj = RunPlom("convert '" + site + "' '" + PathOf("site.obj") + "'");
    EXPECT_EQ(obj.Status, 0);
    EXPECT_EQ(obj.Err, "");

    // Random coordinates: floats, short decimals whose float gives their
    // digits back, and site coordinates that lose theirs. What the warning
    // counts is what a way into PLOM again does not give back.
    std::mt19937_64 random(32);
    std::vector<std::string> vertices;
    for (int v = 0; v < 1000; ++v) {
        std::string line;
        for (int k = 0; k < 3; ++k) {
            const uint64_t kind = random() % 3;
            const double x = kind == 0   ? double(float(double(random() % 1000000) / 7.0))
                             : kind == 1 ? double(random() % 100000) / 100.0
                                         : double(random() % 100000000) / 1000.0 + 4000000.0;
            char text[convert::MaxRealText];
            line += (k ? " " : "") + std::string(text, static_cast<size_t>(convert::WriteShortestDouble(x, text)));
        }
        vertices.push_back(line);
    }
    std::vector<std::string> triangles;
    for (size_t t = 0; t + 2 < vertices.size(); t += 3)
        triangles.push_back(std::to_string(t) + " " + std::to_string(t + 1) + " " + std::to_string(t + 2));
    const std::string many = PathOf("many-floats.plom"), ply = PathOf("many-floats.ply"),
                      back = PathOf("many-floats-back.plom"), exact = PathOf("many-floats-exact.plom");
    WriteFile(many, Plom(vertices, triangles));
    const TRun run = RunPlom("convert '" + many + "' '" + ply + "' --keep-degenerate");
    EXPECT_EQ(run.Status, 0);
    // Back by the floats' shortest digits (the default) and by their exact
    // values: a coordinate either gives back survives.
    ASSERT_EQ(RunPlom("convert '" + ply + "' '" + back + "' --normals none --keep-degenerate").Status, 0);
    ASSERT_EQ(RunPlom("convert '" + ply + "' '" + exact + "' --normals none --keep-degenerate --digits exact").Status,
              0);
    TLoaded before(many), after(back), afterExact(exact);
    ASSERT_EQ(after->VertexCount, before->VertexCount);
    ASSERT_EQ(afterExact->VertexCount, before->VertexCount);
    uint64_t changed = 0;
    double largest = 0;
    for (int32_t v = 0; v < before->VertexCount; ++v) {
        const TVertex &p = before->Vertices[v], &q = after->Vertices[v], &e = afterExact->Vertices[v];
        const double xyz[3] = {p.X, p.Y, p.Z}, again[3] = {q.X, q.Y, q.Z}, widened[3] = {e.X, e.Y, e.Z};
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(float(xyz[k]), float(again[k])) << "vertex " << v;  // the same vertex, in order
            if (SameBits(xyz[k], again[k]) || SameBits(xyz[k], widened[k])) continue;
            ++changed;
            largest = std::max(largest, std::fabs(double(float(xyz[k])) - xyz[k]));
        }
    }
    ASSERT_GT(changed, 0u);
    char change[40];
    const std::string changeText(change, std::to_chars(change, change + sizeof change, largest).ptr);
    EXPECT_EQ(run.Err.rfind(ply + ": warning: " + std::to_string(changed) + " of 3000 coordinates do not survive", 0),
              0u)
        << run.Err;
    EXPECT_NE(run.Err.find("(a change of " + changeText + ") [coordinates-change]\n"), std::string::npos) << run.Err;
}

// The box plom info shows is the record's, in 32-bit floats: a site
// coordinate shows as its float, and the line says so.
TEST(ConvertOutOfPlomNothingLost, InfoSaysItsBoxIsTheRecordsFloats) {
    const std::string in = PathOf("site-info.plom");
    WriteFile(in, Plom({"4512345.671 0 0", "4512346.5 1 0", "4512345.5 0 1"}, {"0 1 2"}));
    const TRun run = RunPlom("info '" + in + "'");
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("\nbox:           x 4512345.5 .. 4512346.5  y 0 .. 1  z 0 .. 1 (the record's float box)\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(RunPlom("info --help").Out.find("the record's 32-bit floats"), std::string::npos);
}

// Triangles with two corners at one place, by index or by coordinates, are
// left out and counted, as on the way in; --keep-degenerate writes them.
TEST(ConvertOutOfPlomNothingLost, DegenerateTrianglesAreLeftOutAndCounted) {
    // Vertex 3 stands where vertex 2 does.
    const std::string in = PathOf("degenerate.plom"), out = PathOf("degenerate.obj");
    WriteFile(in, Plom({"0 0 0", "1 0 0", "0 1 0", "0 1 0"}, {"0 1 2", "2 0 0", "1 2 3"}));
    const std::string checkWarning =
        in + ":15:1: warning: triangle 2 is degenerate: 2 0 0 repeats a vertex [degenerate-triangle]\n";
    const TRun run = RunPlom("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, checkWarning + in +
                           ": warning: 2 degenerate triangles left out: each has two corners at one place "
                           "(--keep-degenerate keeps them) [degenerate-left-out]\n");
    EXPECT_EQ(ObjNumbers(ReadFile(out), "f "), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_NE(run.Out.find("1 mesh, 4 vertices, 1 triangle,"), std::string::npos) << run.Out;

    const TRun kept = RunPlom("convert '" + in + "' '" + out + "' --keep-degenerate");
    EXPECT_EQ(kept.Status, 0);
    EXPECT_EQ(kept.Err, checkWarning);
    EXPECT_EQ(ObjNumbers(ReadFile(out), "f ").size(), 9u);

    // A file cut short inside a triangle line: "2 0" is read as 2 0 0, and
    // the triangle never begun stays 0 0 0.
    std::string cutShort = Plom({"0 0 0", "1 0 0", "0 1 0"}, {"0 1 2", "2 0"});
    cutShort.replace(cutShort.find("triangles = 2"), 13, "triangles = 3");
    cutShort.resize(cutShort.size() - 2);
    WriteFile(in, cutShort);
    const TRun cut3 = RunPlom("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(cut3.Status, 0);
    EXPECT_NE(cut3.Err.find(in + ": warning: 2 degenerate triangles left out"), std::string::npos) << cut3.Err;
    EXPECT_EQ(ObjNumbers(ReadFile(out), "f "), (std::vector<std::string>{"1", "2", "3"}));

    // Nothing else: nothing to write.
    const std::string cut = PathOf("cut.plom"), never = PathOf("cut.obj");
    WriteFile(cut, Plom({"0 0 0", "1 0 0", "0 1 0"}, {"2 0 0"}));
    const TRun none = RunPlom("convert '" + cut + "' '" + never + "'");
    EXPECT_EQ(none.Status, 2);
    EXPECT_NE(none.Err.find(cut + ": error: every triangle is degenerate"), std::string::npos) << none.Err;
    EXPECT_FALSE(Exists(never));
}

struct TLostCase {
    const char* Name;
    std::string Plom;
    const char* Kinds;  // as the refusal lists them
    bool Mendable;      // plom fix mends it
};

// A file whose check found geometry lost becomes no mesh of zeros: it is
// refused (exit 2, nothing written), pointed to plom fix where that mends
// it; --accept-loss converts it as it loads.
TEST(ConvertOutOfPlomNothingLost, AFileThatLostGeometryIsNotConvertedUnlessAccepted) {
    const std::string body = "dim=3\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n\r\n[triangles]\r\n0 1 2\r\n";
    const std::string head = "[info]\r\nformat    = plom\r\nvertices  = 3\r\ntriangles = 1\r\n";
    // The count says one triangle; two lines follow.
    std::string after = Plom({"1 0 0", "0 1 0", "0 0 1"}, {"0 1 2", "0 2 1"});
    after.replace(after.find("triangles = 2"), 13, "triangles = 1");
    const TLostCase cases[] = {
        {"a misspelt header", head + "\r\n[vertixes]\r\n" + body, "misspelt-header, section-missing", true},
        {"no empty line after the header", head + "[vertices]\r\n" + body, "header-group-passed-over, section-missing",
         true},
        {"lines after the count", after, "lines-after-section", true},
    };
    for (const TLostCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string in = PathOf("lost.plom"), out = PathOf("lost.glb");
        std::remove(out.c_str());
        WriteFile(in, c.Plom);
        const TRun run = RunPlom("convert '" + in + "' '" + out + "'");
        EXPECT_EQ(run.Status, 2);
        const std::string refusal = in + ": error: not converted: its check found geometry lost (" + c.Kinds + ")" +
                                    (c.Mendable ? "; plom fix mends the file, or" : ";") +
                                    " --accept-loss converts it as it loads\n";
        EXPECT_EQ(run.Err.substr(run.Err.size() - std::min(run.Err.size(), refusal.size())), refusal) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_FALSE(Exists(out));
        EXPECT_EQ(HiddenFiles(), std::vector<std::string>());

        const TRun accepted = RunPlom("convert '" + in + "' '" + out + "' --accept-loss --keep-degenerate");
        EXPECT_EQ(accepted.Status, 0) << accepted.Err;
        EXPECT_TRUE(Exists(out));
    }
    EXPECT_EQ(RunPlom("convert in.obj out.plom --accept-loss").Status, 64);  // for reading PLOM only
}

// A writer's padding rows after the triangles lose nothing: the file
// converts, with check's warning, and the padding becomes no triangle.
TEST(ConvertOutOfPlomNothingLost, PaddingRowsAreNoLostGeometry) {
    std::string padded = Plom({"1 0 0", "0 1 0", "0 0 1"}, {"0 1 2", "-1 -1 -1"});
    padded.replace(padded.find("triangles = 2"), 13, "triangles = 1");
    const std::string in = PathOf("padded.plom"), out = PathOf("padded.obj");
    WriteFile(in, padded);
    const TRun run = RunPlom("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("[padding-after-section]"), std::string::npos) << run.Err;
    const std::string obj = ReadFile(out);
    EXPECT_NE(obj.find("f 1 2 3"), std::string::npos) << obj;
    EXPECT_EQ(obj.find("f 0"), std::string::npos) << obj;
}

struct TBaseCase {
    const char* Name;
    std::vector<std::string> Triangles;
    const char* Option;
    bool Warned;                         // the base is a guess, and said to be
    int Base;                            // as the outcome line gives it
    std::vector<std::string> Faces;      // the OBJ's, counted from 1
};

// Files written by tools that count from 1 are read as such where the
// indices say so; where both bases fit, the guess is a warning, and
// --index-base settles it.
TEST(ConvertOutOfPlomNothingLost, AnIndexBaseThatIsAGuessIsSaid) {
    const std::vector<std::string> square = {"0 0 0", "1 0 0", "1 1 0", "0 1 0"};
    const TBaseCase cases[] = {
        {"an index 0", {"0 1 2", "0 2 3"}, "", false, 0, {"1", "2", "3", "1", "3", "4"}},
        {"an index 4 of 4 vertices", {"1 2 3", "1 3 4"}, "", false, 1, {"1", "2", "3", "1", "3", "4"}},
        {"indices 1..3 of 4 vertices", {"1 3 2"}, "", true, 0, {"2", "4", "3"}},
        {"indices 1..3, from 1 as said", {"1 3 2"}, "--index-base 1", false, 1, {"1", "3", "2"}},
        {"indices 1..3, from 0 as said", {"1 3 2"}, "--index-base 0", false, 0, {"2", "4", "3"}},
    };
    const std::string in = PathOf("base.plom"), out = PathOf("base.obj");
    for (const TBaseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(in, Plom(square, c.Triangles));
        const TRun run = RunPlom("convert '" + in + "' '" + out + "' " + c.Option);
        EXPECT_EQ(run.Status, 0) << run.Err;
        const std::string warning = in +
                                    ": warning: the indices fit counting from 0 and from 1 (none is 0, none is 4, "
                                    "the vertex count): taken as counting from 0 (--index-base 0 or 1 says which) "
                                    "[index-base-guessed]\n";
        EXPECT_EQ(run.Err.find(warning) != std::string::npos, c.Warned) << run.Err;
        EXPECT_NE(run.Out.find("indices from " + std::to_string(c.Base) + "\n"), std::string::npos) << run.Out;
        EXPECT_EQ(ObjNumbers(ReadFile(out), "f "), c.Faces);
    }
}

}  // namespace
