/*
 * Reports line ends that the module reads differently from what was likely meant, and files that
 * mix two kinds. Both entry points call FindLineEnds, which takes one summary of the text's line
 * ends and adds at most one warning of each kind, placed at the first case and giving the count.
 * They differ only in whether LFs without a CR may be reported.
 */
#include "tools/plom/check/WarningChecks.h"

#include "loader/PLOM_parser.h"
#include "tools/plom/check/QuotedText.h"

namespace plomtool {

namespace {

// Line ends the module does not read as the writer meant.
void FindLineEnds(TWarningSearch& ws, bool loneLf) {
    const TLineEnds ends = ws.File.LineEnds();
    if (loneLf && !ends.LoneLf.Empty()) {
        const int64_t n = ends.LoneLf.Count();
        TDiagnostic w = Warning(ends.LoneLf.First(), Counted(n, "LF stands", "LFs stand") + " without a CR before " +
                                       Plural(n, "it", "them") + ", the first on line " + ws.LineOf(ends.LoneLf.First()) +
                                       ": a PLOM line ends in CR (CR LF), so the text on both sides reads as "
                                       "one line");
        w.Notes.push_back({-1, "a line appended by a tool that ends lines in LF alone; CR LF everywhere "
                               "mends it"});
        // The offsets are handed over as a list of places that want a CR before them, rather than
        // as one FixIt for each LF.
        w.CrsBefore = ends.LoneLf;
        ws.Add(TKind::LfLineEnd, std::move(w));
    }
    if (!ends.CrCrLf.empty()) {
        const int64_t n = static_cast<int64_t>(ends.CrCrLf.size());
        TDiagnostic w = Warning(ends.CrCrLf[0], Counted(n, "line ends", "lines end") +
                                       " in CR CR LF, the first line " + ws.LineOf(ends.CrCrLf[0]) +
                                       ": each reads as a line and an empty line");
        w.Notes.push_back({-1, "\"\\r\\n\" written through a text-mode stream on Windows gives CR CR LF; "
                               "write in binary mode, or write \"\\n\" in text mode"});
        // Each repair deletes the first CR alone: for CR CR LF at 40 to 42 the range is 40 to 41,
        // which leaves CR LF.
        for (const int64_t at : ends.CrCrLf) w.FixIts.push_back({at, at + 1, ""});
        ws.Add(TKind::CrCrLfLineEnd, std::move(w));
    }
    // Either kind by itself is consistent, so both counts must be above zero. This warning carries
    // no repair.
    if (ends.CrLf > 0 && ends.CrAlone > 0) {
        TDiagnostic w = Warning(ends.FirstCrAlone, "the lines end in CR LF (" + Grouped(ends.CrLf) + ", the first line " +
                                          ws.LineOf(ends.FirstCrLf) + ") and in CR alone (" +
                                          Grouped(ends.CrAlone) + ", the first line " +
                                          ws.LineOf(ends.FirstCrAlone) + "): the file was put together from "
                                          "pieces written by different tools");
        ws.Add(TKind::MixedLineEnds, std::move(w));
    }
}

}  // namespace

void LineEnds(TWarningSearch& ws) { FindLineEnds(ws, true); }

// LF alone in the header has its note with the failure.
void LineEndsOfFailedLoad(TWarningSearch& ws) { FindLineEnds(ws, ws.Load.Log.Failure.Stage != CodeBadInfo); }

}  // namespace plomtool
