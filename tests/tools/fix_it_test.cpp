// The fix-its of a check, applied to the file, give a file that checks clean:
// each repair is the one its diagnostic describes, and nothing else is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/parser_load.h"
#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/fix/FixIts.h"

namespace {

// Stops after the format line, with no empty line, so a case can put its own misspelt vertex key
// straight after it. The first test also looks for these opening bytes to tell a whole model from
// a bare first line.
const std::string Info = "[info]\r\nformat    = plom\r\n";
// The vertex key is padded to ten bytes before the =, the spelling a repaired file must have.
// Further keys go in more, each with its own CR LF; the empty line that closes the header comes
// last.
std::string Header(const std::string& vertices, const std::string& more = "") {
    return Info + "vertices  = " + vertices + "\r\n" + more + "\r\n";
}

// Makes every fix-it of every diagnostic on a copy of the bytes, without ApplyFixIts. Begin and
// End are offsets into the original bytes, so Begin equal to End inserts. Overlaps are not
// resolved: fix-its of one case must not touch the same bytes.
std::string Applied(const std::string& bytes, const plomtool::TCheckedFile& checked) {
    std::vector<plomtool::TFixIt> fixes;
    for (const plomtool::TDiagnostic& d : checked.Diagnostics) d.ForEachFixIt([&](const plomtool::TFixIt& f) { fixes.push_back(f); });
    // From the last edit to the first, so that one edit never moves the bytes another one names.
    // With insertions at 1 and 3, the one at 3 is made first; the other way round it would belong
    // at 4.
    std::sort(fixes.begin(), fixes.end(), [](const auto& a, const auto& b) { return a.Begin > b.Begin; });
    std::string out = bytes;
    for (const plomtool::TFixIt& f : fixes)
        out.replace(static_cast<size_t>(f.Begin), static_cast<size_t>(f.End - f.Begin), f.Replacement);
    return out;
}

struct Case {
    const char* Name;
    std::string Bytes;
    std::string Repaired;
};

TEST(FixIts, ApplyingThemGivesTheFileItsAuthorMeant) {
    // With dim=1 each number is a vertex, so this one line holds the three that Header("3")
    // declares.
    const std::string vertices = "[vertices]\r\ndim=1\r\n0 1 2\r\n";
    const std::vector<Case> cases = {
        {"quad lines", Header("3", "triangles = 3\r\n") + vertices + "[triangles]\r\n0 1 2 1\r\n0 2 1\r\n2 1 0 1\r\n",
         Header("3", "triangles = 5\r\n") + vertices + "[triangles]\r\n0 1 2\r\n0 2 1\r\n0 2 1\r\n2 1 0\r\n2 0 1\r\n"},
        {"x y z under dim=2", Header("2") + "[vertices]\r\ndim=2\r\n0 0 0\r\n1 0 0\r\n",
         Header("2") + "[vertices]\r\ndim=3\r\n0 0 0\r\n1 0 0\r\n"},
        {"more triangle lines than the count", Header("3", "triangles = 1\r\n") + vertices + "[triangles]\r\n0 1 2\r\n2 1 0\r\n",
         Header("3", "triangles = 2\r\n") + vertices + "[triangles]\r\n0 1 2\r\n2 1 0\r\n"},
        {"LF alone", Header("3") + "[vertices]\r\ndim=1\r\n0\n1\n2\r\n", Header("3") + "[vertices]\r\ndim=1\r\n0\r\n1\r\n2\r\n"},
        {"CR CR LF", Header("3") + "[vertices]\r\r\ndim=1\r\r\n0 1 2\r\r\n", Header("3") + "[vertices]\r\ndim=1\r\n0 1 2\r\n"},
        {"a misspelt section header", Header("3", "triangles = 1\r\n") + vertices + "[Triangle]\r\n0 1 2\r\n",
         Header("3", "triangles = 1\r\n") + vertices + "[triangles]\r\n0 1 2\r\n"},
        {"no empty line after the header", Info + "vertices  = 3\r\n" + vertices, Header("3") + vertices},
        {"a key padded short", Info + "vertices = 3\r\n\r\n" + vertices, Header("3") + vertices},
        {"a key and a TAB", Info + "vertices\t3\r\n\r\n" + vertices, Header("3") + vertices},
        {"the file ends after whole triangles", Header("3", "triangles = 3\r\n") + vertices + "[triangles]\r\n0 1 2\r\n",
         Header("3", "triangles = 1\r\n") + vertices + "[triangles]\r\n0 1 2\r\n"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + Header("1") + "[vertices]\r\ndim=1\r\n0\r\n",
         Header("1") + "[vertices]\r\ndim=1\r\n0\r\n"},
        {"UTF-16 with a byte-order mark", std::string("\xFF\xFE[\0i\0n\0f\0o\0]\0\r\0\n\0", 18), "[info]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        plomtest::FixtureFile file(c.Bytes);
        const plomtool::TCheckedFile before = plomtool::LoadAndCheck(file.Path());
        bool fixable = false;
        for (const plomtool::TDiagnostic& d : before.Diagnostics) fixable = fixable || d.HasFixIts();
        EXPECT_TRUE(fixable);
        const std::string repaired = Applied(c.Bytes, before);
        EXPECT_EQ(repaired, c.Repaired);
        // The UTF-16 case repairs to "[info]\r\n" alone, 18 bytes made 8, which is no model to
        // load. Its bytes were compared above; the other cases go on and must load without a
        // warning.
        if (c.Repaired.rfind("[info]\r\nformat", 0) != 0) continue;  // a first line only
        plomtest::FixtureFile again(repaired);
        const plomtool::TCheckedFile after = plomtool::LoadAndCheck(again.Path());
        EXPECT_TRUE(after.Loads());
        EXPECT_EQ(after.WarningCount(), 0);
    }
}

// Two repairs of the same bytes: the one that keeps every number there goes
// first, whichever comes first; between two alike, the first.
TEST(FixIts, OfTwoRepairsOfTheSameBytesTheOneThatKeepsTheNumbersGoesFirst) {
    // 17 bytes: the header at 0 to 10, its LF at 11, the numbers at 12 to 16. So (0, 17) drops all
    // three numbers, (10, 13) drops the 0 along with the bracket and LF it rewrites, and (11, 11)
    // only inserts.
    const std::string text = "[triangles]\n0 1 2";
    auto repair = [](int64_t begin, int64_t end, const std::string& with) {
        plomtool::TDiagnostic d;
        d.FixIts.push_back({begin, end, with});
        return d;
    };
    struct TCase {
        const char* Name;
        std::vector<plomtool::TDiagnostic> Repairs;
        std::string Bytes;
        size_t Applied;  // the index of the one applied
    };
    const TCase cases[] = {
        {"the line made a header, then a CR before its LF", {repair(0, 17, "[triangles]"), repair(11, 11, "\r")},
         "[triangles]\r\n0 1 2", 1},
        {"a CR before the LF, then the line made a header", {repair(11, 11, "\r"), repair(0, 17, "[triangles]")},
         "[triangles]\r\n0 1 2", 0},
        {"a number lost, then a CR before the LF", {repair(10, 13, "]\r\n"), repair(11, 11, "\r")},
         "[triangles]\r\n0 1 2", 1},
        {"two that keep the numbers", {repair(11, 11, "\r"), repair(11, 11, "\r\n")}, "[triangles]\r\n0 1 2", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const plomtool::TFixedText fixed = plomtool::ApplyFixIts(text, c.Repairs);
        EXPECT_EQ(fixed.Bytes, c.Bytes);
        ASSERT_EQ(fixed.Applied.size(), 1u);
        // Compared by address: the results point into c.Repairs, which must outlive them. 1 -
        // Applied names the other repair only because each case has exactly two.
        EXPECT_EQ(fixed.Applied[0], &c.Repairs[c.Applied]);
        ASSERT_EQ(fixed.Overlapping.size(), 1u);
        EXPECT_EQ(fixed.Overlapping[0], &c.Repairs[1 - c.Applied]);
    }
}

}  // namespace
