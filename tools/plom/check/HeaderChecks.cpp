/*
 * Turns what the load's log kept about passed-over header lines and header groups into warnings,
 * with a repair where one can be made mechanically. MisspeltHeaders handles lines that resemble a
 * section header, and HeaderGroups handles the groups of the file's header that are no key. Both
 * read the finished log and the file's bytes through the shared TWarningSearch and add their
 * warnings to it, so they need a load that has already run.
 */
#include "tools/plom/check/WarningChecks.h"

#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "loader/RealConversion.h"
#include "tools/plom/check/FailureWords.h"
#include "tools/plom/check/Misspellings.h"
#include "tools/plom/check/QuotedText.h"

namespace plomtool {

namespace {

// What stands beside a header on its line: the text before its "[" or
// after its "]", else from its first number on (no header holds one);
// empty for a line that is the header alone, blanks aside.
std::string TextBesideHeader(const std::string& line) {
    auto blank = [](char c) { return plomrule::EndsToken(static_cast<unsigned char>(c)); };
    size_t a = 0, b = line.size();
    while (a < b && blank(line[a])) ++a;
    while (b > a && blank(line[b - 1])) --b;
    const std::string t = line.substr(a, b - a);
    // After the trim, a "[" at 0 means nothing stands before the header. For "12 [strips] 7" the
    // "[" is at 3, so "12" is returned and the 7 is not looked at.
    const size_t open = t.find('['), close = t.find(']');
    if (open != std::string::npos && open > 0) {
        size_t end = open;
        while (end > 0 && blank(t[end - 1])) --end;
        return t.substr(0, end);
    }
    if (close != std::string::npos && close + 1 < t.size()) {
        size_t from = close + 1;
        while (from < t.size() && blank(t[from])) ++from;
        return t.substr(from);
    }
    // Reached when no text stands outside the brackets or a bracket is lacking. Each token is
    // tried as a number, and the first that converts starts the result: "vertices 12 0" gives "12
    // 0". Two blanks in a row make an empty token, which end > at keeps from the conversion.
    for (size_t at = 0; at < t.size();) {
        size_t end = at;
        while (end < t.size() && !blank(t[end])) ++end;
        long double value;
        if (end > at && ConvertRealToken(t.data() + at, static_cast<int32_t>(end - at), value)) return t.substr(at);
        at = end + 1;
    }
    return "";
}

}  // namespace

void MisspeltHeaders(TWarningSearch& ws) {
    for (const TPassedLine& p : ws.Load.Log.HeaderLike) {
        std::string text = "the line " + Quote(p.Text, p.Cut) + " looks like a section header but is none of \"" +
                           plomword::Vertices + "\", \"" + plomword::Normals + "\", \"" + plomword::Triangles +
                           "\", \"" + plomword::Strips + "\" (letter case aside); it was passed over";
        const std::string meant = MeantSectionHeader(p.Text);
        if (!meant.empty()) text += ": did you mean \"" + meant + "\"?";
        if (!p.Text.empty() && (plomrule::EndsToken(static_cast<unsigned char>(p.Text.back())) ||
                                plomrule::EndsToken(static_cast<unsigned char>(p.Text.front()))))
            text += " (a header line has no blank before or after it)";
        TDiagnostic w = Warning(p.Offset, text);
        // Text beside the header on its line may be numbers: it stays.
        const std::string after = TextBesideHeader(ws.File.LineAt(p.Offset, 1 << 20));
        if (!after.empty())
            w.Notes.push_back({-1, "text stands beside the header on its line (" + Quote(after) +
                                       "): a header line holds the header alone, and the text is not deleted "
                                       "mechanically; put it on a line of its own"});
        // The repair only when the header meant is read nowhere else and
        // no other line means it too.
        int32_t stage = 0;
        // Finds the stage code whose section name is the header meant. The loop relies on the
        // codes from CodeBadVertices to CodeBadStrips being consecutive; stage stays 0 when none
        // matches, and then no repair is offered.
        for (int32_t s = CodeBadVertices; s <= CodeBadStrips; ++s)
            if (SectionOf(s) == meant) stage = s;
        int64_t meaning = 0;
        // The count includes p itself, so 1 means that no other kept line means the same header.
        for (const TPassedLine& q : ws.Load.Log.HeaderLike) meaning += MeantSectionHeader(q.Text) == meant;
        // The repair replaces the line from p.Offset to its end with the header meant, so text
        // beside the header would be lost with it; that is why after must be empty.
        if (stage != 0 && meaning == 1 && ws.Load.Log.VisitsOf(stage).empty() && after.empty())
            w.FixIts.push_back(
                {p.Offset, p.Offset + static_cast<int64_t>(ws.File.LineAt(p.Offset, 1 << 20).size()), meant});
        ws.Add(TKind::MisspeltHeader, std::move(w));
    }
    // Those beyond the ones kept are counted all the same.
    const int64_t unkept = ws.Load.Log.HeaderLikeCount - static_cast<int64_t>(ws.Load.Log.HeaderLike.size());
    if (unkept > 0) ws.CountMore(TKind::MisspeltHeader, unkept);
}

void HeaderGroups(TWarningSearch& ws) {
    int64_t previousEnd = -1;  // a group that follows a passed-over one on its line is no news
    for (const THeaderGroup& g : ws.Load.Log.Groups) {
        const bool follows = g.Offset == previousEnd;
        // Updated before the skip below, so a run of adjoining groups gives one warning: a
        // passed-over group of 10 bytes at 100 sets 110, the group at 110 is skipped and sets 120
        // in turn. A key sets -1, so the group after it is judged on its own.
        previousEnd = g.IsKey ? -1 : g.Offset + static_cast<int64_t>(g.Group.size());
        if (g.IsKey || g.Group.empty() || follows) continue;
        std::string text;
        std::vector<TFixIt> fixIts;
        if (g.Group[0] == '[') {
            text = "no empty line ends the header: " + Quote(g.Group) +
                   " was read as a header group, and the lines of its section are passed over";
            // An empty range replaces nothing: the CR LF is inserted before the "[".
            fixIts.push_back({g.Offset, g.Offset, "\r\n"});
        } else {
            text = "the header group " + Quote(g.Group) +
                   " is no key (keys are \"name\", \"descript\", \"vertices\", \"triangles\", \"strips\" padded "
                   "with blanks to 10 bytes); it was passed over";
            if (g.Group.find('\t') != std::string::npos) text += "; a TAB stands in its key columns";
            const std::string meant = MeantHeaderKey(g.Group);
            if (!meant.empty() && meant != plomword::FormatKey) {
                text += ": did you mean the key " + Quote(meant) +
                        "? a key is padded with blanks to exactly 10 bytes, then two separator bytes";
                // KeyLineFix may return nothing; the warning then carries the suggestion in words
                // alone.
                if (const auto fix = KeyLineFix(ws.File, g.Offset, meant)) fixIts.push_back(*fix);
            }
        }
        TDiagnostic w = Warning(g.Offset, text);
        w.FixIts = fixIts;
        ws.Add(TKind::HeaderGroupPassedOver, std::move(w));
    }
}

}  // namespace plomtool
