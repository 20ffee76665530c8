/*
 * Warns about sections that appear twice, are missing although the header declares elements, are
 * cut off by the end of the file, or are followed by lines the load passed over. Both passes start
 * from the load's log, go back to the file's text for details, and add their findings to ws. They
 * index their tables by stage minus CodeBadVertices, so the stage codes have to run vertices,
 * normals, triangles, strips without a gap.
 */
#include "tools/plom/check/WarningChecks.h"

#include <charconv>

#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "loader/RealConversion.h"
#include "tools/plom/check/ElementNumber.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/check/SectionWords.h"

namespace plomtool {

namespace {

// Lines with text after a section read its count: the count was written
// before the last elements were added, or an element spans two lines.
// Every vertex read, and the first line after them, holds the section's
// dimension of numbers on its line.
bool OnePerLine(TWarningSearch& ws, const TLinesAfterSection& a) {
    const TSectionVisit* visit = ws.LastVisit(CodeBadVertices);
    if (!visit) return false;
    const int64_t dim = ws.Dimension(*visit);
    // The first passed-over line is tested before the vertices, which spares the walk over all of
    // them when it already differs.
    if (ws.File.TokensBeforeLineEnd(a.First.Offset) != dim) return false;
    bool each = true;
    // ForEach has no early stop; once each is false, the && skips the file lookups for the
    // remaining vertices.
    ws.Load.Places.Of(CodeBadVertices).ForEach([&](size_t, int64_t begin) {
        each = each && ws.File.TokensBeforeLineEnd(ws.File.SkipBlanks(begin)) == dim;
    });
    return each;
}

// Of the lines passed over after a section's elements, how many at the
// end are a writer's padding: one value repeated ("0 0 0", "-1 -1 -1").
int64_t PaddingLines(TWarningSearch& ws, const TLinesAfterSection& a) {
    int64_t padding = 0, seen = 0;
    for (int64_t p = a.First.Offset; seen < a.Lines && p < ws.File.Size(); p = ws.File.NextLine(p)) {
        const int64_t first = ws.File.SkipBlanks(p);
        const int64_t tokens = ws.File.TokensBeforeLineEnd(p);
        // Lines without tokens are not counted as seen, and they do not interrupt a run of
        // padding.
        if (tokens == 0) continue;
        ++seen;
        std::string t[3];
        int64_t at = first;
        for (std::string& token : t) {
            at = ws.File.SkipBlanks(at);
            token = ws.File.TokenAt(at, plomrule::RealTokenSize);
            at += static_cast<int64_t>(token.size());
        }
        int32_t value = 0;
        // The loop above takes three tokens whatever the line holds, so tokens == 3 has to rule
        // out other lines. The tokens are compared as text ("0 00 0" is no repetition), and as
        // they are equal, converting the first shows that all three are integers.
        const bool repeated = tokens == 3 && t[0] == t[1] && t[1] == t[2] &&
                              ConvertIntegerToken(t[0].data(), static_cast<int32_t>(t[0].size()), value);
        // A line that repeats nothing sets the run back to 0, so only the run at the end counts:
        // "0 0 0", "4 5 6", "0 0 0", "0 0 0" gives 2.
        padding = repeated ? padding + 1 : 0;
    }
    // When the walk finds fewer lines than the log counted, nothing is taken for padding.
    return seen == a.Lines ? padding : 0;
}

// An element as the module holds it: a triangle's indices, a vertex's or
// a normal's three numbers in their shortest exact digits.
std::string AsRead(TWarningSearch& ws, int32_t stage, int32_t element) {
    if (stage == CodeBadTriangles) {
        const int32_t* v = ws.Model.Triangles[element].V;
        return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
    }
    const TVertex& p = stage == CodeBadVertices ? ws.Model.Vertices[element] : ws.Model.Normals[element];
    std::string text = "(";
    for (double c : {p.X, p.Y, p.Z}) {
        char digits[32];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double. That is at most 24 characters, so the buffer suffices and the error code is not
        // looked at.
        const auto end = std::to_chars(digits, digits + sizeof digits, c).ptr;
        text += (text.size() > 1 ? ", " : "") + std::string(digits, end);
    }
    return text + ")";
}

}  // namespace

void Sections(TWarningSearch& ws) {
    // Normals share the vertex count and have no header key of their own; their null key below
    // also keeps a file without normals from being reported as missing a section.
    const int32_t counts[] = {ws.Model.VertexCount, ws.Model.VertexCount, ws.Model.TriangleCount, ws.Model.StripCount};
    const char* const keys[] = {plomword::VertexCountKey, nullptr, plomword::TriangleCountKey, plomword::StripCountKey};
    const char* const zero[] = {"at (0, 0, 0)", "", "0 0 0", "empty"};
    for (int32_t stage = CodeBadVertices; stage <= CodeBadStrips; ++stage) {
        const int s = stage - CodeBadVertices;
        const auto visits = ws.Load.Log.VisitsOf(stage);
        for (size_t i = 1; i < visits.size(); ++i)
            ws.Add(TKind::SectionTwice, visits[i]->LineOffset,
                "the section \"" + SectionOf(stage) + "\" appears again (first at line " +
                    std::to_string(ws.File.PositionOf(visits[0]->LineOffset).Line) +
                    "); it reads its elements again over the first");
        if (visits.empty() && keys[s] && counts[s] > 0) {
            // Stays -1 when no header group is this key; of several, the last one is taken.
            int64_t at = -1;
            for (const THeaderGroup& g : ws.Load.Log.Groups)
                if (g.IsKey && g.Group == keys[s]) at = g.Offset;
            ws.Add(TKind::SectionMissing, at,
                "the header declares " + Counted(counts[s], WordsOf(stage).One, WordsOf(stage).Many) +
                    " but the file has no \"" + SectionOf(stage) + "\" section: " +
                    Plural(counts[s], "it stays ", "they stay ") + zero[s]);
        }
        for (const TSectionVisit* v : visits) {
            // A visit with no reads past the end of the file got all its numbers, so there is
            // nothing to report.
            if (!v->Ended || v->EndReads == 0) continue;
            std::string text = "the file ends inside \"" + SectionOf(stage) + "\": ";
            if (stage == CodeBadStrips) {
                // The reads past the end are taken off the last strip's length: a Len of 10 with 4
                // such reads is shown as "6 of 10".
                const TStrip& last = ws.Model.Strips[ws.Model.StripCount - 1];
                text += "strip " + std::to_string(ws.Model.StripCount) + " of " + std::to_string(ws.Model.StripCount) + " has " +
                        Grouped(last.Len - v->EndReads) + " of " + Grouped(last.Len) +
                        " indices; the rest read as 0";
            } else {
                const int64_t per = stage == CodeBadVertices ? ws.Dimension(*v) : 3;
                // Rounded up, so an element cut in two counts as missing. With 10 vertices of 3
                // numbers and 7 reads past the end, missing is 3 and read is 7; 7 % 3 is not 0, so
                // the element at index 7 is the one cut short, with 2 of its numbers present.
                const int64_t missing = (v->EndReads + per - 1) / per;
                const int64_t read = counts[s] - missing;
                const char* const zeros = per == 1 ? "0" : per == 2 ? "0 0" : "0 0 0";
                text += Grouped(read) + " of " + Counted(counts[s], WordsOf(stage).One, WordsOf(stage).Many) + " read";
                // The element cut in two keeps the numbers it has.
                if (v->EndReads % per != 0)
                    text += std::string("; ") + WordsOf(stage).One + " " + ElementNumberText(read) +
                            " is cut short and reads as " + AsRead(ws, stage, static_cast<int32_t>(read));
                // Left out when the cut element is the only one missing, as then no whole element
                // was read as zeros.
                if (v->EndReads % per == 0 || missing > 1) text += std::string("; the rest read as ") + zeros;
                // The count of what the file holds, where no other section
                // shares it and no element was cut in two.
                const bool shared = stage != CodeBadTriangles && !ws.Load.Log.VisitsOf(CodeBadNormals).empty();
                if (stage != CodeBadNormals && !shared && v->EndReads % per == 0) {
                    TDiagnostic w = Warning(v->EndOffset, text);
                    // CountFix may give nothing; the warning is then added without a fix.
                    if (const auto fix = ws.CountFix(keys[s], counts[s] - missing)) w.FixIts.push_back(*fix);
                    ws.Add(TKind::FileEndsInsideSection, std::move(w));
                    // The warning has just been added; going on to the end of the loop would add
                    // it a second time.
                    continue;
                }
            }
            ws.Add(TKind::FileEndsInsideSection, v->EndOffset, text);
        }
    }
}

void LinesAfterSections(TWarningSearch& ws) {
    const int32_t counts[] = {ws.Model.VertexCount, ws.Model.VertexCount, ws.Model.TriangleCount, ws.Model.StripCount};
    for (const TLinesAfterSection& a : ws.Load.Log.AfterSections) {
        const int s = a.Stage - CodeBadVertices;
        TDiagnostic w = Warning(a.First.Offset, "\"" + SectionOf(a.Stage) + "\" holds more than the header's count of " +
                                       WordsOf(a.Stage).Many + " (" + std::to_string(counts[s]) + "): " + Grouped(a.Lines) +
                                       " " + Plural(a.Lines, "line", "lines") + " after them passed over, the "
                                       "first " + Quote(a.First.Text, a.First.Cut) + "; their data is lost");
        if (a.Stage == CodeBadTriangles) {
            // A writer's padding rows after the last triangle are left
            // out: as triangles they would be degenerate or name no vertex.
            const int64_t padding = PaddingLines(ws, a), read = a.Lines - padding;
            // The general warning w, built above, is dropped in this case.
            if (read == 0) {
                // Padding alone loses nothing: a kind of its own, which
                // convert does not take for lost geometry.
                ws.Add(TKind::PaddingAfterSection, a.First.Offset,
                       "\"" + SectionOf(a.Stage) + "\" is followed, after the header's count of " +
                           WordsOf(a.Stage).Many + " (" + std::to_string(counts[s]) + "), by " +
                           Counted(padding, "row", "rows") + " of a writer's padding, the first " +
                           Quote(a.First.Text, a.First.Cut) + ": left out, no data is lost");
                continue;
            }
            // With a count of 10 and 5 lines passed over, the last 2 of them padding, read is 3
            // and the count offered is 13.
            const int64_t count = int64_t(counts[s]) + read;
            if (read > 0) {
                w.Notes.push_back({-1, "a triangle line holds 3 indices and the count in the header says how "
                                       "many lines are read: with the count " + std::to_string(count) + " " +
                                           (padding > 0 ? "the lines before the padding" : "these lines") +
                                           " are read"});
                // The second form is tried only when CountFix gives nothing, so at most one of the
                // two is attached.
                if (const auto fix = ws.CountFix(plomword::TriangleCountKey, count)) w.FixIts = {*fix};
                else if (const auto line = ws.CountLineFix(plomword::TriangleCountKey, count)) w.FixIts = {*line};
            }
            if (padding > 0)
                w.Notes.push_back({-1, Counted(padding, "line after the section looks", "lines after the section look") +
                                           " like padding; left out"});
        } else {
            w.Notes.push_back({-1, "the header's count says how many elements are read; the rest of the "
                                   "section is passed over line by line"});
            // Vertices one per line, and as many normals after theirs
            // (or none): the vertex count of the lines present.
            int64_t normalsAfter = 0;
            // Stays 0 when no lines were passed over after the normals.
            for (const TLinesAfterSection& n : ws.Load.Log.AfterSections)
                if (n.Stage == CodeBadNormals) normalsAfter = n.Lines;
            const bool normals = !ws.Load.Log.VisitsOf(CodeBadNormals).empty();
            // The header's vertex count also governs the normals, so raising it is offered only
            // when there are no normals or just as many lines follow them: 8 declared, with 2
            // lines after the vertices and 2 after the normals, gives 10. OnePerLine comes last
            // because it may walk every vertex.
            if (a.Stage == CodeBadVertices && (!normals || normalsAfter == a.Lines) && OnePerLine(ws, a))
                if (const auto fix = ws.CountFix(plomword::VertexCountKey, int64_t(counts[s]) + a.Lines))
                    w.FixIts = {*fix};
        }
        ws.Add(TKind::LinesAfterSection, std::move(w));
    }
}

}  // namespace plomtool
