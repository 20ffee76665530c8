#include "tools/plom/check/WarningChecks.h"

#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/check/SectionWords.h"

namespace plomtool {

namespace {

// True when every element of the section's last reading stood alone on
// its line. The load saw each element's numbers followed by blanks and
// the CR of their line; and the section holds no more CRs than those
// (vertices, read across line ends, end before the last one), so none
// stands among an element's numbers or between elements.
bool AloneOnLines(TWarningSearch& ws, int32_t stage, const TSectionVisit& visit) {
    const TLineShape& shape = ws.Load.Places.Shapes[stage - CodeBadVertices];
    const TPlaceList& begins = ws.Load.Places.Of(stage);
    if (ws.Load.Places.Stopped || shape.TextAfter || begins.empty()) return false;
    for (const int64_t end : shape.Unseen)
        if (!ws.File.LineEndsAt(end)) return false;
    const int64_t lines = static_cast<int64_t>(begins.size()) - (stage == CodeBadVertices ? 1 : 0);
    return ws.File.CrsBetween(begins.front(), visit.EndOffset) == lines;
}

// A quad line, or vertex lines of another dimension than declared: the
// mechanical repair when every such line is one.
void MoreNumbersAdvice(TWarningSearch& ws, int32_t stage, int32_t per, const TSectionVisit& visit,
                       const std::vector<int64_t>& starts, int64_t more, TDiagnostic& w) {
    if (stage == CodeBadTriangles) {
        bool quads = static_cast<int64_t>(starts.size()) == more;
        for (const int64_t at : starts) quads = quads && ws.File.TokensBeforeLineEnd(at) == 4;
        if (!quads) return;
        w.Notes.push_back({-1, "a line of 4 indices is a quad, read as its first 3: split it into the triangles "
                               "a b c and a c d, and raise the header's count by one for each"});
        for (const int64_t at : starts) {
            std::string t[4];
            int64_t p = at;
            for (std::string& token : t) {
                p = ws.File.SkipBlanks(p);
                token = ws.File.TokenAt(p, plomrule::RealTokenSize);
                p += static_cast<int64_t>(token.size());
            }
            w.FixIts.push_back({at, p, t[0] + " " + t[1] + " " + t[2] + "\r\n" + t[0] + " " + t[2] + " " + t[3]});
        }
        if (const auto fix = ws.CountFix(plomword::TriangleCountKey, int64_t(ws.Model.TriangleCount) + more))
            w.FixIts.insert(w.FixIts.begin(), *fix);
    } else if (stage == CodeBadVertices) {
        // Every line of the section holds the same count of numbers.
        int64_t lineNumbers = -1;
        bool same = true;
        for (int64_t p = ws.File.SkipBlanks(ws.Load.Places.Of(stage).front()); same && p < visit.EndOffset;) {
            const int64_t n = ws.File.TokensBeforeLineEnd(p);
            same = n == 0 || lineNumbers < 0 || n == lineNumbers;
            if (n > 0) lineNumbers = n;
            p = ws.File.SkipBlanks(ws.File.NextLine(p));
        }
        if (!same || lineNumbers < 1 || lineNumbers > 3 || lineNumbers == per) return;
        w.Notes.push_back({-1, "every line of the section holds " + std::to_string(lineNumbers) +
                                   " numbers: the dimension is " + std::to_string(lineNumbers)});
        const int64_t at = ws.File.SkipBlanks(visit.Offset + plomrule::TagWidth);
        w.FixIts.push_back({at, at + static_cast<int64_t>(ws.File.TokenAt(at, plomrule::IntegerTokenSize).size()),
                            std::to_string(lineNumbers)});
    }
}

}  // namespace

// Elements whose numbers do not fill their line: the reading rules take
// numbers across line ends and pass over the rest of a line, so a quad,
// x y z under dim=2 or a line short of a number shifts the data silently.
void Shapes(TWarningSearch& ws) {
    for (int32_t stage = CodeBadVertices; stage <= CodeBadStrips; ++stage) {
        const TSectionVisit* visit = ws.LastVisit(stage);
        if (!visit || !visit->Ended || visit->EndReads > 0) continue;
        const int32_t per = stage == CodeBadVertices ? ws.Dimension(*visit) : stage == CodeBadStrips ? 1 : 3;
        int64_t more = 0, fewer = 0, firstMore = -1, firstFewer = -1;  // offsets
        std::vector<int64_t> moreStarts;  // the first token of each element with more
        // An element that begins its line against the numbers on that line.
        // Vertices are read across line ends: their line is doubtful only
        // when its numbers are no whole number of vertices.
        auto see = [&](int64_t begin) {
            const int64_t first = ws.File.SkipBlanks(begin);
            if (ws.File.TextBefore(first)) return;  // another element began its line
            const int64_t n = ws.File.TokensBeforeLineEnd(first);
            if (stage == CodeBadVertices ? n % per == 0 : n == per) return;
            if (n > per) {
                if (more++ == 0) firstMore = first;
                moreStarts.push_back(first);
            } else if (fewer++ == 0) {
                firstFewer = first;
            }
        };
        if (stage == CodeBadStrips) {
            // The load vouched for the rest.
            for (const int64_t begin : ws.Load.Places.DoubtfulIndices) see(begin);
        } else if (!AloneOnLines(ws, stage, *visit)) {
            ws.Load.Places.Of(stage).ForEach([&](size_t, int64_t begin) { see(begin); });
        }
        const std::string section = "\"" + SectionOf(stage) + "\"";
        const std::string numbers = per == 1 ? "1 number" : std::to_string(per) + " numbers";
        const std::string of = stage == CodeBadVertices ? "of a vertex under \"dim=" + std::to_string(per) + "\""
                               : stage == CodeBadStrips ? "of a strip index"
                                                        : std::string("of a ") + WordsOf(stage).One;
        if (more > 0) {
            const int64_t first = firstMore;
            TDiagnostic w = Warning(first, Counted(more, "line", "lines") + " of " + section +
                                  Plural(more, " holds", " hold") + " more than the " + numbers + " " + of + ", the first " +
                                  Quote(ws.File.LineAt(ws.File.LineStart(first), plomrule::QuotedLineCap)) + "; " +
                                  (stage == CodeBadVertices ? "the vertices after it shift"
                                                            : "the numbers past them are passed over"));
            MoreNumbersAdvice(ws, stage, per, *visit, moreStarts, more, w);
            ws.Add(TKind::MoreNumbersThanElement, std::move(w));
        }
        if (fewer > 0) {
            const int64_t first = firstFewer;
            TDiagnostic w = Warning(first, Counted(fewer, "line", "lines") + " of " + section +
                                  Plural(fewer, " holds", " hold") + " fewer than the " + numbers + " " + of + ", the first " +
                                  Quote(ws.File.LineAt(ws.File.LineStart(first), plomrule::QuotedLineCap)) + "; the " + (stage == CodeBadStrips ? "strip index" : WordsOf(stage).One) +
                                  " runs on into the next line and takes its numbers");
            ws.Add(TKind::FewerNumbersThanElement, std::move(w));
        }
    }
}

}  // namespace plomtool
