/*
 * Builds the text and JSON forms of checked files as strings and writes them to a stream. Text
 * output stands alone for each file: its diagnostics in stored order, then a line for each kind
 * that had more than were kept. JSON output is one document written in pieces, so the order of
 * calls matters: PrintJsonBegin once, PrintJsonFile for each file, then PrintJsonEnd once with the
 * summary that TCheckSummary::Add has gathered.
 */
#include "tools/plom/DiagnosticPrinter.h"

#include "tools/plom/JsonText.h"
#include "tools/plom/QuotedText.h"

namespace plomtool {

namespace {

std::string TextPlace(const std::string& name, const TPlace& place) {
    if (place.Offset < 0) return name;
    return name + ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column);
}

// Returns bare members without braces, for the caller to set inside its own object. The three keys
// are present even without a place, as null, so a script can read them without testing for them.
std::string JsonPlace(const TPlace& p) {
    if (p.Offset < 0) return "\"line\": null, \"column\": null, \"offset\": null";
    return "\"line\": " + std::to_string(p.Line) + ", \"column\": " + std::to_string(p.Column) +
           ", \"offset\": " + std::to_string(p.Offset);
}

std::string JsonElement(const TElementPlace& e) {
    if (e.Section.empty()) return "null";
    std::string out = "{\"section\": " + JsonString(e.Section);
    out += ", \"number\": " + (e.Number > 0 ? std::to_string(e.Number) : std::string("null"));
    out += ", \"field\": " + (e.Field.empty() ? std::string("null") : JsonString(e.Field)) + "}";
    return out;
}

}  // namespace

std::string Text(const std::string& name, const TDiagnostic& d) {
    const std::string where = TextPlace(name, d.Place);
    std::string out;
    if (d.Severity() == TSeverity::Error)
        out += where + ": error: " + d.Message + "\n";
    else
        out += where + ": " + SeverityName(d.Severity()) + ": " + d.Message + " [" + d.KindName() + "]\n";
    // A note without a place of its own repeats the place of its diagnostic, so each printed line
    // can be followed to the file by itself.
    for (const TDiagnosticNote& n : d.Notes)
        out += (n.Place.Offset < 0 ? where : TextPlace(name, n.Place)) + ": note: " + n.Text + "\n";
    return out;
}

// With Count 12 and Kept 10 the line speaks of 2 more warnings, with Count 11 of 1 more warning; a
// kind whose diagnostics were all kept adds nothing.
std::string MoreText(const std::string& name, const std::vector<TKindTotal>& totals) {
    std::string out;
    for (const TKindTotal& t : totals) {
        const int64_t more = t.Count - t.Kept;
        if (more > 0)
            out += name + ": note: " + Grouped(more) + " more warning" + (more == 1 ? "" : "s") + " of this kind [" +
                   KindName(t.Kind) + "]\n";
    }
    return out;
}

std::string Text(const TCheckedFile& file) {
    const std::string name = file.TextName();
    std::string out;
    for (const TDiagnostic& d : file.Diagnostics) out += Text(name, d);
    return out + MoreText(name, file.Totals);
}

void PrintText(const TCheckedFile& file, std::FILE* out) { std::fputs(Text(file).c_str(), out); }

// Each file lands in exactly one of the three groups, so they add up to Files if all start at 0.
// Loading is tested first: a file that does not load counts only there, whatever warnings it has.
void TCheckSummary::Add(const TCheckedFile& file) {
    ++Files;
    if (!file.Loads()) ++NotLoading;
    else if (file.WarningCount() > 0) ++WithWarnings;
    else ++Clean;
}

void PrintJsonBegin(std::FILE* out) { std::fputs("{\"files\": [", out); }

std::string JsonFile(const TCheckedFile& file) {
    // Model must not be null, even for a file that failed to load: its counts are printed in
    // either case.
    const TTriStrips& m = *file.Model;
    std::string out = "{\"file\": " + JsonString(file.ShownName()) + ", \"result\": " + std::to_string(file.Result) +
                      ", \"loads\": " + (file.Loads() ? "true" : "false");
    out += ", \"counts\": {\"vertices\": " + std::to_string(m.VertexCount) +
           ", \"triangles\": " + std::to_string(m.TriangleCount) + ", \"strips\": " + std::to_string(m.StripCount) + "}";
    out += ", \"warnings\": " + std::to_string(file.WarningCount()) + ", " + JsonDiagnostics(file.Diagnostics, file.Totals);
    return out + "}";
}

// Returns the members "diagnostics" and "more" without enclosing braces, so that JsonFile can
// splice them into the file's object.
std::string JsonDiagnostics(const std::vector<TDiagnostic>& diagnostics, const std::vector<TKindTotal>& totals) {
    std::string out = "\"diagnostics\": [";
    for (size_t i = 0; i < diagnostics.size(); ++i) {
        const TDiagnostic& d = diagnostics[i];
        out += std::string(i ? "," : "") + "\n    {\"kind\": " + JsonString(d.KindName()) + ", \"severity\": \"" +
               SeverityName(d.Severity()) + "\", \"message\": " + JsonString(d.Message) + ", " + JsonPlace(d.Place) +
               ", \"element\": " + JsonElement(d.Place.Element) + ", \"fix_it\": " +
               (d.FixIts.empty() ? "false" : "true") + ", \"notes\": [";
        for (size_t k = 0; k < d.Notes.size(); ++k)
            out += std::string(k ? ", " : "") + "{\"message\": " + JsonString(d.Notes[k].Text) + ", " +
                   JsonPlace(d.Notes[k].Place.Offset < 0 ? d.Place : d.Notes[k].Place) + "}";
        out += "]}";
    }
    out += "], \"more\": {";
    // The loop skips kinds with nothing left out, so the position in totals cannot tell whether a
    // comma is due; this flag does.
    bool first = true;
    for (const TKindTotal& t : totals)
        if (t.Count > t.Kept) {
            out += std::string(first ? "" : ", ") + JsonString(KindName(t.Kind)) + ": " + std::to_string(t.Count - t.Kept);
            first = false;
        }
    return out + "}";
}

// The comma goes before an entry rather than after it, so no trailing comma is left when the list
// ends. Pass first as true for the first file only.
void PrintJsonFile(const TCheckedFile& file, bool first, std::FILE* out) {
    std::fprintf(out, "%s\n  %s", first ? "" : ",", JsonFile(file).c_str());
}

void PrintJsonEnd(const TCheckSummary& s, std::FILE* out) {
    // The casts make the arguments match %lld on platforms where a 64-bit integer is a long.
    std::fprintf(out,
                 "\n], \"summary\": {\"files\": %lld, \"clean\": %lld, \"with_warnings\": %lld, \"not_loading\": "
                 "%lld}}\n",
                 static_cast<long long>(s.Files), static_cast<long long>(s.Clean),
                 static_cast<long long>(s.WithWarnings), static_cast<long long>(s.NotLoading));
}

}  // namespace plomtool
