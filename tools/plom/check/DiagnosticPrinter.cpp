/*
 * Turns the findings of checked files into lines of text or into one JSON document, building
 * strings that the Print functions write to a stream. Both forms keep the stored order of the
 * diagnostics and derive the "more" counts from the file's totals. A place with an offset below
 * zero counts as unknown: text then drops line and column, JSON writes null for them. The JSON
 * document is written in pieces, so PrintJsonBegin, the PrintJsonFile calls and PrintJsonEnd must
 * follow in that order on one stream.
 */
#include "tools/plom/check/DiagnosticPrinter.h"

#include "tools/plom/check/JsonText.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/system/ConsoleText.h"

namespace plomtool {

namespace {

std::string TextPlace(const std::string& name, const TPlace& place) {
    if (place.Offset < 0) return name;
    return name + ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column);
}

// Gives bare members without braces, so that a caller can splice them into an object it has
// already opened. The three keys stay present as null when the place is unknown.
std::string JsonPlace(const TPlace& p) {
    if (p.Offset < 0) return "\"line\": null, \"column\": null, \"offset\": null";
    return "\"line\": " + std::to_string(p.Line) + ", \"column\": " + std::to_string(p.Column) +
           ", \"offset\": " + std::to_string(p.Offset);
}

// An empty section means no element and gives a plain null. Numbers count from 1, so 0 or less
// becomes null while the section is still named.
std::string JsonElement(const TElementPlace& e) {
    if (e.Section.empty()) return "null";
    std::string out = "{\"section\": " + JsonString(e.Section);
    out += ", \"number\": " + (e.Number > 0 ? std::to_string(e.Number) : std::string("null"));
    out += ", \"field\": " + (e.Field.empty() ? std::string("null") : JsonString(e.Field)) + "}";
    return out;
}

}  // namespace

// A JSON string, or null for an empty text.
std::string JsonStringOrNull(const std::string& s) { return s.empty() ? "null" : JsonString(s); }

// End is exclusive: Begin 4 and End 7 give length 3, and an insertion with Begin equal to End
// gives length 0. The callback gets no index, so a flag decides where the comma goes.
std::string JsonFixIts(const TDiagnostic& d) {
    std::string out = "[";
    bool first = true;
    d.ForEachFixIt([&](const TFixIt& f) {
        out += std::string(first ? "" : ", ") + "{\"offset\": " + std::to_string(f.Begin) +
               ", \"length\": " + std::to_string(f.End - f.Begin) + ", \"replacement\": " + JsonString(f.Replacement) +
               "}";
        first = false;
    });
    return out + "]";
}

constexpr const char* FixHint = " (plom fix repairs this)";

std::string Text(const std::string& name, const TDiagnostic& d, bool fixHints) {
    const std::string where = TextPlace(name, d.Place);
    const bool repaired = fixHints && d.HasFixIts();
    std::string out;
    if (d.Severity() == TSeverity::Error)
        out += where + ": error: " + d.Message + (repaired ? FixHint : "") + "\n";
    else
        out += where + ": " + SeverityName(d.Severity()) + ": " + d.Message + (repaired ? FixHint : "") + " [" +
               d.KindName() + "]\n";
    // A note without a place of its own borrows the diagnostic's, so that its line still begins
    // with a location.
    for (const TDiagnosticNote& n : d.Notes)
        out += (n.Place.Offset < 0 ? where : TextPlace(name, n.Place)) + ": note: " + n.Text + "\n";
    return out;
}

// Count is how many were found and Kept how many are stored: 12 found and 10 kept give "2 more
// warnings". A kind with nothing left out gets no line.
std::string MoreText(const std::string& name, const std::vector<TKindTotal>& totals) {
    std::string out;
    for (const TKindTotal& t : totals) {
        const int64_t more = t.Count - t.Kept;
        if (more > 0)
            out += name + ": note: " + Counted(more, "more warning", "more warnings") + " of this kind [" +
                   KindName(t.Kind) + "]\n";
    }
    return out;
}

std::string Text(const TCheckedFile& file, bool fixHints) {
    const std::string name = file.TextName();
    std::string out;
    int64_t repairable = 0;
    for (const TDiagnostic& d : file.Diagnostics) {
        out += Text(name, d, fixHints);
        // Adds 0 or 1. With fixHints off the sum stays 0, which also suppresses the closing line
        // below.
        repairable += fixHints && d.HasFixIts();
    }
    out += MoreText(name, file.Totals);
    if (repairable > 0) {
        const int64_t shown = static_cast<int64_t>(file.Diagnostics.size());
        // The single finding is tested first, because 1 of 1 would otherwise read "all 1
        // findings". With five shown, five repairable give "all 5 findings above" and two give "2
        // of the 5 findings above". Only the stored diagnostics count here, not those summed up by
        // MoreText.
        const std::string which = shown == 1           ? "it"
                                  : repairable == shown ? "all " + Grouped(shown) + " findings above"
                                                        : Grouped(repairable) + " of the " + Grouped(shown) + " findings above";
        out += name + ": note: plom fix repairs " + which + " (plom fix --dry-run --diff " + name + " shows how)\n";
    }
    return out;
}

void PrintText(const TCheckedFile& file, std::FILE* out, bool fixHints) {
    plomsys::Put(Text(file, fixHints).c_str(), out);
}

// Each file lands in exactly one of the three classes, so they add up to Files. Loading is tested
// first: a file that fails to load counts as not loading even if it also has warnings.
void TCheckSummary::Add(const TCheckedFile& file) {
    ++Files;
    if (!file.Loads()) ++NotLoading;
    else if (file.WarningCount() > 0) ++WithWarnings;
    else ++Clean;
}

// Leaves the object and its "files" array open; PrintJsonEnd closes both.
void PrintJsonBegin(std::FILE* out) {
    plomsys::Print(out, "{\"version\": %d, \"files\": [", JsonReportVersion);
}

std::string JsonDiagnostics(const TCheckedFile& file) { return JsonDiagnostics(file.Diagnostics); }

std::string JsonDiagnostics(const std::vector<TDiagnostic>& diagnostics) {
    std::string out = "[";
    for (size_t i = 0; i < diagnostics.size(); ++i) {
        const TDiagnostic& d = diagnostics[i];
        // The severity goes between quotes unescaped, so SeverityName has to return words that
        // need no escaping. A code below 0 means there is none and becomes null.
        out += std::string(i ? "," : "") + "\n    {\"kind\": " + JsonString(d.KindName()) + ", \"severity\": \"" +
               SeverityName(d.Severity()) + "\", \"message\": " + JsonString(d.Message) +
               ", \"code\": " + (d.Code < 0 ? std::string("null") : std::to_string(d.Code)) +
               ", \"module_message\": " + JsonStringOrNull(d.ModuleMessage) +
               ", \"expected\": " + JsonStringOrNull(d.Expected) + ", \"found\": " + JsonStringOrNull(d.Found) + ", " +
               JsonPlace(d.Place) + ", \"element\": " + JsonElement(d.Place.Element) + ", \"fix_it\": " +
               (d.HasFixIts() ? "true" : "false") + ", \"fix_its\": " + JsonFixIts(d) + ", \"notes\": [";
        // As in the text form, a note without a place takes the diagnostic's.
        for (size_t k = 0; k < d.Notes.size(); ++k)
            out += std::string(k ? ", " : "") + "{\"message\": " + JsonString(d.Notes[k].Text) + ", " +
                   JsonPlace(d.Notes[k].Place.Offset < 0 ? d.Place : d.Notes[k].Place) + "}";
        out += "]}";
    }
    return out + "]";
}

std::string JsonFile(const TCheckedFile& file) {
    // The model must be present even for a file that does not load, since the counts are read from
    // it in either case.
    const TTriStrips& m = *file.Model;
    std::string out = "{\"file\": " + JsonString(file.ShownName()) + ", \"result\": " + std::to_string(file.Result) +
                      ", \"loads\": " + (file.Loads() ? "true" : "false");
    out += ", \"counts\": {\"vertices\": " + std::to_string(m.VertexCount) +
           ", \"triangles\": " + std::to_string(m.TriangleCount) + ", \"strips\": " + std::to_string(m.StripCount) + "}";
    out += ", \"warnings\": " + std::to_string(file.WarningCount()) + ", \"diagnostics\": " + JsonDiagnostics(file);
    return out + ", \"more\": " + JsonMore(file.Totals) + "}";
}

// The flag, not the loop index, places the commas, because kinds with nothing left out are
// skipped. When all were kept the result is "{}".
std::string JsonMore(const std::vector<TKindTotal>& totals) {
    std::string out = "{";
    bool first = true;
    for (const TKindTotal& t : totals)
        if (t.Count > t.Kept) {
            out += std::string(first ? "" : ", ") + JsonString(KindName(t.Kind)) + ": " + std::to_string(t.Count - t.Kept);
            first = false;
        }
    return out + "}";
}

void PrintJsonFile(const TCheckedFile& file, bool first, std::FILE* out) {
    // The comma comes before every file but the first, so the array never ends in one. The object
    // is an argument and not the format, since names and messages may hold percent signs.
    plomsys::Print(out, "%s\n  %s", first ? "" : ",", JsonFile(file).c_str());
}

void PrintJsonEnd(const TCheckSummary& s, std::FILE* out) {
    // The casts match %lld: int64_t is plain long on some platforms, and variadic arguments are
    // not converted to fit the format.
    plomsys::Print(out,
                 "\n], \"summary\": {\"files\": %lld, \"clean\": %lld, \"with_warnings\": %lld, \"not_loading\": "
                 "%lld}}\n",
                 static_cast<long long>(s.Files), static_cast<long long>(s.Clean),
                 static_cast<long long>(s.WithWarnings), static_cast<long long>(s.NotLoading));
}

}  // namespace plomtool
