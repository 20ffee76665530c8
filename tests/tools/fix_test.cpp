// plom fix as a user runs it, on a table of broken files: the repairs it
// reports, word for word, and the model the loader reads from what it wrote,
// field by field and bit for bit against a copy repaired by hand; the files
// it cannot repair; --in-place with its backup; and nothing written when
// the result would not load.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/convert/convert_fixture.h"

namespace {

using namespace convert_test;

// Replaces every occurrence and goes on behind the text just put in, so a replacement that
// contains the searched text still ends: "\r\n" made "\r\r\n" would otherwise be found again for
// ever. An empty from would never end. A text that does not occur leaves the string as it was,
// without a word, so the cases depend on the exact spelling of the constants below.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// Numbers whose text a careless rewrite would change: -0, a denormal, the
// sum that is not 0.3, a large power, a colour of three Singles.
const std::string Header =
    "[info]\r\nformat    = plom\r\nname      = square\r\nvertices  = 4\r\ntriangles = 2\r\nstrips    = 1\r\n\r\n";
const std::string Vertices = "[vertices]\r\ndim=3\r\n0.1 0 -0\r\n1 4.9e-324 0\r\n1 1 0.30000000000000004\r\n0 1 7e22\r\n\r\n";
// One normal per vertex and no dim line. "0 0 1" occurs twice, so a test that removes only the
// last normal searches for it together with the empty line and the "[triangles]" that follow.
const std::string Normals = "[vertices' normals]\r\n0 0 1\r\n0 -0 1\r\n1e-5 0 0.99999\r\n0 0 1\r\n\r\n";
const std::string Triangles = "[triangles]\r\n0 1 2\r\n0 2 3\r\n\r\n";
// One index a line and no empty line at the end: the file's last bytes are "3\r\n", which the
// cases about its last line change.
const std::string Strips = "[strips]\r\ncol=0.1 0.2 0.3\r\nlen=4\r\n1\r\n2\r\n0\r\n3\r\n";
const std::string Square = Header + Vertices + Normals + Triangles + Strips;
// Longer than the loader's read block.
const std::string LongFile = [] {
    // Each vertex is one number on one line, from 0.5 to 19999.5, about 169,000 bytes in all. The
    // test with a file size limit also relies on this length.
    std::string f = "[info]\r\nformat    = plom\r\nvertices  = 20000\r\n\r\n[vertices]\r\ndim=1\r\n";
    for (int v = 0; v < 20000; ++v) f += std::to_string(v) + ".5\r\n";
    return f;
}();
// Ends with the triangles, and the header has no strips key, so a triangle count that is too high
// meets the end of the file and not another section.
const std::string NoStrips = Replaced(Header, "strips    = 1\r\n", "") + Vertices + Normals + Triangles;


// The byte-order mark FF FE, then each byte with a zero high byte after it. This is right for
// characters up to U+00FF held as one byte each, and turns n bytes into 2 + 2n.
std::string Utf16Le(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) out += {c, '\0'};
    return out;
}

// Every field of the record, numbers by their bits.
void ExpectSameModel(const TTriStrips& a, const TTriStrips& b) {
    // Compared as C strings, up to the first zero byte. A name or description that is null counts
    // as equal to an empty one; the format is read without that guard, so both models must have
    // loaded.
    EXPECT_EQ(std::string(a.Format.Data), std::string(b.Format.Data));
    EXPECT_EQ(std::string(a.Name.Data ? a.Name.Data : ""), std::string(b.Name.Data ? b.Name.Data : ""));
    EXPECT_EQ(std::string(a.Description.Data ? a.Description.Data : ""),
              std::string(b.Description.Data ? b.Description.Data : ""));
    // The counts come first and stop the function when they differ, as the loops below take their
    // bounds from a and would read past a shorter array in b.
    ASSERT_EQ(a.VertexCount, b.VertexCount);
    ASSERT_EQ(a.TriangleCount, b.TriangleCount);
    ASSERT_EQ(a.StripCount, b.StripCount);
    ASSERT_EQ(a.HasNormals, b.HasNormals);
    for (const auto& [x, y] : {std::pair{a.MinX, b.MinX}, {a.MaxX, b.MaxX}, {a.MinY, b.MinY}, {a.MaxY, b.MaxY},
                               {a.MinZ, b.MinZ}, {a.MaxZ, b.MaxZ}, {a.CenterX, b.CenterX}, {a.CenterY, b.CenterY},
                               {a.CenterZ, b.CenterZ}})
        EXPECT_TRUE(SameBits(x, y)) << x << " " << y;
    // Bits and not ==, for which 0 and -0 are equal: a repair that lost the sign of a -0 in Square
    // would pass.
    auto same = [](const TVertex& p, const TVertex& q) {
        return SameBits(p.X, q.X) && SameBits(p.Y, q.Y) && SameBits(p.Z, q.Z);
    };
    for (int32_t v = 0; v < a.VertexCount; ++v) {
        EXPECT_TRUE(same(a.Vertices[v], b.Vertices[v])) << "vertex " << v;
        if (a.HasNormals) {
            EXPECT_TRUE(same(a.Normals[v], b.Normals[v])) << "normal " << v;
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

// One run of plom fix and what it must give. Repaired has to load in every case, even where Status
// is 2 and nothing is written, as ExpectFixes loads it before it looks at the status; such cases
// carry Square. Options is put at the end of the command line.
struct TFixCase {
    const char* Name;
    std::string Broken;
    std::string Repaired;  // by hand
    std::string Out;       // FILE stands for the broken file, OUT for the repaired one
    int Status;
    const char* Options = "";
};

// Runs one case end to end: it writes the broken file and the hand-repaired copy, runs the
// command, compares status and report, then loads both results and compares models and bytes. A
// failed ASSERT leaves only this function, so a table's later cases still run.
void ExpectFixes(const TFixCase& c) {
    SCOPED_TRACE(c.Name);
    const std::string in = PathOf("broken.plom"), out = PathOf("repaired.plom"), hand = PathOf("by-hand.plom");
    WriteFile(in, c.Broken);
    WriteFile(hand, c.Repaired);
    // An output left by the case before would make a refusal look like a file written, and a file
    // not written look like a success.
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
    // The model first, whose failures name the vertex, normal, triangle or strip that differs;
    // then the bytes, which also cover what the loader passes over.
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
        {"more vertex and normal lines than the count", Replaced(Square, "vertices  = 4", "vertices  = 3"), Square,
         "FILE:13:1: fixed: \"3\" made \"4\" on line 4 [lines-after-section]\n"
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
        // The line ends mended bring the next repair to light.
        {"LF alone everywhere and a misspelt header", Replaced(Replaced(Square, "[vertices' normals]", "[normals]"), "\r\n", "\n"),
         Square,
         "FILE:1:1: fixed: a CR put before 31 LFs: the lines end in CR LF [bad-info-line]\n"
         "FILE:15:1: fixed: \"[normals]\" made \"[vertices' normals]\" on line 15 [misspelt-header]\n"
         "FILE: 2 fixes, written to OUT; loads (code 0)\n",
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
        // The load stops in the header; the repair keeps all the rest.
        {"a TAB in the vertex key of a long file", Replaced(LongFile, "vertices  = 20000", "vertices\t= 20000"),
         LongFile,
         "FILE:3:17: fixed: \"vertices\\t= \" made \"vertices  = \" on line 3 [no-vertex-count]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        // The next section's header read as the first number of one more.
        {"a count above the triangle lines", Replaced(Square, "triangles = 2", "triangles = 3"), Square,
         "FILE:25:1: fixed: \"3\" made \"2\" on line 5 [invalid-number]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        // Headers as they are typed by hand.
        {"a key padded short on the format line", Replaced(Square, "format    = plom", "format = plom"), Square,
         "FILE:2:1: fixed: \"format = \" made \"format    = \" on line 2 [bad-format-key]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"a TAB on the format line", Replaced(Square, "format    = plom", "format\t= plom"), Square,
         "FILE:2:1: fixed: \"format\\t= \" made \"format    = \" on line 2 [bad-format-key]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"a blank too many on the format line", Replaced(Square, "format    = plom", "format     = plom"), Square,
         "FILE:2:13: fixed: \"format     = \" made \"format    = \" on line 2 [bad-format-word]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"one blank before the name's =", Replaced(Square, "name      = square", "name = square"), Square,
         "FILE:3:14: fixed: \"name = \" made \"name      = \" on line 3 [no-vertex-count]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"[info] with a trailing blank", Replaced(Square, "[info]", "[info] "), Square,
         "FILE:1:1: fixed: \" \" removed on line 1 [bad-info-line]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"dim = 3", Replaced(Square, "dim=3", "dim = 3"), Square,
         "FILE:9:1: fixed: \"dim = \" made \"dim=\" on line 9 [bad-dim-tag]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        {"no triangle count", Replaced(Square, "triangles = 2\r\n", ""),
         Replaced(Square, "triangles = 2\r\nstrips    = 1\r\n", "strips    = 1\r\ntriangles = 2\r\n"),
         "FILE:21:1: fixed: \"triangles = 2\\r\\n\" inserted on line 6 [lines-after-section]\n"
         "FILE: 1 fix, written to OUT; loads (code 0)\n",
         0},
        // The LF is mended, and the triangles after it stay.
        {"LF alone after a header", Replaced(Square, "[triangles]\r\n", "[triangles]\n"), Square,
         "FILE:21:12: fixed: a CR put before 1 LF: the lines end in CR LF [lf-line-end]\n"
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

TEST(Fix, WhatHasNoMechanicalRepairIsLeftAndSaid) {
    // Takes out the fourth normal. Once the misspelt header is made the real one, the loader wants
    // four normals after it, and where the fourth should stand it meets "[triangles]", hence the
    // code 21 in the reports.
    const std::string ShortNormals = Replaced(Square, "0 0 1\r\n\r\n[triangles]", "\r\n[triangles]");
    const std::string outside = Replaced(Square, "0 2 3\r\n", "0 2 7\r\n");
    std::string wide = Utf16Le(Square);
    // The low byte comes first, so the last byte is the high half of the final LF: 0A 00 becomes
    // 0A 01, a character with no single-byte form. Square's 309 bytes make 620 here, and the last
    // pair begins at 2 + 2 * 308 = 618, the byte the note names.
    wide[wide.size() - 1] = '\x01';  // the last character is U+0100
    // The status tells the outcomes apart: 2 where the file does not load and nothing is written,
    // 1 where the output loads but warnings are left. A repair that would stop the load or bring a
    // new kind of warning is left out and reported, and the file is copied or gets only its other
    // repairs. The quad "0 1 2 2" shows the second kind: split, its other half would be "0 2 2",
    // with one vertex twice.
    const TFixCase cases[] = {
        {"an invalid number", Replaced(Square, "0.1 0 -0", "0.1.1 0 -0"), Square,
         "FILE:10:1: error: File format error (code 21): a real number for coordinate x of vertex 1 of 4, found "
         "\"0.1.1\"\n"
         "FILE: not fixed: it does not load (code 21) and nothing in it has a mechanical repair\n",
         2},
        {"UTF-16 with a character above 255", wide, Square,
         "FILE:1:1: error: File format error. Bad [INFO]. (code 22): the line \"[info]\" first, found "
         "\"\\xFF\\xFE[\\x00i\\x00n\\x00f\\x00o\\x00]\\x00\"\n"
         "FILE:1:1: warning: the file is UTF-16 (little-endian, with a byte-order mark): two bytes per character, "
         "where PLOM has one [utf16-text]\n"
         "FILE:1:1: note: PowerShell 5 writes UTF-16 with '>' and Out-File: write with Out-File -Encoding ascii (or "
         "Set-Content), or save the file as ANSI; converting its line ends does not help\n"
         "FILE:32:2: note: the character at byte 618 is above U+00FF and has no single-byte form, so the text is "
         "not rewritten mechanically\n"
         "FILE: not fixed: it does not load (code 22) and nothing in it has a mechanical repair\n",
         2},
        // Read as the normals, the section would run into the next one.
        {"a misspelt header over too few lines", Replaced(ShortNormals, "[vertices' normals]", "[normals]"),
         Replaced(ShortNormals, "[vertices' normals]", "[normals]"),
         "FILE:15:1: not fixed: the repair (\"[normals]\" made \"[vertices' normals]\" on line 15) would keep the "
         "file from loading (code 21) [misspelt-header]\n"
         "FILE:15:1: warning: the line \"[normals]\" looks like a section header but is none of \"[vertices]\", "
         "\"[vertices' normals]\", \"[triangles]\", \"[strips]\" (letter case aside); it was passed over: did you "
         "mean \"[vertices' normals]\"? [misspelt-header]\n"
         "FILE: nothing fixed, copied to OUT; loads (code 0) with 1 warning\n",
         1},
        // The one left out, the other made: what is reported is the repair made.
        {"a repair that keeps the file from loading beside one that does not",
         Replaced(ShortNormals, "[vertices' normals]", "[normals]") + "\n",
         Replaced(ShortNormals, "[vertices' normals]", "[normals]") + "\r\n",
         "FILE:15:1: not fixed: the repair (\"[normals]\" made \"[vertices' normals]\" on line 15) would keep the "
         "file from loading (code 21) [misspelt-header]\n"
         "FILE:31:1: fixed: a CR put before 1 LF: the lines end in CR LF [lf-line-end]\n"
         "OUT:15:1: warning: the line \"[normals]\" looks like a section header but is none of \"[vertices]\", "
         "\"[vertices' normals]\", \"[triangles]\", \"[strips]\" (letter case aside); it was passed over: did you "
         "mean \"[vertices' normals]\"? [misspelt-header]\n"
         "FILE: 1 fix, written to OUT; loads (code 0) with 1 warning\n",
         1},
        // A padding row after the count stays passed over.
        {"a padding row after the triangles", Replaced(Square, "0 2 3\r\n", "0 2 3\r\n-1 -1 -1\r\n"),
         Replaced(Square, "0 2 3\r\n", "0 2 3\r\n-1 -1 -1\r\n"),
         "FILE:24:1: warning: \"[triangles]\" is followed, after the header's count of triangles (2), by 1 row of a "
         "writer's padding, the first \"-1 -1 -1\": left out, no data is lost [padding-after-section]\n"
         "FILE: nothing to fix, copied to OUT; loads (code 0) with 1 warning\n",
         1},
        // Split, the quad would give a degenerate triangle.
        {"a repair that brings a warning of another kind",
         Replaced(Replaced(Square, "0 1 2\r\n0 2 3\r\n", "0 1 2 2\r\n"), "triangles = 2", "triangles = 1"),
         Replaced(Replaced(Square, "0 1 2\r\n0 2 3\r\n", "0 1 2 2\r\n"), "triangles = 2", "triangles = 1"),
         "FILE:22:1: not fixed: the repair (\"1\" made \"2\" on line 5; \"0 1 2 2\" made \"0 1 2\\r\\n0 2 2\" on line "
         "22) would bring a warning of another kind (1 degenerate-triangle) [more-numbers-than-element]\n"
         "FILE:22:1: warning: 1 line of \"[triangles]\" holds more than the 3 numbers of a triangle, the first "
         "\"0 1 2 2\"; the numbers past them are passed over [more-numbers-than-element]\n"
         "FILE:22:1: note: a line of 4 indices is a quad, read as its first 3: split it into the triangles a b c and "
         "a c d, and raise the header's count by one for each\n"
         "FILE: nothing fixed, copied to OUT; loads (code 0) with 1 warning\n",
         1},
        // Numbers after a header on its line are never deleted.
        {"numbers after a header on its line", Replaced(Square, "[triangles]\r\n0 1 2\r\n", "[triangles] 0 1 2\r\n"),
         Replaced(Square, "[triangles]\r\n0 1 2\r\n", "[triangles] 0 1 2\r\n"),
         "FILE:5:1: warning: the header declares 2 triangles but the file has no \"[triangles]\" section: they stay 0 0 "
         "0 [section-missing]\n"
         "FILE:21:1: warning: the line \"[triangles] 0 1 2\" looks like a section header but is none of "
         "\"[vertices]\", \"[vertices' normals]\", \"[triangles]\", \"[strips]\" (letter case aside); it was passed "
         "over: did you mean \"[triangles]\"? [misspelt-header]\n"
         "FILE:21:1: note: text stands beside the header on its line (\"0 1 2\"): a header line holds the header "
         "alone, and the text is not deleted mechanically; put it on a line of its own\n"
         "FILE: nothing to fix, copied to OUT; loads (code 0) with 2 warnings\n",
         1},
        // What stands where the key would is a number: it is not replaced.
        {"a number before a key", Replaced(Square, "vertices  = 4", "4 vertices = 4"), Square,
         "FILE:4:15: error: File format error. Bad [INFO]. (code 22): a \"vertices  \" key with the vertex count in "
         "the header, found the end of the header\n"
         "FILE:4:1: note: the header group \"4 vertices\" is no key: the key \"vertices\" is padded with blanks to "
         "exactly 10 bytes, then two separator bytes, then the count from column 13\n"
         "FILE: not fixed: it does not load (code 22) and nothing in it has a mechanical repair\n",
         2},
        // Copied as it is, with the warning that stays.
        {"an index outside the vertices", outside, outside,
         "FILE:23:1: warning: 1 index lies outside the 4 vertices for index base 0 (the base the file appears to "
         "use: 0 to 3); the first: triangle 2 has 7 [index-outside-vertices]\n"
         "FILE: nothing to fix, copied to OUT; loads (code 0) with 1 warning\n",
         1},
    };
    for (const TFixCase& c : cases) ExpectFixes(c);
}

TEST(Fix, IndicesCountedFromOneAreRenumberedOnlyOnRequest) {
    // Raises all ten indices by one, the six of the triangles and the four of the strip, so
    // renumbering has to reach both sections; done in one only, the result would differ from
    // Square.
    const std::string fromOne =
        Replaced(Replaced(Square, "0 1 2\r\n0 2 3\r\n", "1 2 3\r\n1 3 4\r\n"), "len=4\r\n1\r\n2\r\n0\r\n3\r\n",
                 "len=4\r\n2\r\n3\r\n1\r\n4\r\n");
    ExpectFixes({"from 1", fromOne, Square,
                 "FILE:22:1: fixed: 10 indices counted from 1 renumbered to count from 0\n"
                 "FILE: 1 fix, written to OUT; loads (code 0)\n",
                 0, "--index-base-from 1"});
    // Read at last, the triangles show the file's base: the repair stands.
    ExpectFixes({"a misspelt header over indices from 1", Replaced(fromOne, "[triangles]", "[triangle]"), fromOne,
                 "FILE:21:1: fixed: \"[triangle]\" made \"[triangles]\" on line 21 [misspelt-header]\n"
                 "OUT:22:1: warning: the indices appear to count from 1; `plom fix --index-base-from 1` renumbers "
                 "them [indices-from-1]\n"
                 "FILE: 1 fix, written to OUT; loads (code 0) with 1 warning\n",
                 1});
    ExpectFixes({"an index 0 among them", Replaced(fromOne, "1 3 4", "0 3 4"), Square,
                 "FILE: not fixed: the index \"0\" at line 23 column 1 does not count from 1\n", 2,
                 "--index-base-from 1"});
}

TEST(Fix, InPlaceKeepsTheOriginalAndWritesNothingUnproven) {
    const std::string file = PathOf("in-place.plom"), backup = file + ".orig";
    const std::string bom = "\xEF\xBB\xBF" + Square;
    WriteFile(file, bom);
    // A backup left from an earlier run would make this one refuse, since an existing backup is
    // not replaced.
    std::remove(backup.c_str());
    TRun run = RunPlom("fix --in-place '" + file + "'");
    EXPECT_EQ(run.Status, 0) << run.Out;
    // Only the last line is compared. The search for the name with a colon and a blank passes over
    // the lines that go on with a position, as in "in-place.plom:1:1:".
    EXPECT_EQ(run.Out.substr(run.Out.rfind(file + ": ")),
              file + ": 1 fix, written to " + file + " (the original kept as " + backup + "); loads (code 0)\n");
    EXPECT_EQ(ReadFile(file), Square);
    EXPECT_EQ(ReadFile(backup), bom);

    // The file keeps its permissions.
    std::remove(backup.c_str());
    WriteFile(file, bom);
    // 0640 is neither the 0644 a new file gets under a umask of 022 nor the 0600 of mkstemp, so a
    // replacement file with such default bits would show.
    chmod(file.c_str(), 0640);
    EXPECT_EQ(RunPlom("fix --in-place '" + file + "'").Status, 0);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Already clean: nothing is written, no backup made.
    std::remove(backup.c_str());
    // The run before left the file repaired, so this one finds nothing to do, and the backup
    // removed above must not come back.
    EXPECT_EQ(RunPlom("fix --in-place '" + file + "'").Status, 0);
    EXPECT_FALSE(Exists(backup));

    WriteFile(file, bom);
    EXPECT_EQ(RunPlom("fix --in-place --no-backup '" + file + "'").Status, 0);
    EXPECT_EQ(ReadFile(file), Square);
    EXPECT_FALSE(Exists(backup));

    // The LF line ends are mended, but a number stays invalid: the result
    // would not load, so the file stays as it was and nothing is left beside it.
    const std::string broken = Replaced(Replaced(Square, "0.1 0 -0", "0.1.1 0 -0"), "\r\n", "\n");
    WriteFile(file, broken);
    run = RunPlom("fix --in-place '" + file + "'");
    EXPECT_EQ(run.Status, 2);
    // Its error is the input's, at a line of the repaired text.
    EXPECT_EQ(run.Out, file + ":1:1: fixed: a CR put before 31 LFs: the lines end in CR LF [bad-info-line]\n" + file +
                           ":10:1: error: File format error (code 21): a real number for coordinate x of vertex 1 of 4, "
                           "found \"0.1.1\"\n" +
                           file + ": not written: with 1 fix it still does not load (code 21); the lines named count "
                                  "in the repaired text\n");
    // The run fails as a whole: one repair made is no reason to write, and no backup is made for a
    // file left alone.
    EXPECT_EQ(ReadFile(file), broken);
    EXPECT_FALSE(Exists(backup));
    // Looks through the whole folder for names with ".tmp" in them, so a temporary left by one of
    // the successful runs above would show as well.
    DIR* d = opendir(Folder().c_str());
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) EXPECT_EQ(std::string(e->d_name).find(".tmp"), std::string::npos) << e->d_name;
    closedir(d);
}

// The permission bits together with the set-ID and sticky bits. A failed stat gives 07777, which
// no case below expects, so a missing file fails the comparison.
unsigned ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// The backup is the original with its bits and owner; the repaired file
// keeps its bits, 0 included, but no set-ID bit on its new content.
TEST(Fix, TheBackupHasTheOriginalsModeAndTheFileKeepsItsOwn) {
    const std::string file = PathOf("mode.plom"), backup = file + ".orig";
    const std::string bom = "\xEF\xBB\xBF" + Square;
    // Only the super-user may give a file away, so the owner is set and checked only then.
    const bool root = geteuid() == 0;
    // Mode is what the original has and the backup must have, Kept what the repaired file must
    // have. The set-user-ID and set-group-ID bits go, the sticky bit stays: 04755 gives 0755,
    // 06644 gives 0644, and 01644 stays 01644.
    struct TCase {
        unsigned Mode, Kept;
    };
    for (const TCase c : {TCase{0600, 0600}, {0640, 0640}, {0400, 0400}, {0000, 0000}, {04755, 0755}, {02750, 0750},
                          {06644, 0644}, {01644, 01644}}) {
        SCOPED_TRACE(c.Mode);
        std::remove(backup.c_str());
        WriteFile(file, bom);
        if (root) {
            ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);  // before the bits: it drops set-ID bits
        }
        ASSERT_EQ(chmod(file.c_str(), c.Mode), 0);
        // --force, because modes without the owner's write bit, such as 0400 and 0000, count as
        // read-only.
        const TRun run = RunPlom("fix --in-place --force '" + file + "'");
        ASSERT_EQ(run.Status, 0) << run.Out;
        EXPECT_EQ(ModeOf(backup), c.Mode);
        EXPECT_EQ(ModeOf(file), c.Kept);
        // After the mode checks, not before: it gives back read and write for the read below and
        // for the next round, where a mode such as 0000 could be in the way.
        chmod(file.c_str(), 0644);
        EXPECT_EQ(ReadFile(file), Square);
        EXPECT_EQ(ReadFile(backup), bom);
        struct stat a, b;
        ASSERT_EQ(stat(file.c_str(), &a), 0);
        ASSERT_EQ(stat(backup.c_str(), &b), 0);
        if (root) {
            // User and group have different numbers, so one put in the other's place would show.
            EXPECT_EQ(a.st_uid, 4321u);
            EXPECT_EQ(a.st_gid, 4322u);
            EXPECT_EQ(b.st_uid, 4321u);
            EXPECT_EQ(b.st_gid, 4322u);
        }
    }
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

// A second run in place keeps the first backup, the true original; another
// suffix names another.
TEST(Fix, AnExistingBackupIsNeverReplaced) {
    const std::string file = PathOf("twice.plom"), backup = file + ".orig";
    WriteFile(file, "\xEF\xBB\xBF" + Square);
    WriteFile(backup, "the true original");
    const TRun run = RunPlom("fix --in-place '" + file + "'");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out.substr(run.Out.rfind(file + ": ")),
              file + ": not written: " + backup +
                  ": not replaced: it exists (a backup is never replaced: move it away, or name another with "
                  "--backup-suffix)\n");
    // Where the backup cannot be made, the repair is not written either: both files keep their
    // bytes.
    EXPECT_EQ(ReadFile(backup), "the true original");
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF" + Square);

    // The refused run left the byte-order mark in place, so this one has the same repair to make
    // and needs only a free backup name.
    const TRun other = RunPlom("fix --in-place --backup-suffix .first '" + file + "'");
    EXPECT_EQ(other.Status, 0) << other.Out;
    EXPECT_EQ(other.Out.substr(other.Out.rfind(file + ": ")),
              file + ": 1 fix, written to " + file + " (the original kept as " + file + ".first); loads (code 0)\n");
    EXPECT_EQ(ReadFile(file + ".first"), "\xEF\xBB\xBF" + Square);
    EXPECT_EQ(ReadFile(backup), "the true original");
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
    // Usage errors, with status 64 and not 2. An empty suffix would give the backup the name of
    // the file itself, a slash would put it into another folder, and a suffix has no use beside
    // --no-backup.
    for (const char* usage : {"--backup-suffix ''", "--backup-suffix a/b", "--backup-suffix .x --no-backup"})
        EXPECT_EQ(RunPlom("fix '" + file + "' --in-place " + usage).Status, 64) << usage;
}

// Where fix writes: only the file named, never through a link or into a
// FIFO or device, and nothing left beside it when it refuses or fails.
TEST(Fix, WhatIsNoRegularFileOrIsReadOnlyIsNotReplacedAndNothingIsLeft) {
    const std::string in = PathOf("safe.plom"), victim = PathOf("safe-victim");
    WriteFile(in, "\xEF\xBB\xBF" + Square);
    WriteFile(victim, "keep me");
    // The link points to a file with known text, so that a write through it would show in the
    // victim.
    symlink(victim.c_str(), PathOf("safe-link.plom").c_str());
    mkfifo(PathOf("safe-fifo.plom").c_str(), 0644);
    WriteFile(PathOf("safe-read-only.plom"), "old");
    chmod(PathOf("safe-read-only.plom").c_str(), 0444);
    struct TCase {
        std::string Out;
        bool Clean;  // nothing to fix: copied
        std::string Reason;
    };
    // The last case takes an input with nothing to fix: the plain copy must meet the same refusal
    // as a repaired text.
    const TCase cases[] = {
        {PathOf("safe-link.plom"), false, "not replaced: it is a symbolic link (name the file it points to)"},
        {PathOf("safe-fifo.plom"), false, "not replaced: it is a FIFO, not a regular file"},
        {"/dev/null", false, "not replaced: it is a device, not a regular file"},
        {PathOf("safe-read-only.plom"), false, "not replaced: it is read-only (--force replaces it)"},
        {PathOf("no-such-folder/out.plom"), false, "cannot write: No such file or directory"},
        {PathOf("safe-link.plom"), true, "not replaced: it is a symbolic link (name the file it points to)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Out);
        const std::string from = c.Clean ? PathOf("safe-clean.plom") : in;
        WriteFile(PathOf("safe-clean.plom"), Square);
        const TRun run = RunPlom("fix '" + from + "' -o '" + c.Out + "'");
        EXPECT_EQ(run.Status, 2);
        // This is the whole output: where the target is refused, the repairs are not reported
        // first.
        EXPECT_EQ(run.Out, from + ": not written: " + c.Out + ": " + c.Reason + "\n");
        EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
    }
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_EQ(ReadFile(PathOf("safe-read-only.plom")), "old");
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. A link replaced by a regular
    // file would leave the victim as it was and so pass the check above.
    ASSERT_EQ(lstat(PathOf("safe-link.plom").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Forced, a read-only file is replaced and stays read-only; in place, the
    // same holds for the file and its backup.
    ASSERT_EQ(RunPlom("fix '" + in + "' -o '" + PathOf("safe-read-only.plom") + "' --force").Status, 0);
    EXPECT_EQ(ReadFile(PathOf("safe-read-only.plom")), Square);
    ASSERT_EQ(stat(PathOf("safe-read-only.plom").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    chmod(in.c_str(), 0444);
    EXPECT_EQ(RunPlom("fix --in-place '" + in + "'").Status, 2);
    EXPECT_EQ(ReadFile(in), "\xEF\xBB\xBF" + Square);
    EXPECT_EQ(RunPlom("fix --in-place --force '" + in + "'").Status, 0);
    EXPECT_EQ(ReadFile(in), Square);
    EXPECT_EQ(ReadFile(in + ".orig"), "\xEF\xBB\xBF" + Square);
    // The forced run left the file read-only; it is made writable again for the WriteFile below.
    chmod(in.c_str(), 0644);

    // A backup whose name is a link: nothing replaced, the file as it was.
    WriteFile(in, "\xEF\xBB\xBF" + Square);
    // The forced run above left a regular backup under this name, which has to go before the link
    // can take its place.
    std::remove((in + ".orig").c_str());
    symlink(victim.c_str(), (in + ".orig").c_str());
    const TRun backup = RunPlom("fix --in-place '" + in + "'");
    EXPECT_EQ(backup.Status, 2);
    EXPECT_EQ(backup.Out.substr(backup.Out.rfind(in + ": ")),
              in + ": not written: " + in + ".orig: not replaced: it is a symbolic link (name the file it points to)\n");
    EXPECT_EQ(ReadFile(in), "\xEF\xBB\xBF" + Square);
    EXPECT_EQ(ReadFile(victim), "keep me");
    std::remove((in + ".orig").c_str());
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

// -o - is standard output: the repaired text there, and the report on
// stderr; what does not load puts nothing there, and a write that fails is
// a failure.
// Read-only is what the user may not write. The super-user may write any
// file, and takes one as read-only only when its owner may not write it:
// someone else's file is not read-only by the bits of group and others.
TEST(Fix, ReadOnlyMeansTheUserMayNotWriteIt) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to someone else takes the super-user";
    const uid_t other = 4242;
    // The owner's write bit decides, whatever the others say: 0200 may be written though not even
    // its owner may read it, while 0464 is read-only although its group may write. The last case
    // is the super-user's own file, judged in the same way.
    const struct {
        unsigned Mode;
        uid_t User;
        bool ReadOnly;
    } cases[] = {
        {0644, other, false}, {0600, other, false}, {0200, other, false},
        {0444, other, true},  {0464, other, true},  {0444, 0, true},
    };
    const std::string file = PathOf("owned.plom");
    for (const auto& c : cases) {
        char mode[8];
        // In octal for the trace, as the number itself would print in decimal; four digits and the
        // closing zero fit in eight bytes.
        std::snprintf(mode, sizeof mode, "%04o", c.Mode);
        SCOPED_TRACE(std::string(mode) + " owned by " + std::to_string(c.User));
        std::remove((file + ".orig").c_str());
        WriteFile(file, "\xEF\xBB\xBF" + Square);
        ASSERT_EQ(chown(file.c_str(), c.User, c.User), 0);
        ASSERT_EQ(chmod(file.c_str(), c.Mode), 0);
        const TRun run = RunPlom("fix --in-place '" + file + "'");
        EXPECT_EQ(run.Status, c.ReadOnly ? 2 : 0) << run.Out;
        // The word must be in the report exactly when the run is refused, so a refusal for another
        // reason fails too.
        EXPECT_EQ(run.Out.find("read-only") != std::string::npos, c.ReadOnly) << run.Out;
        EXPECT_EQ(ReadFile(file), c.ReadOnly ? "\xEF\xBB\xBF" + Square : Square);
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        // The rewritten file still belongs to its owner, not to the super-user who ran the
        // command, and keeps its bits.
        EXPECT_EQ(st.st_uid, c.User);
        EXPECT_EQ(st.st_mode & 07777, c.Mode);
        EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
    }
    std::remove((file + ".orig").c_str());
    std::remove(file.c_str());
}

TEST(Fix, StandardOutputTakesTheTextAndStderrTheReport) {
    const std::string in = PathOf("to-stdout.plom"), bom = "\xEF\xBB\xBF" + Square;
    WriteFile(in, bom);
    TRun run = RunPlom("fix '" + in + "' -o -");
    EXPECT_EQ(run.Status, 0);
    // Compared whole: a single line of the report on standard output would end up inside the model
    // of whoever pipes it.
    EXPECT_EQ(run.Out, Square);
    EXPECT_EQ(run.Err, in + ":1:1: fixed: the UTF-8 byte-order mark removed [utf8-bom]\n" + in +
                           ": 1 fix, written to standard output; loads (code 0)\n");
    EXPECT_FALSE(Exists("-"));

    // With only a stream to read, the report calls the input <stdin>; the text and the outcome are
    // the same as for the named file.
    run = RunPlom("fix - -o - <'" + in + "'");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Square);
    EXPECT_EQ(run.Err, "<stdin>:1:1: fixed: the UTF-8 byte-order mark removed [utf8-bom]\n"
                       "<stdin>: 1 fix, written to standard output; loads (code 0)\n");

    // Warnings left are told of what standard output holds.
    WriteFile(in, Replaced(Square, "0 2 3\r\n", "0 2 7\r\n"));
    run = RunPlom("fix '" + in + "' -o -");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, Replaced(Square, "0 2 3\r\n", "0 2 7\r\n"));
    EXPECT_EQ(run.Err.substr(run.Err.rfind(in + ": ")),
              in + ": nothing to fix, copied to standard output; loads (code 0) with 1 warning\n");

    WriteFile(in, Replaced(bom, "0.1 0 -0", "0.1.1 0 -0"));
    // The byte-order mark could be removed, but the number stays invalid, so not even the partly
    // mended text is put out.
    run = RunPlom("fix '" + in + "' -o -");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");

    WriteFile(in, bom);
    const std::string err = PathOf("full.err");
    // /dev/full lets itself be opened and fails the write with "no space left", so the error comes
    // only once the text is being written. The command is built here, with both streams redirected
    // by the shell; std::system gives back a wait status, from which the exit code is taken below.
    const int full = std::system(("'" PLOM_PROGRAM "' fix '" + in + "' -o - >/dev/full 2>'" + err + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(full), 2);
    EXPECT_EQ(ReadFile(err).substr(ReadFile(err).rfind(in + ": ")),
              in + ": not written: standard output: cannot write: No space left on device\n");
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

// Names as check prints them: a control byte never reaches the terminal.
TEST(Fix, NamesAreEscapedAsCheckEscapesThem) {
    // A line feed and an escape byte in the names themselves. Inside the single quotes of the
    // command line the shell passes both on unchanged, so the files really have these names, and
    // only the report shows \x0A and \x1B.
    const std::string in = PathOf("line\nbreak.plom"), out = PathOf("out\x1b[31m.plom");
    const std::string inShown = PathOf("line\\x0Abreak.plom"), outShown = PathOf("out\\x1B[31m.plom");
    WriteFile(in, "\xEF\xBB\xBF" + Replaced(Square, "0 2 3\r\n", "0 2 7\r\n"));
    const TRun run = RunPlom("fix '" + in + "' -o '" + out + "'");
    EXPECT_EQ(run.Status, 1);
    // The repair is told of the input and the warning that is left of the output, since its
    // position counts in the text written there. Both names must be escaped.
    EXPECT_EQ(run.Out, inShown + ":1:1: fixed: the UTF-8 byte-order mark removed [utf8-bom]\n" + outShown +
                           ":23:1: warning: 1 index lies outside the 4 vertices for index base 0 (the base the file "
                           "appears to use: 0 to 3); the first: triangle 2 has 7 [index-outside-vertices]\n" +
                           inShown + ": 1 fix, written to " + outShown + "; loads (code 0) with 1 warning\n");
    EXPECT_EQ(ReadFile(out), Replaced(Square, "0 2 3\r\n", "0 2 7\r\n"));
    const TRun inPlace = RunPlom("fix --in-place '" + in + "'");
    EXPECT_EQ(inPlace.Out.substr(inPlace.Out.rfind(inShown + ": ")),
              inShown + ": 1 fix, written to " + inShown + " (the original kept as " + inShown +
                  ".orig); loads (code 0) with 1 warning\n");
}

// The temporary name is short: an output name of the system's limit works;
// a file size limit that ends the write leaves nothing.
TEST(Fix, LongNamesWorkAndAnEndedWriteLeavesNothing) {
    // Adding anything to this name, such as .tmp, would go past the 255 bytes a name may have on
    // the usual Linux file systems.
    const std::string in = PathOf("long.plom"), longest = PathOf(std::string(250, 'n') + ".plom");  // 255 bytes
    WriteFile(in, Replaced(LongFile, "\r\n", "\n"));
    const TRun run = RunPlom("fix '" + in + "' -o '" + longest + "'");
    ASSERT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(ReadFile(longest), LongFile);
    // Removed so that the check for its absence after the limited run means something.
    std::remove(longest.c_str());

    // Shells count this limit in blocks of 512 or 1024 bytes, so it falls at 32,768 or 65,536
    // bytes, well short of the about 169,000 of LongFile. Going past it brings SIGXFSZ, which by
    // default ends the program in the middle of its write.
    const TRun limited = RunPlom("fix '" + in + "' -o '" + longest + "'", "ulimit -f 64;");
    EXPECT_TRUE(limited.Status == -1 || limited.Status == 128 + SIGXFSZ) << limited.Status << limited.Out;
    EXPECT_FALSE(Exists(longest));
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

// Bad input gets a verdict, never a crash, and what is written loads.
TEST(Fix, EveryCutOfAFileEndsInAVerdictAndWritesOnlyWhatLoads) {
    const std::string whole = Replaced(Square, "\r\n", "\n");  // every cut has repairs to make
    const std::string in = PathOf("cut.plom"), out = PathOf("cut-fixed.plom");
    // From the empty file to the whole one, both included: 278 bytes without the 31 CRs, so 279
    // runs. The cuts fall inside keys, numbers and headers as well as between lines.
    for (size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        WriteFile(in, whole.substr(0, n));
        std::remove(out.c_str());
        const TRun run = RunPlom("fix '" + in + "' -o '" + out + "'");
        ASSERT_TRUE(run.Status == 0 || run.Status == 1 || run.Status == 2) << run.Status << run.Err;
        // Its last line is the outcome.
        ASSERT_GE(run.Out.size(), 2u);
        // Starts before the final line feed, which would otherwise be found at once, and so finds
        // the end of the line before the last. In "a\nb\n", of size 4, the search from 2 stops at
        // 1 and the last line starts at 2; npos means there is only one line. The size check above
        // keeps size() - 2 from wrapping round.
        const size_t last = run.Out.rfind('\n', run.Out.size() - 2);
        EXPECT_EQ(run.Out.compare(last == std::string::npos ? 0 : last + 1, in.size() + 2, in + ": "), 0) << run.Out;
        if (run.Status == 2) {
            EXPECT_FALSE(Exists(out));
        } else {
            EXPECT_EQ(TLoaded(out).Result, CodeOk);
        }
    }
}

TEST(Fix, DryRunShowsTheRepairsAsADiffAndSeveralFilesGetASummary) {
    const std::string a = PathOf("dry-a.plom"), b = PathOf("dry-b.plom");
    const std::string misspelt = Replaced(Square, "[vertices' normals]", "[normals]");
    WriteFile(a, misspelt);
    WriteFile(b, Square);
    // The status and the summary speak of what the repairs would give: the first file counts as
    // clean although it is left as it is.
    const TRun run = RunPlom("fix --dry-run --diff '" + a + "' '" + b + "'");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, a + ":15:1: fixed: \"[normals]\" made \"[vertices' normals]\" on line 15 [misspelt-header]\n"
                           "--- " + a + "\n+++ " + a + "\n@@ -12,7 +12,7 @@\n"
                           " 1 1 0.30000000000000004\r\n 0 1 7e22\r\n \r\n-[normals]\r\n+[vertices' normals]\r\n 0 0 1\r\n 0 -0 1\r\n"
                           " 1e-5 0 0.99999\r\n" +
                           a + ": 1 fix (dry run: nothing written); then it loads (code 0)\n" +
                           b + ": nothing to fix; loads (code 0)\n"
                           "2 files: 2 clean, 0 with warnings left, 0 not fixed\n");
    EXPECT_EQ(ReadFile(a), misspelt);

    EXPECT_EQ(RunPlom("fix '" + a + "'").Status, 64);  // where to?
    // One output cannot take two files, --in-place already names the output, and 2 is not accepted
    // as a base to renumber from; these are usage errors, told by 64 and not by 2.
    EXPECT_EQ(RunPlom("fix '" + a + "' '" + b + "' -o x.plom").Status, 64);
    EXPECT_EQ(RunPlom("fix '" + a + "' --in-place -o x.plom").Status, 64);
    EXPECT_EQ(RunPlom("fix '" + a + "' --index-base-from 2 --dry-run").Status, 64);
}

}  // namespace
