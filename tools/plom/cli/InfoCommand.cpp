// plom info FILE: what a PLOM file holds, as the module loads it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "loader/PlomWords.h"
#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/check/DiagnosticPrinter.h"
#include "tools/plom/check/FailureWords.h"
#include "tools/plom/check/JsonText.h"
#include "tools/plom/check/ModelFacts.h"
#include "tools/plom/cli/Options.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/system/ConsoleText.h"

namespace {

using plomtool::JsonString;

// Loads each file in turn, gathers facts about the model and prints them as a text block or as one
// entry of a JSON document. RunInfo parses the options, then sends each loaded model to PrintFacts
// or PrintJson; a file that does not load is reported in the loop itself and the run goes on. Both
// printers get the same facts and the same flag telling whether the box means anything. The exit
// status covers the whole run and only gets worse from file to file.
const char Usage[] =
    "usage: plom info [--json] FILE...\n"
    "\n"
    "Loads each FILE with the module's own loader and prints its texts, counts,\n"
    "box and centre (the record's 32-bit floats, as the module keeps them, not\n"
    "the file's digits), strip lengths and colours, the index base it appears to\n"
    "use and the model's bytes in memory; one block per FILE. A file that does\n"
    "not load gets the error `plom check` prints. A FILE of - is standard input.\n"
    "\n";
// Kept apart from Usage because the help text puts the generated option list between the two.
const char UsageEnd[] =
    "\n"
    "exit status: 0 every file loaded, 1 some file loaded without a vertex\n"
    "section (it has no box), 2 some file does not load, 64 bad usage.\n";

// JSON has no infinity or NaN, so those become null. Nine significant digits are enough to tell
// any two 32-bit floats apart: 0.1f prints as 0.100000001.
std::string Number(double x) {
    if (!std::isfinite(x)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", x);
    return text;
}

// Same digits as Number, but a value that is not finite stays visible as inf or nan, since plain
// text has no syntax to break.
std::string Text(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", x);
    return text;
}

// A model whose vertex section was never read holds the record's empty box
// (the largest float down to its negative), which is no extent of the file.
bool HasVertexSection(const plomtool::TCheckedFile& checked) {
    // One logged visit under this code is enough, and the box values themselves are not looked at.
    return !checked.Load.Log.VisitsOf(CodeBadVertices).empty();
}

// Writes one object with no newline or comma around it; RunInfo places those. A fact that does not
// exist is written as null, so each key is present for every file that loads.
void PrintJson(const std::string& path, int32_t result, const TTriStrips& m, const plomtool::TModelFacts& f,
               bool box) {
    plomsys::Print(stdout, "{\"file\": %s, \"result\": %d, \"loads\": true", JsonString(path).c_str(), result);
    // A null Data pointer means the text is absent and gives a bare null, while an empty text with
    // a pointer still goes through JsonString.
    plomsys::Print(stdout, ", \"format\": %s, \"name\": %s, \"description\": %s", JsonString(plomtool::TextOf(m.Format)).c_str(),
                m.Name.Data ? JsonString(plomtool::TextOf(m.Name)).c_str() : "null",
                m.Description.Data ? JsonString(plomtool::TextOf(m.Description)).c_str() : "null");
    plomsys::Print(stdout, ", \"vertices\": %d, \"triangles\": %d, \"strips\": %d, \"normals\": %s", m.VertexCount,
                m.TriangleCount, m.StripCount, m.HasNormals ? "true" : "false");
    if (box) {
        // Grouped by corner here, all minima and then all maxima, while PrintFacts pairs them by
        // axis; keep the argument order with the format when changing either.
        plomsys::Print(stdout, ", \"box\": {\"min\": [%s, %s, %s], \"max\": [%s, %s, %s]}", Number(m.MinX).c_str(),
                    Number(m.MinY).c_str(), Number(m.MinZ).c_str(), Number(m.MaxX).c_str(), Number(m.MaxY).c_str(),
                    Number(m.MaxZ).c_str());
        plomsys::Print(stdout, ", \"centre\": [%s, %s, %s]", Number(m.CenterX).c_str(), Number(m.CenterY).c_str(),
                    Number(m.CenterZ).c_str());
    } else {
        plomsys::Print(stdout, ", \"box\": null, \"centre\": null");
    }
    if (f.HasStrips)
        plomsys::Print(stdout, ", \"strip_lengths\": {\"min\": %d, \"median\": %s, \"max\": %d}", f.MinStripLength,
                    Number(f.MedianStripLength).c_str(), f.MaxStripLength);
    else
        plomsys::Print(stdout, ", \"strip_lengths\": null");
    // The casts make the arguments match %lld whatever integer type the facts use.
    plomsys::Print(stdout, ", \"colours\": {\"given\": %lld, \"drawn\": %lld}", static_cast<long long>(f.ColoursGiven),
                static_cast<long long>(f.ColoursDrawn));
    plomsys::Print(stdout, ", \"index_base\": %d, \"model_bytes\": %lld}", f.IndexBase, static_cast<long long>(f.ModelBytes));
}

// The name and description are cut by a limit of 200 given to QuoteText, whereas PrintJson passes
// them on without one.
void PrintFacts(const std::string& path, const TTriStrips& m, const plomtool::TModelFacts& f, bool box) {
    using plomtool::Grouped;
    plomsys::Print(stdout, "file:          %s\n", path.c_str());
    plomsys::Print(stdout, "format:        %s\n", plomtool::QuoteText(plomtool::TextOf(m.Format), plomtool::QuotedLimit).c_str());
    plomsys::Print(stdout, "name:          %s\n", m.Name.Data ? plomtool::QuoteText(plomtool::TextOf(m.Name), 200).c_str() : "(none)");
    plomsys::Print(stdout, "description:   %s\n",
                m.Description.Data ? plomtool::QuoteText(plomtool::TextOf(m.Description), 200).c_str() : "(none)");
    plomsys::Print(stdout, "vertices:      %s\n", Grouped(m.VertexCount).c_str());
    plomsys::Print(stdout, "triangles:     %s\n", Grouped(m.TriangleCount).c_str());
    plomsys::Print(stdout, "strips:        %s\n", Grouped(m.StripCount).c_str());
    plomsys::Print(stdout, "normals:       %s\n", m.HasNormals ? "yes" : "no");
    if (box) {
        plomsys::Print(stdout, "box:           x %s .. %s  y %s .. %s  z %s .. %s (the record's float box)\n",
                    Text(m.MinX).c_str(), Text(m.MaxX).c_str(), Text(m.MinY).c_str(), Text(m.MaxY).c_str(),
                    Text(m.MinZ).c_str(), Text(m.MaxZ).c_str());
        plomsys::Print(stdout, "centre:        %s %s %s\n", Text(m.CenterX).c_str(), Text(m.CenterY).c_str(),
                    Text(m.CenterZ).c_str());
    } else {
        plomsys::Print(stdout, "box:           (none: no %s section was read)\n", plomword::Vertices);
        plomsys::Print(stdout, "centre:        (none)\n");
    }
    if (f.HasStrips)
        plomsys::Print(stdout, "strip lengths: min %d, median %s, max %d\n", f.MinStripLength, Text(f.MedianStripLength).c_str(),
                    f.MaxStripLength);
    else
        plomsys::Print(stdout, "strip lengths: (no strips)\n");
    plomsys::Print(stdout, "colours:       %s given, %s drawn\n", Grouped(f.ColoursGiven).c_str(), Grouped(f.ColoursDrawn).c_str());
    plomsys::Print(stdout, "index base:    %d (as the indices appear to count)\n", f.IndexBase);
    plomsys::Print(stdout, "model bytes:   %s\n", Grouped(f.ModelBytes).c_str());
}

}  // namespace

int RunInfo(int argc, char** argv) {
    bool json = false;
    std::string blockText;
    std::vector<std::string> files;
    // ParseArguments fills json and blockText through these pointers, so both must be declared
    // before the table and outlive the parsing.
    const std::vector<plomtool::TOption> options = {
        plomtool::FlagOption("--json", &json, "one JSON document on stdout (keys: see docs/plom-format.md)"),
        {"--block-size", nullptr, &blockText},  // for tests: the reader's block size
    };
    switch (plomtool::ParseArguments("info", argc, argv, options, files)) {
        case plomtool::TParsed::Help:
            plomsys::Put((Usage + plomtool::OptionsUsage(options, 18) + UsageEnd).c_str(), stdout);
            return ExitClean;
        case plomtool::TParsed::UsageError: return ExitUsage;
        default: break;
    }
    int32_t blockSize = TLineReader::DefaultBlockSize;
    // The default block size stands while blockText is empty; otherwise ParsePositive has to
    // accept the text and writes the number into blockSize.
    if (!blockText.empty() && !plomtool::ParsePositive(blockText, blockSize))
        return plomtool::UsageError("info", "--block-size takes a whole number of bytes from 1, not '" + blockText + "'");
    // Tested before the JSON opening is printed, so a usage error leaves no half document on
    // stdout.
    if (files.empty()) return plomtool::UsageError("info", "no FILE given");
    int status = ExitClean;
    // From here on the loop must not return early, or the closing brackets after it would be
    // missing.
    if (json) plomsys::Print(stdout, "{\"version\": %d, \"files\": [", plomtool::JsonReportVersion);
    for (size_t i = 0; i < files.size(); ++i) {
        const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(files[i], {blockSize, false});
        // The separator goes before an entry, not after it, so three files give two commas and no
        // trailing one. In text mode a blank line parts the blocks in the same way.
        if (json) plomsys::Print(stdout, "%s\n  ", i ? "," : "");
        else if (i) plomsys::Print(stdout, "\n");
        if (!checked.Loads()) {
            status = ExitFailed;
            // With --json the readable report goes to stderr, which keeps stdout a single
            // parseable document; the same diagnostics follow inside the entry.
            plomtool::PrintText(checked, json ? stderr : stdout);
            if (json)
                plomsys::Print(stdout, "{\"file\": %s, \"result\": %d, \"loads\": false, \"message\": %s, \"diagnostics\": %s}",
                            JsonString(checked.ShownName()).c_str(), checked.Result,
                            JsonString(plomtool::MessageOnOneLine(checked.Result)).c_str(),
                            plomtool::JsonDiagnostics(checked).c_str());
            // Skips the code below, which dereferences checked.Model and so needs a file that
            // loaded.
            continue;
        }
        const bool box = HasVertexSection(checked);
        // Raises the status only from clean, so an earlier failure is kept. A file without
        // vertices followed by one that fails gives 1 and then 2; in the opposite order it stays
        // 2.
        if (!box && status == ExitClean) status = ExitWarnings;
        const plomtool::TModelFacts facts = plomtool::GatherFacts(checked.Load, *checked.Model, checked.IndexBase);
        if (json) PrintJson(checked.ShownName(), checked.Result, *checked.Model, facts, box);
        else PrintFacts(checked.TextName(), *checked.Model, facts, box);
    }
    if (json) plomsys::Print(stdout, "\n]}\n");
    return status;
}
