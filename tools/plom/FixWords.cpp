/*
 * Words one diagnostic's repair as a short phrase. Some kinds have a phrase of their own, whatever
 * the number of edits; otherwise a single edit is quoted and several are only counted.
 */
#include "tools/plom/FixWords.h"

#include "tools/plom/QuotedText.h"

namespace plomtool {
namespace {

std::string Times(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string FixWords(const TDiagnostic& d, const std::string& before) {
    const size_t n = d.FixIts.size();
    if (d.Kind == "utf8-bom") return "the UTF-8 byte-order mark removed";
    if (d.Kind == "utf16-text") return "the UTF-16 text written with one byte per character";
    if (d.Kind == "lf-line-end") return "a CR put before " + Times(n, "LF", "LFs") + ": the lines end in CR LF";
    if (d.Kind == "cr-cr-lf-line-end") return Times(n, "line end", "line ends") + " CR CR LF made CR LF";
    if (n == 1) {
        // One edit says itself: the bytes it replaced and what replaced them.
        const TFixIt& f = d.FixIts[0];
        // The offsets count in the text before any repair, so before must be that text; substr
        // raises std::out_of_range when Begin lies past its end.
        const std::string old = before.substr(static_cast<size_t>(f.Begin), static_cast<size_t>(f.End - f.Begin));
        if (old.empty()) return Quote(f.Replacement) + " inserted";
        if (f.Replacement.empty()) return Quote(old) + " removed";
        return Quote(old) + " made " + Quote(f.Replacement);
    }
    return Times(n, "change", "changes");
}

}  // namespace plomtool
