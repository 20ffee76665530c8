// The two pieces of plom fix that work on text alone: fix-its applied so
// that no two repairs touch the same bytes, and the unified diff that shows
// them, applied back here hunk by hunk as patch would.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/plom/fix/FixIts.h"
#include "tools/plom/fix/UnifiedDiff.h"

namespace {

using plomtool::TDiagnostic;
using plomtool::TFixIt;

// The fix-its of one diagnostic form a unit: ApplyFixIts takes all of them or none. Each is a
// start, an end and a text, the end not included, so {1, 2, "B"} replaces one byte, {4, 4, "+"}
// inserts, and {6, 8, ""} deletes two bytes.
TDiagnostic With(std::vector<TFixIt> fixes) {
    TDiagnostic d;
    d.FixIts = std::move(fixes);
    return d;
}

// A CR put before each of the offsets, kept as one compact list.
TDiagnostic CrsAt(std::vector<int64_t> offsets) {
    TDiagnostic d;
    for (const int64_t at : offsets) d.CrsBefore.Add(at);
    return d;
}

// Applied and Waiting need not add up to the number of diagnostics: one that reaches outside the
// text is in neither count, as {7, 9, "X"} on the eight bytes here.
struct TApplyCase {
    const char* Name;
    std::vector<TDiagnostic> Diagnostics;
    std::string Result;
    size_t Applied, Waiting;
};

// Order in the list decides a clash: the earlier diagnostic is applied and the later one waits. In
// "whole or not at all" the first takes byte 6, so the second's {6, 8, ""} clashes and its
// harmless {0, 1, "A"} is held back too, which leaves "abcdefGh".
TEST(FixText, EachDiagnosticIsRepairedWholeOrWaitsWhenItTouchesAnother) {
    const std::string text = "abcdefgh";
    const TApplyCase cases[] = {
        {"apart", {With({{1, 2, "B"}}), With({{4, 4, "+"}, {6, 8, ""}})}, "aBcd+ef", 2, 0},
        {"sharing a byte", {With({{1, 4, "X"}}), With({{3, 5, "Y"}})}, "aXefgh", 1, 1},
        {"both inserting at one point", {With({{2, 2, "1"}}), With({{2, 2, "2"}})}, "ab1cdefgh", 1, 1},
        {"inserting inside a replaced range", {With({{1, 5, "X"}}), With({{3, 3, "!"}})}, "aXfgh", 1, 1},
        {"inserting where a range begins", {With({{2, 2, "!"}}), With({{2, 4, "X"}})}, "ab!Xefgh", 2, 0},
        // A later diagnostic waits even when the clash is with its second fix-it.
        {"whole or not at all", {With({{6, 7, "G"}}), With({{0, 1, "A"}, {6, 8, ""}})}, "abcdefGh", 1, 1},
        {"outside the text", {With({{7, 9, "X"}}), With({{0, 0, ">"}})}, ">abcdefgh", 1, 0},
        {"the whole text", {With({{0, 8, "new"}}), With({{1, 1, "x"}})}, "new", 1, 1},
        {"CRs alone", {CrsAt({0, 2, 2, 8})}, "\rab\r\rcdefgh\r", 1, 0},
        {"CRs beside others", {CrsAt({2, 5}), With({{6, 7, "G"}})}, "ab\rcde\rfGh", 2, 0},
        {"CRs first at one point", {CrsAt({2, 5}), With({{5, 5, "!"}})}, "ab\rcde\rfgh", 1, 1},
        {"CRs waiting", {With({{4, 6, "X"}}), CrsAt({2, 5})}, "abcdXgh", 1, 1},
        {"CRs outside the text", {CrsAt({3, 9}), With({{0, 0, ">"}})}, ">abcdefgh", 1, 0},
    };
    for (const TApplyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The result lists pointers into c.Diagnostics, so that vector must stay alive and unmoved
        // while fixed is read.
        const plomtool::TFixedText fixed = plomtool::ApplyFixIts(text, c.Diagnostics);
        EXPECT_EQ(fixed.Bytes, c.Result);
        EXPECT_EQ(fixed.Applied.size(), c.Applied);
        EXPECT_EQ(fixed.Overlapping.size(), c.Waiting);
        // Told of the diagnostics given.
        for (const auto* list : {&fixed.Applied, &fixed.Overlapping})
            for (const TDiagnostic* d : *list)
                EXPECT_TRUE(d >= c.Diagnostics.data() && d < c.Diagnostics.data() + c.Diagnostics.size());
    }
}

// Each line keeps its LF, and a CR before it, so joining the lines gives the text back exactly. A
// last line without LF is kept as it is: "a\nb" gives "a\n" and "b". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Applies a unified diff to before, checking every context and removed line.
std::string Patched(const std::string& before, const std::string& diff) {
    const std::vector<std::string> a = Lines(before), d = Lines(diff);
    std::string out;
    size_t next = 0;  // the next line of before not yet copied
    // Starts past the --- and +++ lines, which the caller has already checked.
    for (size_t i = 2; i < d.size(); ++i) {
        if (d[i].rfind("@@ -", 0) == 0) {
            size_t first = std::stoul(d[i].substr(4));
            const size_t comma = d[i].find(',');
            // The comma counts only if it stands before the first space after the old range. In
            // "@@ -3 +3,2 @@" it belongs to the new range, and the old one is a single line.
            const bool empty = comma != std::string::npos && comma < d[i].find(' ', 4) &&
                               std::stoul(d[i].substr(comma + 1)) == 0;
            // Line numbers in a hunk header count from 1, so "-3,4" means two lines are copied
            // first. With an old count of 0 the number is that of the line before the insertion,
            // already the amount to copy; taking one from "-0,0" would wrap round.
            if (!empty) --first;
            for (; next < first; ++next) out += a.at(next);
            continue;
        }
        std::string line = d[i].substr(1);
        // The marker speaks of the line before it, whose LF belongs to the diff and not to the
        // text. It must go before the line is compared or copied.
        if (i + 1 < d.size() && d[i + 1] == "\\ No newline at end of file\n") line.pop_back();
        if (d[i][0] == '\\') continue;
        // Context and removed lines must both stand in before and use up a line of it; context and
        // added lines both go to the output. Running past the end of before throws from at().
        if (d[i][0] != '+') {
            EXPECT_EQ(a.at(next), line) << "line " << next + 1;
            ++next;
        }
        if (d[i][0] != '-') out += line;
    }
    for (; next < a.size(); ++next) out += a[next];
    return out;
}

TEST(FixText, TheDiffGivesTheRepairedTextBack) {
    std::string many;
    for (int i = 0; i < 40; ++i) many += "line " + std::to_string(i) + "\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb\nc\n", "a\nB\nc\n"},
        {"a\nb\nc\n", "x\na\nb\nc\n"},
        {"a\nb\nc\n", "a\nb\n"},
        {"a\nb", "a\nb\n"},
        {"[info]\nformat\n", "[info]\r\nformat\r\n"},
        {many, "first\r\n" + many.substr(0, 200) + "inserted\r\n" + many.substr(200) + "last"},
        {many, many.substr(30, 100) + many.substr(200)},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before.substr(0, 20));
        const std::string diff = plomtool::UnifiedDiff(before, after, "a.plom", "b.plom");
        // Patched skips two lines unread, so a diff that begins otherwise has to stop the test
        // here.
        ASSERT_EQ(diff.rfind("--- a.plom\n+++ b.plom\n@@ -", 0), 0u) << diff;
        EXPECT_EQ(Patched(before, diff), after) << diff;
    }
    // Equal texts give an empty string, without even the two file name lines.
    EXPECT_EQ(plomtool::UnifiedDiff(many, many, "a", "b"), "");
}

}  // namespace
