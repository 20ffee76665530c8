// Files longer than the reader's block and the line-end counts' granule: the
// counts made piece by piece as the reads bring the bytes agree with a count
// of the whole text, and the shape warnings of an element far inside a long
// section are found whether the load saw its line or the checks look again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/parser_fixture.h"
#include "tests/tools/check_output.h"
#include "tools/plom/check/FileBytes.h"
#include "tools/plom/check/LineEndCount.h"
#include "tools/plom/check/OffsetList.h"

namespace {

// Text of CR LF lines with, here and there, a CR or an LF alone; with a
// byte 26 three quarters in when asked.
std::string MixedText(size_t size, bool endOfText, uint32_t seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        switch (random() % 8) {
            case 0: text += "\r"; break;
            case 1: text += "\n"; break;
            default: text += "12 0.5 -3\r\n"; break;
        }
    }
    if (endOfText) text[size * 3 / 4] = 26;
    return text;
}

TEST(LineEndCount, InPiecesAsInOneAndStretchesAsCounted) {
    const int64_t size = 5 * plomtool::TLineEndCount::Granule + 123;
    for (const bool endOfText : {false, true}) {
        SCOPED_TRACE(endOfText ? "with byte 26" : "to the end");
        const std::string text = MixedText(static_cast<size_t>(size), endOfText, 7);
        std::mt19937 random(11);
        plomtool::TLineEndCount pieces;
        for (size_t at = 0; at < text.size();) {
            const size_t n = std::min<size_t>(text.size() - at, 1 + random() % 70000);
            pieces.Add(std::string_view(text).substr(at, n));
            at += n;
        }
        plomtool::TLineEndCount whole;
        whole.Add(text);
        EXPECT_EQ(pieces.Crs(), whole.Crs());
        EXPECT_EQ(pieces.Lfs(), whole.Lfs());
        EXPECT_EQ(pieces.LoneLf(), whole.LoneLf());
        EXPECT_EQ(pieces.End(), whole.End());

        plomtool::TFileBytes counted(text, &pieces), plain(text);
        const plomtool::TLineEnds a = counted.LineEnds(), b = plain.LineEnds();
        EXPECT_EQ(a.LoneLf, b.LoneLf);
        EXPECT_EQ(a.CrCrLf, b.CrCrLf);
        EXPECT_EQ(a.CrLf, b.CrLf);
        EXPECT_EQ(a.CrAlone, b.CrAlone);
        const int64_t end = whole.End();
        for (int k = 0; k < 200; ++k) {
            int64_t from = random() % (size + 10), to = random() % (size + 10);
            if (k % 4 == 0) from = from / plomtool::TLineEndCount::Granule * plomtool::TLineEndCount::Granule;
            if (from > to) std::swap(from, to);
            const int64_t stop = std::min(to, end);
            const int64_t expected =
                from < stop ? std::count(text.begin() + from, text.begin() + stop, '\r') : 0;
            ASSERT_EQ(counted.CrsBetween(from, to), expected) << from << " to " << to;
            ASSERT_EQ(plain.CrsBetween(from, to), expected) << from << " to " << to;
        }
    }
}

// Offsets kept as their steps: every size of step, a byte to ten, comes back.
TEST(LongFile, OffsetListGivesBackWhatWasAdded) {
    const std::vector<int64_t> offsets = {0, 0, 1, 128, 129, 16512, int64_t(1) << 33, (int64_t(1) << 62) + 5};
    plomtool::TOffsetList list;
    EXPECT_EQ(list.First(), -1);
    EXPECT_EQ(list.Last(), -1);
    for (const int64_t at : offsets) list.Add(at);
    std::vector<int64_t> back;
    list.ForEach([&](int64_t at) { back.push_back(at); });
    EXPECT_EQ(back, offsets);
    EXPECT_EQ(list.Count(), static_cast<int64_t>(offsets.size()));
    EXPECT_EQ(list.First(), 0);
    EXPECT_EQ(list.Last(), offsets.back());
}

// A mesh of 30,000 vertices and triangles, one per line (about 700 KB), with
// one line replaced: vertex line `vertexLine` or triangle line `triangleLine`
// (counted from 0), when given.
std::string LongMesh(int vertexLine, const std::string& vertexText, int triangleLine, const std::string& triangleText) {
    const int n = 30000;
    std::string text = "[info]\r\nformat    = plom\r\nvertices  = " + std::to_string(n) +
                       "\r\ntriangles = " + std::to_string(n) + "\r\n\r\n[vertices]\r\ndim=3\r\n";
    for (int i = 0; i < n; ++i)
        text += i == vertexLine ? vertexText + "\r\n" : std::to_string(i) + " 0.5 0.25\r\n";
    text += "[triangles]\r\n";
    for (int i = 0; i < n; ++i)
        text += i == triangleLine ? triangleText + "\r\n"
                                  : std::to_string(i) + " " + std::to_string((i + 1) % n) + " " +
                                        std::to_string((i + 2) % n) + "\r\n";
    return text;
}

// The lines of the shape warnings, as "LINE kind".
std::vector<std::string> ShapeWarnings(const plomtest::CheckOutput& out) {
    std::vector<std::string> found;
    for (const std::string& line : out.Lines)
        for (const char* kind : {"[more-numbers-than-element]", "[fewer-numbers-than-element]"})
            if (line.find(kind) != std::string::npos)
                found.push_back(line.substr(5, line.find(':', 5) - 5) + " " + kind);
    return found;
}

TEST(LongFile, ShapeWarningsFarInsideASection) {
    // Vertex line k stands on file line k + 8; triangle line k on k + 30,009.
    struct Case {
        const char* Name;
        int VertexLine;
        std::string VertexText;
        int TriangleLine;
        std::string TriangleText;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"clean", -1, "", -1, "", {}},
        {"a quad", -1, "", 25000, "1 2 3 4", {"55009 [more-numbers-than-element]"}},
        {"a triangle short of an index", -1, "", 25000, "1 2\r\n3 4 5 6", {"55009 [fewer-numbers-than-element]"}},
        {"a blank line among the triangles", -1, "", 25000, "\r\n1 2 3", {}},
        {"blanks after a triangle", -1, "", 25000, "1 2 3 \t ", {}},
        {"a vertex over two lines", 20000, "7 0.5\r\n0.25", -1, "", {"20008 [fewer-numbers-than-element]"}},
        {"two vertices on one line", 20000, "7 0.5 0.25 8 0.5 0.25", -1, "", {}},
    };
    for (const Case& c : cases) {
        plomtest::FixtureFile file(LongMesh(c.VertexLine, c.VertexText, c.TriangleLine, c.TriangleText));
        for (const int32_t block : {13, 4096, TLineReader::DefaultBlockSize}) {
            SCOPED_TRACE(std::string(c.Name) + ", block " + std::to_string(block));
            EXPECT_EQ(ShapeWarnings(plomtest::RunCheck(file.Path(), block)), c.Expected);
        }
    }
}

}  // namespace
