/*
 * Puts the repair made for one diagnostic into a short phrase. Two kinds have fixed wording,
 * repairs made up wholly of CR edits are recognised from the edits themselves and counted, and
 * what remains is spelled out edit by edit. Offsets and line numbers refer to the text before the
 * repair.
 */
#include "tools/plom/fix/FixWords.h"

#include <vector>

#include "tools/plom/check/FileBytes.h"
#include "tools/plom/check/QuotedText.h"

namespace plomtool {
namespace {

constexpr size_t EditsNamed = 3;

std::string Times(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + Plural(static_cast<long long>(n), one, many);
}

}  // namespace

std::string FixWords(const TDiagnostic& d, const std::string& before) {
    const size_t n = static_cast<size_t>(d.FixItCount());
    // Repairs of the whole text, or of line ends, say what they did.
    if (d.Kind == TKind::Utf8Bom) return "the UTF-8 byte-order mark removed";
    if (d.Kind == TKind::Utf16Text) return "the UTF-16 text written with one byte per character";
    // Starting from n > 0 keeps a diagnostic without fix-its from passing as a line-end repair; it
    // ends with empty words.
    bool crsAdded = n > 0, crsRemoved = n > 0;
    std::vector<TFixIt> named;
    // One pass tests every edit but copies only the first few; a single edit of another sort
    // clears a flag for good.
    d.ForEachFixIt([&](const TFixIt& f) {
        crsAdded = crsAdded && f.Begin == f.End && f.Replacement == "\r";
        crsRemoved = crsRemoved && f.End == f.Begin + 1 && before[static_cast<size_t>(f.Begin)] == '\r' &&
                     f.Replacement.empty();
        if (named.size() < EditsNamed) named.push_back(f);
    });
    if (crsAdded) return "a CR put before " + Times(n, "LF", "LFs") + ": the lines end in CR LF";
    if (crsRemoved) return Times(n, "line end", "line ends") + " CR CR LF made CR LF";
    // The others name their edits: the bytes replaced, what replaced them,
    // and the line.
    TFileBytes text(before);
    std::string words;
    for (size_t i = 0; i < n && i < EditsNamed; ++i) {
        const TFixIt& f = named[i];
        const std::string old = before.substr(static_cast<size_t>(f.Begin), static_cast<size_t>(f.End - f.Begin));
        if (i > 0) words += "; ";
        words += old.empty() ? Quote(f.Replacement) + " inserted"
                 : f.Replacement.empty() ? Quote(old) + " removed"
                                         : Quote(old) + " made " + Quote(f.Replacement);
        words += " on line " + std::to_string(text.PositionOf(f.Begin).Line);
    }
    // With five edits, three are named and the phrase ends in "; and 2 changes more".
    if (n > EditsNamed) words += "; and " + Times(n - EditsNamed, "change", "changes") + " more";
    return words;
}

}  // namespace plomtool
