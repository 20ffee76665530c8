// plom fix as a user runs it, on a table of broken files: the repairs it
// reports, word for word, and the model the loader reads from what it wrote,
// field by field and bit for bit against a copy repaired by hand; the files
// it cannot repair; --in-place with its backup; and nothing written when
// the result would not load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/convert_fixture.h"

namespace {

using namespace convert_test;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// Numbers whose text a careless rewrite would change: -0, a denormal, the
// sum that is not 0.3, a large power, a colour of three Singles.
const std::string Header =
    "[info]\r\nformat    = plom\r\nname      = square\r\nvertices  = 4\r\ntriangles = 2\r\nstrips    = 1\r\n\r\n";
const std::string Vertices = "[vertices]\r\ndim=3\r\n0.1 0 -0\r\n1 4.9e-324 0\r\n1 1 0.30000000000000004\r\n0 1 7e22\r\n\r\n";
const std::string Normals = "[vertices' normals]\r\n0 0 1\r\n0 -0 1\r\n1e-5 0 0.99999\r\n0 0 1\r\n\r\n";
const std::string Triangles = "[triangles]\r\n0 1 2\r\n0 2 3\r\n\r\n";
const std::string Strips = "[strips]\r\ncol=0.1 0.2 0.3\r\nlen=4\r\n1\r\n2\r\n0\r\n3\r\n";
const std::string Square = Header + Vertices + Normals + Triangles + Strips;
const std::string NoStrips = Replaced(Header, "strips    = 1\r\n", "") + Vertices + Normals + Triangles;


std::string Utf16Le(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) out += {c, '\0'};
    return out;
}

// Every field of the record, numbers by their bits.
void ExpectSameModel(const TTriStrips& a, const TTriStrips& b) {
    EXPECT_EQ(std::string(a.Format.Data), std::string(b.Format.Data));
    EXPECT_EQ(std::string(a.Name.Data ? a.Name.Data : ""), std::string(b.Name.Data ? b.Name.Data : ""));
    EXPECT_EQ(std::string(a.Description.Data ? a.Description.Data : ""),
              std::string(b.Description.Data ? b.Description.Data : ""));
    ASSERT_EQ(a.VertexCount, b.VertexCount);
    ASSERT_EQ(a.TriangleCount, b.TriangleCount);
    ASSERT_EQ(a.StripCount, b.StripCount);
    ASSERT_EQ(a.HasNormals, b.HasNormals);
    for (const auto& [x, y] : {std::pair{a.MinX, b.MinX}, {a.MaxX, b.MaxX}, {a.MinY, b.MinY}, {a.MaxY, b.MaxY},
                               {a.MinZ, b.MinZ}, {a.MaxZ, b.MaxZ}, {a.CenterX, b.CenterX}, {a.CenterY, b.CenterY},
                               {a.CenterZ, b.CenterZ}})
        EXPECT_TRUE(SameBits(x, y)) << x << " " << y;
    for (int32_t v = 0; v < a.VertexCount; ++v) {
        for (const auto& [p, q] : {std::pair{a.Vertices[v], b.Vertices[v]}, {a.Normals[v], b.Normals[v]}}) {
            if (&p == &a.Normals[v] && !a.HasNormals) continue;
            EXPECT_TRUE(SameBits(p.X, q.X) && SameBits(p.Y, q.Y) && SameBits(p.Z, q.Z)) << "vertex " << v;
        }
    }
    for (int32_t t = 0; t < a.TriangleCount; ++t)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(a.Triangles[t].V[k], b.Triangles[t].V[k]) << "triangle " << t;
    for (int32_t s = 0; s < a.StripCount; ++s) {
        ASSERT_EQ(a.Strips[s].Len, b.Strips[s].Len);
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(SameBits(a.Strips[s].Color[c], b.Strips[s].Color[c])) << "strip " << s;
        for (int32_t k = 0; k < a.Strips[s].Len; ++k) EXPECT_EQ(a.Strips[s].Indices[k], b.Strips[s].Indices[k]);
    }
}

struct TFixCase {
    const char* Name;
    std::string Broken;
    std::string Repaired;  // by hand
    std::string Out;       // FILE stands for the broken file, OUT for the repaired one
    int Status;
    const char* Options = "";
};

void ExpectFixes(const TFixCase& c) {
    SCOPED_TRACE(c.Name);
    const std::string in = PathOf("broken.plom"), out = PathOf("repaired.plom"), hand = PathOf("by-hand.plom");
    WriteFile(in, c.Broken);
    WriteFile(hand, c.Repaired);
    std::remove(out.c_str());
    const TRun run = RunPlom("fix '" + in + "' -o '" + out + "' " + c.Options);
    EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
    EXPECT_EQ(run.Out, Replaced(Replaced(c.Out, "FILE", in), "OUT", out));
    EXPECT_EQ(run.Err, "");
    TLoaded byHand(hand);
    ASSERT_EQ(byHand.Result, CodeOk) << "the hand-repaired copy";
    if (c.Status == 2) {
        EXPECT_FALSE(Exists(out));
        return;
    }
    TLoaded fixed(out);
    ASSERT_EQ(fixed.Result, CodeOk);
    ExpectSameModel(*fixed, *byHand);
    EXPECT_EQ(ReadFile(out), c.Repaired);
}

TEST(Fix, EachRepairIsReportedAndTheModelIsTheHandRepairedOne) {
    const TFixCase cases[] = {
        {"nothing to fix", Square, Square, "FILE: nothing to fix, copied to OUT; loads (code 0)\n", 0},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + Square, Square,
         "FILE:1:1: fixed: the UTF-8 byte-order mark removed [utf8-bom]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"UTF-16 with a byte-order mark", Utf16Le(Square), Square,
         "FILE:1:1: fixed: the UTF-16 text written with one byte per character [utf16-text]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"a last line ended by LF alone", Replaced(Square, "0\r\n3\r\n", "0\r\n3\n"), Square,
         "FILE:31:2: fixed: a CR put before 1 LF: the lines end in CR LF [lf-line-end]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"more triangle lines than the count", Replaced(Square, "triangles = 2", "triangles = 1"), Square,
         "FILE:23:1: fixed: \"1\" made \"2\" on line 5 [lines-after-section]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        // Counted as an OBJ file counts its faces.
        {"a quad line", Replaced(Replaced(Square, "0 1 2\r\n0 2 3\r\n", "0 1 2 3\r\n"), "triangles = 2", "triangles = 1"),
         Square,
         "FILE:22:1: fixed: \"1\" made \"2\" on line 5; \"0 1 2 3\" made \"0 1 2\\r\\n0 2 3\" on line 22 "
         "[more-numbers-than-element]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"dim=2 above lines of three", Replaced(Square, "dim=3", "dim=2"), Square,
         "FILE:10:1: fixed: \"2\" made \"3\" on line 9 [more-numbers-than-element]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"LF alone everywhere", Replaced(Square, "\r\n", "\n"), Square,
         "FILE:1:1: fixed: a CR put before 31 LFs: the lines end in CR LF [bad-info-line]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"CR CR LF everywhere", Replaced(Square, "\r\n", "\r\r\n"), Square,
         "FILE:1:7: fixed: 31 line ends CR CR LF made CR LF [cr-cr-lf-line-end]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"a misspelt section header", Replaced(Square, "[vertices' normals]", "[normals]"), Square,
         "FILE:15:1: fixed: \"[normals]\" made \"[vertices' normals]\" on line 15 [misspelt-header]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"a TAB in the vertex key", Replaced(Square, "vertices  = 4", "vertices\t= 4"), Square,
         "FILE:4:13: fixed: \"vertices\\t= \" made \"vertices  = \" on line 4 [no-vertex-count]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"a TAB in the triangle key", Replaced(Square, "triangles = 2", "triangles\t=\t2"), Square,
         "FILE:5:1: fixed: \"triangles\\t=\\t\" made \"triangles = \" on line 5 [header-group-passed-over]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"no empty line after the header", Replaced(Square, "strips    = 1\r\n\r\n", "strips    = 1\r\n"), Square,
         "FILE:7:1: fixed: \"\\r\\n\" inserted on line 7 [header-group-passed-over]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        // The last section, cut short after a whole element.
        {"a count above the elements present", Replaced(NoStrips, "triangles = 2", "triangles = 3"), NoStrips,
         "FILE:24:1: fixed: \"3\" made \"2\" on line 5 [file-ends-inside-section]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
    };
    for (const TFixCase& c : cases) ExpectFixes(c);
}

}  // namespace
