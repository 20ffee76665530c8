/*
 * Turns what the loader's log says it passed over into warnings: lines that look like section
 * headers, and header groups that are no key. Both functions word the warning first, then attach a
 * repair only where the meaning is clear enough, and hand it to the search under its kind. They
 * read the log and the file and change neither.
 */
#include "tools/plom/WarningChecks.h"

#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "tools/plom/FailureWords.h"
#include "tools/plom/Misspellings.h"
#include "tools/plom/QuotedText.h"

namespace plomtool {

void MisspeltHeaders(TWarningSearch& ws) {
    for (const TPassedLine& p : ws.Load.Log.HeaderLike) {
        std::string text = "the line " + Quote(p.Text, p.Cut) + " looks like a section header but is none of \"" +
                           plomword::Vertices + "\", \"" + plomword::Normals + "\", \"" + plomword::Triangles +
                           "\", \"" + plomword::Strips + "\" (letter case aside); it was passed over";
        const std::string meant = MeantSectionHeader(p.Text);
        if (!meant.empty()) text += ": did you mean \"" + meant + "\"?";
        // The emptiness test comes first because back() and front() need at least one character.
        if (!p.Text.empty() && (plomrule::EndsToken(static_cast<unsigned char>(p.Text.back())) ||
                                plomrule::EndsToken(static_cast<unsigned char>(p.Text.front()))))
            text += " (a header line has no blank before or after it)";
        TDiagnostic w = Warning(p.Offset, text);
        // The repair only when the header meant is read nowhere else and
        // no other line means it too.
        int32_t stage = 0;
        for (int32_t s = CodeBadVertices; s <= CodeBadStrips; ++s)
            if (SectionOf(s) == meant) stage = s;
        // The count includes this line itself, so 1 means no other kept line points to the same
        // section. Two lines that both seem to mean one header get the question in their text but
        // no repair, since either could be the right one.
        int64_t meaning = 0;
        for (const TPassedLine& q : ws.Load.Log.HeaderLike) meaning += MeantSectionHeader(q.Text) == meant;
        // A stage of 0 means no section matched. The length replaced is taken from the file, not
        // from the logged text, which can be cut.
        if (stage != 0 && meaning == 1 && ws.Load.Log.VisitsOf(stage).empty())
            w.FixIts.push_back(
                {p.Offset, p.Offset + static_cast<int64_t>(ws.File.LineAt(p.Offset, 1 << 20).size()), meant});
        ws.Add(TKind::MisspeltHeader, std::move(w));
    }
    // Those beyond the ones kept are counted all the same.
    const int64_t unkept = ws.Load.Log.HeaderLikeCount - static_cast<int64_t>(ws.Load.Log.HeaderLike.size());
    // With 120 such lines counted and 100 kept, 20 more are added to the count without a text of
    // their own.
    if (unkept > 0) ws.CountMore(TKind::MisspeltHeader, unkept);
}

void HeaderGroups(TWarningSearch& ws) {
    int64_t previousEnd = -1;  // a group that follows a passed-over one on its line is no news
    for (const THeaderGroup& g : ws.Load.Log.Groups) {
        // Groups that touch form a chain with one warning: after a passed-over group at 100 of 12
        // bytes, one at 112 is skipped. The end is moved on before the skip, so a third at the
        // second's end is skipped too. A key breaks the chain.
        const bool follows = g.Offset == previousEnd;
        previousEnd = g.IsKey ? -1 : g.Offset + static_cast<int64_t>(g.Group.size());
        if (g.IsKey || g.Group.empty() || follows) continue;
        std::string text;
        std::vector<TFixIt> fixIts;
        if (g.Group[0] == '[') {
            text = "no empty line ends the header: " + Quote(g.Group) +
                   " was read as a header group, and the lines of its section are passed over";
            // Begin equals End, so nothing is replaced: the line end goes in before the bracket
            // and makes the missing empty line.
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
                // Where no fix for the key line comes back, the warning still goes out with its
                // question alone.
                if (const auto fix = KeyLineFix(ws.File, g.Offset, meant)) fixIts.push_back(*fix);
            }
        }
        TDiagnostic w = Warning(g.Offset, text);
        w.FixIts = fixIts;
        ws.Add(TKind::HeaderGroupPassedOver, std::move(w));
    }
}

}  // namespace plomtool
