// The convert command: options, the two directions, and the one-line
// messages and exit statuses of every way it can end. Many files at once go
// through ConvertBatch.cpp.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/IndexBase.h"
#include "loader/PLOM_parser.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/check/DiagnosticPrinter.h"
#include "tools/plom/convert/ConvertBatch.h"
#include "tools/plom/convert/ConvertFormats.h"
#include "tools/plom/convert/ConvertOptions.h"
#include "tools/plom/convert/import/ReaderPlace.h"
#include "tools/plom/convert/plom/DegenerateTriangles.h"
#include "tools/plom/check/DrawnColours.h"
#include "tools/plom/check/ElementNumber.h"
#include "tools/plom/check/JsonText.h"
#include "tools/plom/convert/import/ImportChild.h"
#include "tools/plom/check/ModelIndices.h"
#include "tools/plom/cli/Options.h"
#include "tools/plom/convert/FollowingCheck.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/convert/PlomLimits.h"
#include "tools/plom/convert/plom/PlomWriter.h"
#include "tools/plom/convert/Progress.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/convert/plom/RepeatedTriangles.h"
#include "tools/plom/convert/export/SceneExport.h"
#include "tools/plom/convert/import/SceneImport.h"
#include "tools/plom/convert/plom/StripBuilder.h"
#include "tools/plom/convert/export/StripRepeats.h"
#include "tools/plom/convert/plom/VertexWeld.h"
#include "tools/plom/output/FileId.h"
#include "tools/plom/system/FileNames.h"
#include "tools/plom/system/ConsoleText.h"

namespace convert {
namespace {

using plomtool::TKind;

// ParseOptions joins this, the option table's own lines and UsageEnd into the help text, so
// options are described in the table and not here.
const char* const Usage =
    "usage: plom convert IN OUT [options]\n"
    "       plom convert IN... --to FORMAT [-o DIR] [options]\n"
    "       plom convert --list-formats\n"
    "\n"
    "Converts a mesh into PLOM, or a PLOM file into another format; the formats\n"
    "come from the file extensions. With --to and files whose extensions name\n"
    "formats it reads (or with -o), each IN becomes IN's name with FORMAT's\n"
    "extension, in DIR or beside IN.\n"
    "  into PLOM:   any format the Open Asset Import Library reads (obj, ply, stl,\n"
    "               off, gltf, glb, dae, 3ds, fbx, ...; --list-formats)\n"
    "  out of PLOM: obj, ply (binary; text with --ascii), stl (binary; text with\n"
    "               --ascii), gltf, glb\n"
    "\n"
    "options:\n";
const char* const UsageEnd =
    "\n"
    "Out of PLOM, OBJ keeps each coordinate's digits; PLY, STL and glTF hold\n"
    "32-bit floats, and a warning counts the coordinates that do not survive.\n"
    "An existing output is replaced, keeping its permissions; a symbolic link, a\n"
    "FIFO or a device in its place is refused. The output (and an OBJ's .mtl, a\n"
    "glTF's .bin) appears only when all is written; an interrupted run leaves none.\n"
    "The input, and any file it names, is never written over, by any name.\n"
    "\n"
    "exit status: 0 written (warnings included); 2 some file not written (it did\n"
    "not load, could not be written, or had warnings under --strict); 64 bad\n"
    "usage\n";

// Hides plomtool's function of the same name within this namespace and fills in the command's
// name; the result is the usage exit status, ready to be returned.
int UsageError(const std::string& message) { return plomtool::UsageError("convert", message); }

// What the conversion of the pair in hand tells: kept in its report, and
// printed as it comes unless the report is all that is printed (--json).
TFileReport* told = nullptr;
// ConvertFile sets this and told before anything else. Failed, Warn and TellChecked use told
// without a null check, so they may run only inside a ConvertFile call. told does not own the
// report, and it stays pointing at the last one after the call returns.
bool toldOnlyInReport = false;

// One line naming the file and the reason; nothing was written.
TOutcome Failed(const std::string& file, const std::string& reason) {
    // The report is filled before the early return, since under --json it is the one place where
    // the error appears.
    told->ErrorFile = file;
    told->Error = reason;
    if (toldOnlyInReport) return TOutcome::NotWritten;
    const std::string name = plomtool::ControlBytesEscaped(file);
    uint64_t line = 0, column = 0;
    std::string_view why;
    // When ReasonPlace finds a place in the reason, the line reads "name:line:column: error: why",
    // or "name:line: error: why" when the column is 0. why is a string_view, which need not end in
    // a null byte, so it is printed by its length.
    if (!ReasonPlace(reason, line, column, why))
        plomsys::Print(stderr, "%s: error: %s\n", name.c_str(), reason.c_str());
    else if (column)
        plomsys::Print(stderr, "%s:%llu:%llu: error: %.*s\n", name.c_str(), (unsigned long long)line,
                       (unsigned long long)column, int(why.size()), why.data());
    else
        plomsys::Print(stderr, "%s:%llu: error: %.*s\n", name.c_str(), (unsigned long long)line, int(why.size()),
                       why.data());
    return TOutcome::NotWritten;
}

// A warning of the conversion's own, of file, with no line.
void Warn(TProgress& progress, const std::string& file, plomtool::TKind kind, const std::string& message) {
    plomtool::TDiagnostic d = plomtool::MakeDiagnostic(kind, -1, message);
    if (!toldOnlyInReport) {
        progress.Clear();
        plomsys::Put(plomtool::Text(plomtool::ControlBytesEscaped(file), d).c_str(), stderr);
    }
    // Stored whether or not it was printed: WarningCount reads the report, and both --strict and
    // the outcome depend on that count. The move comes last because the text above is made from d.
    told->Diagnostics.push_back(std::move(d));
}

// The check's diagnostics of the PLOM file of the pair.
void TellChecked(const plomtool::TCheckedFile& checked) {
    if (!toldOnlyInReport) plomtool::PrintText(checked, stderr);
    // Appended, not assigned: warnings that Warn has stored earlier in the same conversion must
    // stay. Totals go along with the diagnostics because WarningCount needs both.
    told->Diagnostics.insert(told->Diagnostics.end(), checked.Diagnostics.begin(), checked.Diagnostics.end());
    told->Totals.insert(told->Totals.end(), checked.Totals.begin(), checked.Totals.end());
}

// Changes ASCII letters alone and does not depend on the locale, so the bytes of a UTF-8 name pass
// through unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// "512" (MiB) or "512K", "300M", "2G", "1T" (powers of 1024, "KiB" and the
// like too), rounded up to whole MiB; false for anything else, 0 included.
bool ParseMebibytes(const std::string& text, uint64_t& mebibytes) {
    size_t digits = 0;
    uint64_t n = 0;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        // Tested before the multiplication: n is at most 2^40 here, so n * 10 + 9 stays far below
        // the limit of 64 bits however many digits follow.
        if (n > (uint64_t(1) << 40)) return false;
        n = n * 10 + uint64_t(text[digits] - '0');
    }
    const std::string unit = Lower(text.substr(digits));
    // n << shift is the size in KiB, whatever the unit. A bare number is MiB, hence 10.
    int shift = 0;  // from KiB
    if (unit.empty()) shift = 10;
    else if (unit == "k" || unit == "kib") shift = 0;
    else if (unit == "m" || unit == "mib") shift = 10;
    else if (unit == "g" || unit == "gib") shift = 20;
    else if (unit == "t" || unit == "tib") shift = 30;
    else return false;
    // Beyond 2^40 MiB no system has, and the ceiling in bytes still fits.
    if (digits == 0 || n == 0 || n > (uint64_t(1) << (50 - shift))) return false;
    // Adding 1023 before the shift rounds up: "1500K" gives (1500 + 1023) >> 10 = 2 MiB, while
    // "2G" gives exactly 2048. The limit above keeps n << shift at or below 2^50, so neither the
    // shift nor the sum overflows.
    mebibytes = ((n << shift) + 1023) >> 10;
    return true;
}

// "1 triangle", "2 triangles".
std::string Counted(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + plomtool::Plural(static_cast<long long>(n), one, many);
}

// What ParseOptions hands to RunConvert. The usage text travels in it because the option table it
// is made from lives only inside ParseOptions.
struct TCommandLine {
    TConvertOptions Options;
    // The operands in the order given; RunConvert decides whether they are one input and one
    // output or all inputs.
    std::vector<std::string> Files;
    std::string Folder;  // -o
    bool ToGiven = false;
    bool ListFormats = false;
    bool Help = false;
    std::string Usage;  // with Help: the usage text
};

// 0 when parsed; otherwise the exit status (usage).
int ParseOptions(int argc, char** argv, TCommandLine& c) {
    TConvertOptions& o = c.Options;
    // The raw texts of the two limits; they are parsed after ParseArguments has accepted the whole
    // command line, so an error of its form is told first.
    std::string maxMemory, maxSeconds;
    bool maxMemoryGiven = false, maxSecondsGiven = false;
    // Each receives an index into its option's words. The 0 they start with is the default word
    // for normals, importer, colours and digits; take and base are looked at only when their
    // option was given.
    int normals = 0, importer = 0, colours = 0, take = 0, base = 0, digits = 0;
    const std::vector<const char*> colourWords = {"material", "drawn"};
    using plomtool::FlagOption, plomtool::ValueOption, plomtool::WordOption;
    // An empty value is the default of these; --strip-colors is a spelling of --strip-colours.
    auto emptyIsDefault = [](plomtool::TOption option) {
        // The option comes in by value, so the row is changed and returned as a copy for the
        // table.
        option.EmptyIsDefault = true;
        return option;
    };
    // Shares the colours variable with --strip-colours. Its null help keeps it out of the usage,
    // and SaidAs makes an error about its value name the listed spelling.
    plomtool::TOption colorsSpelling = emptyIsDefault(WordOption("--strip-colors", colourWords, &colours, nullptr));
    colorsSpelling.SaidAs = "--strip-colours";
    // The rows hold pointers into c and to the locals above, so the table must not outlive this
    // call. The order of each row's words must match the arrays that are indexed after parsing.
    const std::vector<plomtool::TOption> options = {
        ValueOption("--from", &o.From, "FORMAT", "the input's format when its extension does not say"),
        ValueOption("--to", &o.To, "FORMAT", "the output's format when its extension does not say", &c.ToGiven),
        ValueOption("-o", &c.Folder, "DIR", "the folder for the outputs of several files"),
        ValueOption("--name", &o.Name, "TEXT", "the PLOM name (default: the input's file name)", &o.HasName),
        ValueOption("--description", &o.Description, "TEXT", "the PLOM description (default: the input's format)",
                    &o.HasDescription),
        emptyIsDefault(WordOption("--normals", {"keep", "smooth", "none"}, &normals,
                                  "keep: the file's normals when every mesh has them\n(default, but for STL); smooth: "
                                  "generated per\nvertex; none (the default for STL, whose normals\nare the facets': "
                                  "its corners are joined by\nposition; keep keeps the facets apart)",
                                  &o.NormalsGiven)),
        emptyIsDefault(WordOption("--importer", {"own", "assimp"}, &importer,
                                  "into PLOM: OBJ, PLY, STL, glTF and GLB by our own\nreaders (default: each number "
                                  "the nearest float\nto its text) or by the Open Asset Import Library,\nwhich reads "
                                  "every other format")),
        FlagOption("--strips", &o.Strips, "also write the triangles as strips"),
        emptyIsDefault(WordOption("--strip-colours", colourWords, &colours,
                                  "strips take their mesh's diffuse colour (default),\nor none, so that the module "
                                  "draws one")),
        colorsSpelling,
        FlagOption("--keep-degenerate", &o.KeepDegenerate,
                   "keep triangles with two corners at one place (into\nPLOM: once identical vertices are joined); by\n"
                   "default they are left out, with a warning"),
        WordOption("--take", {"triangles", "strips", "both"}, &take,
                   "out of PLOM: what becomes meshes (default: the\ntriangles alone when the strips draw exactly them,\n"
                   "else both)",
                   &o.TakeGiven),
        WordOption("--index-base", {"0", "1", "auto"}, &base,
                   "PLOM indices counted from 0 or 1; reading PLOM, auto\n(default) takes the base the file appears to "
                   "use,\nwith a warning when both would fit; writing PLOM\nthe default is 0",
                   &o.BaseGiven),
        FlagOption("--ascii", &o.Ascii,
                   "out of PLOM: PLY and STL as text (by the Open Asset\nImport Library's exporter), not binary"),
        FlagOption("--accept-loss", &o.AcceptLoss,
                   "out of PLOM: convert a file whose check found\ngeometry lost (a section missing, lines passed\n"
                   "over), as it loads; by default it is refused"),
        emptyIsDefault(WordOption(
            "--digits", {"shortest", "exact", "float"}, &digits,
            "writing PLOM: shortest (default) the fewest digits\nthat give the source's numbers back: the importer\n"
            "reads every format as 32-bit floats, so 0.1 is\nwritten 0.1; exact writes each float's Double\n"
            "value in full (0.10000000149011612), which the\nmodule reads as that very Double; float is\n"
            "shortest for floats",
            &o.DigitsGiven)),
        FlagOption("--strict", &o.Strict, "a file with warnings is not written"),
        FlagOption("--json", &o.Json,
                   "one JSON report on stdout, in the shape of check\n--json (keys: see docs/plom-format.md), and\n"
                   "nothing on stderr"),
        ValueOption("--max-memory", &maxMemory, "SIZE",
                    "memory the importer may take, in MiB or with K, M, G\nor T (powers of 1024); default: half of what "
                    "the\nsystem has available",
                    &maxMemoryGiven),
        ValueOption("--max-seconds", &maxSeconds, "N",
                    "time the importer may take (default: 10 s and 1 s\nper MiB of the input and per MiB read from the\n"
                    "files it names, each once; at most 3600 s)",
                    &maxSecondsGiven),
        FlagOption("--allow-outside-files", &o.AllowOutsideFiles,
                   "let the input refer to files outside its folder (by\ndefault only its folder and below are read)"),
        FlagOption("--no-clobber", &o.Rules.NoClobber, "replace no existing output file"),
        FlagOption("--force", &o.Rules.Force, "replace a read-only output file too"),
        FlagOption("--list-formats", &c.ListFormats, "what convert reads and writes"),
    };
    switch (plomtool::ParseArguments("convert", argc, argv, options, c.Files)) {
        case plomtool::TParsed::Help:
            // Help counts as parsed: the 0 returned lets RunConvert go on to print the text and
            // exit clean.
            c.Help = true;
            c.Usage = Usage + plomtool::OptionsUsage(options, 25) + UsageEnd;
            return 0;
        case plomtool::TParsed::UsageError: return ExitUsage;
        default: break;
    }
    // Formats are compared with lower-case words such as "plom" from here on, so "--to PLOM" must
    // be lowered first.
    o.From = Lower(o.From);
    o.To = Lower(o.To);
    // The same order as the words of --normals: "smooth" is index 1 and picks NormalsMode::Smooth.
    // Adding a word means adding it at the same position here; the arrays for --take and
    // --index-base below work alike.
    const NormalsMode normalsModes[] = {NormalsMode::Keep, NormalsMode::Smooth, NormalsMode::None};
    o.Normals = normalsModes[normals];
    o.UseAssimp = importer == 1;
    o.StripColours = colours == 0;
    const TTake takes[] = {TTake::Triangles, TTake::Strips, TTake::Both};
    // Without --take the field keeps its default, and OutOfPlom uses TakeGiven to decide whether
    // it may choose by itself.
    if (o.TakeGiven) o.Take = takes[take];
    const analysis::IndexBase bases[] = {analysis::IndexBase::Zero, analysis::IndexBase::One, analysis::IndexBase::Auto};
    if (o.BaseGiven) o.Base = bases[base];
    // The importer's numbers are 32-bit floats: their shortest digits are
    // the float's own.
    o.Digits = digits == 1 ? TDigits::Exact : TDigits::Float;
    int32_t n = 0;
    // MaxMebibytes and MaxSeconds use 0 for "not given" in IntoPlom, which is why neither parser
    // accepts a 0. An empty value is refused as well, having no digits.
    if (maxMemoryGiven && !ParseMebibytes(maxMemory, o.MaxMebibytes))
        return UsageError("--max-memory takes MiB, or a number with K, M, G or T, not '" + maxMemory + "'");
    if (maxSecondsGiven && !plomtool::ParsePositive(maxSeconds, n))
        return UsageError("--max-seconds needs a number of seconds");
    if (maxSecondsGiven) o.MaxSeconds = uint64_t(n);
    return 0;
}

// Prints the average strip cost and then a histogram. With no triangles the average is shown as 0
// instead of dividing by zero.
void PrintStripReport(const TStripReport& r) {
    plomsys::Print(stdout, "strips: %llu, %.3f indices per triangle (%s for %s)\n", static_cast<unsigned long long>(r.Strips),
                r.Triangles ? static_cast<double>(r.Indices) / static_cast<double>(r.Triangles) : 0.0,
                Counted(r.Indices, "index", "indices").c_str(), Counted(r.Triangles, "triangle", "triangles").c_str());
    // Lengths in indices, by powers of two.
    plomsys::Print(stdout, "strip lengths:");
    uint32_t low = 3;
    while (true) {
        // The ranges run 3, 4-7, 8-15, 16-31 and so on: the first holds just the length 3, and
        // after it low is a power of two and high is twice that less one.
        const uint32_t high = low == 3 ? 3 : low * 2 - 1;
        uint64_t n = 0;
        // Set when some length lies beyond this range, and so keeps the loop going. A range
        // without strips prints nothing but does not end the loop.
        bool more = false;
        for (const auto& [length, count] : r.Lengths) {
            if (length >= low && length <= high) n += count;
            if (length > high) more = true;
        }
        if (n && low == high) plomsys::Print(stdout, "  %u: %llu", low, static_cast<unsigned long long>(n));
        else if (n) plomsys::Print(stdout, "  %u-%u: %llu", low, high, static_cast<unsigned long long>(n));
        if (!more) break;
        low = high + 1;
    }
    // Takes the first and last keys as the extremes, which relies on Lengths being ordered by
    // length.
    if (!r.Lengths.empty())
        plomsys::Print(stdout, "  (shortest %u, longest %u)", r.Lengths.begin()->first, r.Lengths.rbegin()->first);
    plomsys::Print(stdout, "\n");
}

// The input's format: --from, else its extension, else (an extension that
// names no format convert reads) its content when that is PLOM.
bool PlomByContent(const TConvertOptions& o, const std::string& in) {
    // The tests run from left to right, so the content is looked at only when there is no --from
    // and the extension names no readable format.
    return o.From.empty() && !ReadsFormat(Extension(in)) && BeginsAsPlom(in);
}
// With --from stl the answer is "stl" for any name. Otherwise "m.obj" gives "obj", and "scan.txt"
// gives "plom" if it begins as PLOM and "txt" if not; UsageProblem deals with a format nobody
// reads.
std::string FromOf(const TConvertOptions& o, const std::string& in) {
    if (!o.From.empty()) return o.From;
    return PlomByContent(o, in) ? "plom" : Extension(in);
}
std::string ToOf(const TConvertOptions& o, const std::string& out) { return o.To.empty() ? Extension(out) : o.To; }
// False for PLOM to PLOM as well as for the way out; UsageProblem refuses the former before a
// conversion starts.
bool IsIntoPlom(const TConvertOptions& o, const std::string& in, const std::string& out) {
    return ToOf(o, out) == "plom" && FromOf(o, in) != "plom";
}

const char* const RefusedUnderStrict = "not written: --strict refuses a file with warnings";

// The output rules of one conversion: the input is never written over, by
// any name.
plomoutput::TOutputRules RulesFor(const TConvertOptions& o, const std::string& in) {
    // Works on a copy, since the options are shared by the pairs of a batch. There the rules
    // already hold the ids of all inputs; for a single pair this adds the only one. An input whose
    // id cannot be had adds nothing.
    plomoutput::TOutputRules rules = o.Rules;
    plomoutput::TFileId id;
    if (plomoutput::FileIdOf(in, id)) rules.Inputs.push_back(id);
    return rules;
}

// The check's diagnostics of one kind taken out, with their count.
void DropKind(plomtool::TCheckedFile& check, plomtool::TKind kind) {
    // Both lists are filtered because WarningCount draws on both: the diagnostics kept, and from
    // Totals those counted but not kept. Clearing just one would leave a warning that --strict
    // still sees.
    auto& d = check.Diagnostics;
    d.erase(std::remove_if(d.begin(), d.end(), [kind](const plomtool::TDiagnostic& x) { return x.Kind == kind; }),
            d.end());
    auto& t = check.Totals;
    t.erase(std::remove_if(t.begin(), t.end(), [kind](const plomtool::TKindTotal& x) { return x.Kind == kind; }),
            t.end());
}

// Runs in a fixed order: import, join vertices, sift triangles, build strips, write to a temporary
// file, check that file, commit. Until Commit succeeds a return leaves the output unwritten, so
// any step may give up through Failed.
TOutcome IntoPlom(const TConvertOptions& o, const std::string& in, const std::string& out) {
    TProgress progress;
    const std::string shownOut = plomtool::ControlBytesEscaped(out);
    // Only an explicit 1 counts from 1. UsageProblem has already refused "auto" for writing.
    const int base = o.Base == analysis::IndexBase::One ? 1 : 0;

    TImportOptions importOptions;
    // A hint is passed only when --from says something other than the extension does.
    if (!o.From.empty() && o.From != Extension(in)) importOptions.FormatHint = o.From;
    importOptions.Normals = o.Normals;
    // An STL's normals are its facets': on the corners they would keep every
    // facet apart.
    if (!o.NormalsGiven && FromOf(o, in) == "stl") importOptions.Normals = NormalsMode::None;
    importOptions.UseAssimp = o.UseAssimp;
    importOptions.AllowOutsideFiles = o.AllowOutsideFiles;
    plomsys::TFileFacts facts;
    TImportCeilings ceilings;
    ceilings.MaxMebibytes = o.MaxMebibytes ? o.MaxMebibytes : DefaultMaxMebibytes();
    // The time limit may grow with the files the input names only while it is the default one; a
    // limit given with --max-seconds stays as it is.
    ceilings.GrowWithFiles = o.MaxSeconds == 0;
    // A size that cannot be read counts as 0 bytes for the default limit; the import itself then
    // tells what is wrong with the file.
    ceilings.MaxSeconds = o.MaxSeconds ? o.MaxSeconds
                                       : DefaultMaxSeconds(plomsys::FactsOf(in, facts) ? facts.Size : 0);
    TImported imported;
    std::string error;
    if (!ImportInChild(in, importOptions, ceilings, imported, error, progress)) return Failed(in, error);
    TPlomMesh mesh;
    // Must come before the sifting below: corners stored as separate but identical vertices become
    // one vertex here, and the degenerate triangles dropped later are those that name a vertex
    // twice after this joining.
    WeldVertices(imported, mesh);
    // HasName is asked, not whether the text is empty, so that --name "" gives an empty name
    // instead of the file's.
    mesh.Name = o.HasName ? o.Name : BaseName(in);
    mesh.Description = o.HasDescription ? o.Description : "converted from " + imported.Format;
    // The vertices are final: their lines are made while the triangles are
    // sifted.
    TPlomWriter writer(mesh, o.Digits);

    // What the importer's log said: a face it dropped is said nowhere else.
    for (const auto& [text, times] : imported.ImporterWords.Kept)
        Warn(progress, in, TKind::ImporterMessage,
             "the importer says: " + plomtool::ControlBytesEscaped(text) +
                 (times == 1 ? "" : " (" + std::to_string(times) + " times)"));
    // Kept lists distinct messages with their number of times; whatever went past it is known only
    // as a count, and one warning stands for all of it.
    if (const uint64_t more = imported.ImporterWords.NotKept)
        Warn(progress, in, TKind::ImporterMessage, "the importer says " + Counted(more, "thing", "things") + " more");
    if (imported.EmptyMeshes)
        Warn(progress, in, TKind::EmptyMesh,
             std::to_string(imported.EmptyMeshes) + " of " + Counted(imported.Meshes, "mesh", "meshes") +
                 (imported.EmptyMeshes == 1 ? " is empty and left out" : " are empty and left out"));
    if (imported.DroppedPoints || imported.DroppedLines) {
        const std::string points = Counted(imported.DroppedPoints, "point", "points"),
                          lines = Counted(imported.DroppedLines, "line", "lines");
        // Names only what was there: 3 points and no lines give "3 points", while 3 points and 1
        // line give "3 points and 1 line".
        const std::string what = !imported.DroppedLines ? points
                                 : !imported.DroppedPoints ? lines
                                                           : points + " and " + lines;
        Warn(progress, in, TKind::PointsLinesLeftOut, what + " left out (PLOM holds triangles)");
    }
    if (const uint64_t n = imported.DegenerateStripTriangles)
        Warn(progress, in, TKind::DegenerateLeftOut,
             std::to_string(n) + " degenerate strip triangle" + (n == 1 ? "" : "s") + " left out: " +
                 (n == 1 ? "it names" : "each names") + " one vertex twice, as strips joined into one list do");
    // A file cut short: its last face repeated, many vertices no face names.
    if (const uint64_t repeats = DropRepeatedTriangles(mesh, imported.Parts))
        Warn(progress, in, TKind::RepeatedTriangle,
             std::to_string(repeats) + " of " + Counted(repeats + mesh.TriangleCount(), "triangle", "triangles") +
                 (repeats == 1 ? " repeats another exactly and is left out" : " repeat another exactly and are left out"));
    // Warns from a tenth upwards, in whole numbers: 5 unused of 50 read gives 50 >= 50 and warns,
    // 4 of 50 does not. The second test is needed when no vertex was read, where 0 >= 0 would
    // hold.
    if (imported.UnreferencedVertices * 10 >= imported.VerticesRead && imported.UnreferencedVertices > 0)
        Warn(progress, in, TKind::UnreferencedVertices,
             std::to_string(imported.UnreferencedVertices) + " of " +
                 Counted(imported.VerticesRead, "vertex", "vertices") +
                 (imported.UnreferencedVertices == 1 ? " is" : " are") + " used by no face; the file may be cut short");
    if (imported.NormalsDropped)
        Warn(progress, in, TKind::NormalsDropped,
             "not every mesh has normals, so none are written (--normals smooth makes them)");
    if (!o.KeepDegenerate) {
        // Takes the triangles out of mesh and returns how many went, so TriangleCount below is
        // already the number that remain.
        if (const uint64_t dropped = DropDegenerateTriangles(mesh, imported.Parts)) {
            progress.Clear();
            // Losing every triangle is an error and not a warning, since the file written would
            // hold nothing to draw.
            if (mesh.TriangleCount() == 0)
                return Failed(in, "no triangle is left: " +
                                      std::string(dropped == 1 ? "the one there is repeats"
                                                               : "each of the " + std::to_string(dropped) + " repeats") +
                                      " a vertex once identical vertices are joined (--keep-degenerate keeps them)");
            Warn(progress, in, TKind::DegenerateLeftOut,
                 std::to_string(dropped) + " degenerate triangle" + (dropped == 1 ? "" : "s") + " left out: " +
                     (dropped == 1 ? "it repeats" : "each repeats") +
                     " a vertex once identical vertices were joined (--keep-degenerate keeps them)");
        }
    }
    // Stops here because all warnings of the import are known, before time goes into strips and
    // writing. The same test follows the check of the written file, which can add warnings of its
    // own.
    if (told->WarningCount() > 0 && o.Strict) return Failed(in, RefusedUnderStrict);

    TStripReport strips;
    // Built from the triangles that survived the sifting, so the strips do not bring back what was
    // dropped.
    if (o.Strips) strips = BuildStrips(mesh, imported.Parts, o.StripColours, progress);
    TPlomCounts counts;
    counts.Vertices = mesh.VertexCount();
    const bool normals = !mesh.Normals.empty();
    counts.Triangles = mesh.TriangleCount();
    counts.Strips = mesh.Strips.size();
    for (const TMeshStrip& s : mesh.Strips) counts.LongestStrip = std::max<uint64_t>(counts.LongestStrip, s.Count);
    // Returns the reason why the counts do not fit, or an empty text. It is asked before any
    // output file is created, and after the strips, whose number and greatest length it needs.
    const std::string why = CheckPlomCounts(counts, base);
    if (!why.empty()) return Failed(in, why);

    plomoutput::TOutputRules rules = RulesFor(o, in);
    // With these the files that the input refers to are under the output rules too, and not just
    // the input itself.
    rules.Named = imported.NamedFiles;  // a glTF's buffers, an OBJ's materials
    plomoutput::TPendingFiles pending(rules);
    std::string temporary;
    // f writes to the temporary file, whose name is returned in temporary for the check that
    // follows it; out itself appears at Commit. On failure f is null and error says why.
    std::FILE* f = pending.Create(out, error, &temporary);
    if (!f) return Failed(out, error);
    // What is written is checked as plom check checks it, before it gets
    // its name: a file check would flag is never written without a word.
    // The check reads the file as it is written.
    TFollowingCheck following(temporary);
    bool written = false;
    int writeErrno = 0;
    try {
        // The vertices' numbers go once their lines are out: the check that
        // follows the file holds its own model while the triangles go out.
        written = writer.Write(base, f, progress, &following.File(), [&mesh] {
            std::vector<double>().swap(mesh.Positions);
            std::vector<double>().swap(mesh.Normals);
        });
        // Saved at once: closing the file and the calls after it may change errno before the
        // message is made.
        writeErrno = errno;
    } catch (...) {
        // f is not closed by any destructor, so it is closed here before the exception goes on to
        // ConvertFile, which turns it into a failure of this file.
        std::fclose(f);  // the temporary file goes with pending
        throw;
    }
    // fclose flushes the last buffered bytes, so a full disk may show only now. It runs in either
    // case; testing written second keeps the errno of an earlier failed write from being replaced.
    if (std::fclose(f) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) return Failed(out, std::string("cannot write: ") + std::strerror(writeErrno));

    progress.Phase("checking", 1);
    // Asked for only after fclose, when the buffered end of the file has been written out and the
    // check can reach it.
    plomtool::TCheckedFile check = following.Result();
    progress.Clear();
    check.Path = out;  // found in the temporary file, told of the one it becomes
    // The base is the one written: a file made counting from 0 whose first
    // vertex no face uses does not count from 1, and renumbering it as the
    // warning advises would shift every face.
    if (base == 0) DropKind(check, plomtool::TKind::IndicesFromOne);
    TellChecked(check);
    // A file the check cannot load is given up: returning without Commit means that it never gets
    // the output's name.
    if (!check.Loads())
        return Failed(out, "not written: the file made does not load (code " + std::to_string(check.Result) + ")");
    if (check.WarningCount() > 0 && o.Strict) return Failed(out, RefusedUnderStrict);
    std::string errorFile;
    // Gives the temporary file its final name. The error names errorFile, which need not be out.
    if (!pending.Commit(errorFile, error)) return Failed(errorFile, error);
    progress.Clear();
    // Set only after Commit has succeeded, because the JSON report and its summary count files by
    // this field.
    told->Written = true;
    // Under --json stdout carries the report alone, so the lines below must not be printed.
    if (toldOnlyInReport) return told->WarningCount() > 0 ? TOutcome::WrittenWithWarnings : TOutcome::Written;

    plomsys::Print(stdout, "%s: %s, %s, %s, normals: %s, indices from %d\n", shownOut.c_str(),
                Counted(counts.Vertices, "vertex", "vertices").c_str(),
                Counted(counts.Triangles, "triangle", "triangles").c_str(),
                Counted(counts.Strips, "strip", "strips").c_str(), normals ? "yes" : "no", base);
    if (o.Strips) PrintStripReport(strips);
    return told->WarningCount() > 0 ? TOutcome::WrittenWithWarnings : TOutcome::Written;
}

// Kinds of the check's warnings that say geometry of the file is lost.
bool LosesGeometry(plomtool::TKind kind) { return plomtool::KindRow(kind).Is(plomtool::LosesGeometry); }

// Why a file is not converted for what its check found lost, or empty.
std::string LostGeometry(const plomtool::TCheckedFile& checked) {
    // Names the kinds from Totals, which hold a count for each kind, so a kind is listed once
    // however often it occurs.
    std::string kinds;
    for (const plomtool::TKindTotal& t : checked.Totals)
        if (t.Count > 0 && LosesGeometry(t.Kind)) kinds += (kinds.empty() ? "" : ", ") + std::string(KindName(t.Kind));
    if (kinds.empty()) return {};
    // One kept diagnostic of a losing kind with fix-its is enough to suggest plom fix; it does not
    // mean that every loss can be mended.
    bool mendable = false;
    for (const plomtool::TDiagnostic& d : checked.Diagnostics)
        mendable = mendable || (LosesGeometry(d.Kind) && d.HasFixIts());
    return "not converted: its check found geometry lost (" + kinds + ")" +
           (mendable ? "; plom fix mends the file, or --accept-loss converts it as it loads"
                     : "; --accept-loss converts it as it loads");
}

std::string Shortest(double x) {
    char text[40];
    return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

// Whatever is not one of the four named extensions is called OBJ, so a new export format needs its
// own case here.
const char* FormatWord(const TExportFormat& format) {
    const std::string e = format.Extension;
    return e == "ply" ? "PLY" : e == "stl" ? "STL" : e == "gltf" ? "glTF" : e == "glb" ? "GLB" : "OBJ";
}

// The warnings of what the export left out or changed.
void WarnOfExport(TProgress& progress, const std::string& in, const std::string& out, const TExportFormat& format,
                  const TExportCounts& counts) {
    if (const uint64_t n = counts.Degenerate)
        Warn(progress, in, TKind::DegenerateLeftOut,
             std::to_string(n) + " degenerate triangle" + (n == 1 ? "" : "s") + " left out: " +
                 (n == 1 ? "it has" : "each has") + " two corners at one place (--keep-degenerate keeps them)");
    const TFloatChanges& f = counts.Floats;
    if (f.Changed > 0) {
        // Axis 0, 1 or 2 becomes 'x', 'y' or 'z', which follow one another in the character set.
        const char axis = static_cast<char>('x' + f.Axis);
        char to[40];
        // Formatted in To's own type; Shortest would first convert it to double.
        const std::string toText(to, std::to_chars(to, to + sizeof to, f.To).ptr);
        // An infinite change means that the value has no finite float, and "a change of inf" would
        // tell the reader little.
        const std::string change = std::isinf(f.Largest) ? "beyond a float's range" : "a change of " + Shortest(f.Largest);
        Warn(progress, out, TKind::CoordinatesChange,
             std::to_string(f.Changed) + " of " + std::to_string(f.Coordinates) + " coordinates " +
                 (f.Changed == 1 ? "does" : "do") + " not survive the 32-bit floats " + FormatWord(format) +
                 " holds; the largest change: vertex " + plomtool::ElementNumberText(f.Vertex) + "'s " + axis + ", " +
                 Shortest(f.From) + ", written as " + toText + " (" + change + ")");
    }
}

// Runs in a fixed order: load and check, settle index base and strips, export into pending files,
// warn, commit. Warnings are collected in the report along the way, and --strict is tested after
// the check and again after the export, both before Commit.
TOutcome OutOfPlom(const TConvertOptions& o, const std::string& in, const std::string& out,
                   const TExportFormat& format) {
    TProgress progress;
    progress.Phase("reading", 1);
    // The verdict, the diagnostics and the warnings of plom check: a file
    // that does not load is not converted.
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(in);
    progress.Clear();
    TellChecked(checked);
    if (!checked.Loads()) {
        // The report is filled by hand and not through Failed, which would print an error line
        // besides the diagnostics that TellChecked has just printed.
        told->ErrorFile = in;
        told->Error = "does not load (code " + std::to_string(checked.Result) + ")";
        return TOutcome::NotWritten;
    }
    // A mesh of zeros where a section was lost is no conversion of the file.
    const std::string lost = o.AcceptLoss ? std::string() : LostGeometry(checked);
    // lost is empty under --accept-loss, so the file then goes on as it loaded, with its check's
    // warnings still in the report.
    if (!lost.empty()) return Failed(in, lost);
    if (told->WarningCount() > 0 && o.Strict) return Failed(in, RefusedUnderStrict);
    // Valid only because Loads() was tested above. It refers into checked, which therefore has to
    // live until the end of this function.
    const TTriStrips& model = *checked.Model;
    const std::string shownIn = plomtool::ControlBytesEscaped(in), shownOut = plomtool::ControlBytesEscaped(out);
    // The check worked out the base the file appears to use; where both
    // bases fit every index, that is a guess, and it is said.
    TExportChoice choice;
    choice.IndexBase = o.Base == analysis::IndexBase::Auto ? checked.IndexBase : plomtool::ModelIndexBase(model, o.Base);
    choice.KeepDegenerate = o.KeepDegenerate;
    if (o.Base == analysis::IndexBase::Auto) {
        const plomtool::TIndexSummary s = plomtool::SummariseIndices(model, model.TriangleCount);
        // With 8 vertices, counting from 0 allows 0 to 7 and counting from 1 allows 1 to 8.
        // Indices from 1 to 7 fit both and bring the warning; a 0 or an 8 among them would settle
        // the question. Any is false when there are no indices to judge by.
        if (s.Any && s.Smallest >= 1 && s.Largest < model.VertexCount)
            Warn(progress, in, TKind::IndexBaseGuessed,
                 "the indices fit counting from 0 and from 1 (none is 0, none is " + std::to_string(model.VertexCount) +
                     ", the vertex count): taken as counting from " + std::to_string(choice.IndexBase) +
                     " (--index-base 0 or 1 says which)");
    }

    // Strips that draw the triangle list again would lie on top of it.
    choice.Take = o.Take;
    // Compared only when --take was not given: an explicit choice is kept even if the strips draw
    // the same triangles twice.
    const bool repeats = !o.TakeGiven && StripsRepeatTriangles(model);
    if (repeats) choice.Take = TTake::Triangles;

    plomoutput::TPendingFiles pending(RulesFor(o, in));
    TExportCounts counts;
    std::string error, errorFile;
    const std::vector<bool> drawn = plomtool::StripsWithDrawnColours(model, checked.Load.SeedBefore);
    // Writes through pending, so nothing has its final name yet. An error that names no file of
    // its own is told of the input.
    if (!ExportModel(model, drawn, choice, out, format, pending, counts, error, errorFile, progress, o.Ascii))
        return Failed(errorFile.empty() ? in : errorFile, error);
    progress.Clear();
    // These warnings depend on the counts that the export returns, so they cannot come earlier;
    // they must still come before the --strict test below, which can leave the pending files
    // uncommitted.
    WarnOfExport(progress, in, out, format, counts);
    if (told->WarningCount() > 0 && o.Strict) return Failed(in, RefusedUnderStrict);
    if (!pending.Commit(errorFile, error)) return Failed(errorFile, error);
    progress.Clear();
    told->Written = true;
    const TOutcome outcome = told->WarningCount() > 0 ? TOutcome::WrittenWithWarnings : TOutcome::Written;
    if (toldOnlyInReport) return outcome;
    // Told as a plain line and not through Warn: it does not count as a warning, so --strict does
    // not refuse the file for it.
    if (repeats)
        plomsys::Print(stdout, "%s: the %s %s the %s again: only the triangles are written (--take both writes both)\n",
                    shownIn.c_str(), Counted(uint64_t(model.StripCount), "strip", "strips").c_str(),
                    model.StripCount == 1 ? "draws" : "draw",
                    Counted(uint64_t(model.TriangleCount), "triangle", "triangles").c_str());
    plomsys::Print(stdout, "%s: %s, %s, %s, normals: %s, indices from %d\n", shownOut.c_str(),
                Counted(counts.Meshes, "mesh", "meshes").c_str(), Counted(counts.Vertices, "vertex", "vertices").c_str(),
                Counted(counts.Faces, "triangle", "triangles").c_str(), model.HasNormals ? "yes" : "no",
                choice.IndexBase);
    return outcome;
}

}  // namespace

// Diagnostics kept in full are counted one by one by severity, and Totals add those that were
// counted but not kept. A kind met 100 times with 20 kept as warnings gives 20 + 80 = 100.
int64_t TFileReport::WarningCount() const {
    int64_t n = 0;
    for (const plomtool::TDiagnostic& d : Diagnostics) n += d.Severity() == plomtool::TSeverity::Warning;
    for (const plomtool::TKindTotal& t : Totals) n += t.Count - t.Kept;
    return n;
}

void PrintJsonReport(const std::vector<TFileReport>& reports, std::FILE* out) {
    plomsys::Print(out, "{\"version\": %d, \"files\": [", plomtool::JsonReportVersion);
    int64_t written = 0, warned = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        const TFileReport& r = reports[i];
        written += r.Written;
        // Counts only files that were written, so with_warnings is a part of written and never
        // includes a failed file.
        warned += r.Written && r.WarningCount() > 0;
        // null without quotes when there was no error; otherwise one JSON string of the file's
        // name and the reason.
        const std::string error =
            r.Error.empty() ? "null" : plomtool::JsonString(plomtool::ControlBytesEscaped(r.ErrorFile) + ": " + r.Error);
        plomsys::Print(out,
                     "%s\n  {\"file\": %s, \"output\": %s, \"written\": %s, \"error\": %s, \"warnings\": %lld, "
                     "\"diagnostics\": %s, \"more\": %s}",
                     i ? "," : "", plomtool::JsonString(r.In).c_str(), plomtool::JsonString(r.Out).c_str(),
                     r.Written ? "true" : "false", error.c_str(), static_cast<long long>(r.WarningCount()),
                     plomtool::JsonDiagnostics(r.Diagnostics).c_str(), plomtool::JsonMore(r.Totals).c_str());
    }
    // not_written is the remainder, so it and written add up to files: 3 reports with 2 written
    // give 1.
    plomsys::Print(out, "\n], \"summary\": {\"files\": %zu, \"written\": %lld, \"with_warnings\": %lld, \"not_written\": %lld}}\n",
                 reports.size(), static_cast<long long>(written), static_cast<long long>(warned),
                 static_cast<long long>(static_cast<int64_t>(reports.size()) - written));
}

int ExitStatusOf(TOutcome worst) { return worst == TOutcome::NotWritten ? ExitFailed : ExitClean; }

// Returns the reason why a pair cannot be converted with these options, or an empty text. It
// writes nothing, and RunConvert asks it about every pair before the first conversion, so a
// mistake in one stops them all.
std::string UsageProblem(const TConvertOptions& o, const std::string& in, const std::string& out) {
    // "-" is standard input or output to every command; convert writes files
    // beside which others may stand (an OBJ's materials, a glTF's buffer).
    if (out == "-") return "convert writes files, not standard output: name the output file";
    const std::string from = FromOf(o, in), to = ToOf(o, out);
    // A file that cannot be read, or is no file, says so when it is converted.
    plomsys::TFileFacts facts;
    // Complains only about a regular file that can be read. A missing or unreadable one passes, so
    // that ConvertFile tells the real reason and the exit status is that of a failed file and not
    // of bad usage.
    if (o.From.empty() && !ReadsFormat(from) && plomsys::FactsOf(in, facts) && facts.Regular && plomsys::CanRead(in))
        return "cannot tell the format of " + in + ": " +
               (from.empty() ? std::string("it has no extension") : "its extension '" + from + "' names none") +
               " that convert reads, and it is not PLOM text; say --from FORMAT (--list-formats lists them)";
    // After this test and the next exactly one side is PLOM, and the rest of the function only has
    // to ask which.
    if (from != "plom" && to != "plom")
        return "neither " + in + " nor " + out +
               " is PLOM: plom convert brings meshes into PLOM and PLOM files out of it; between two other "
               "formats use a general mesh converter, such as assimp's (assimp export " + in + " " + out + ")";
    if (from == "plom" && to == "plom") return "both " + in + " and " + out + " are PLOM: one of the two must not be";
    if (to == "plom") {
        // Auto means working the base out from a file's indices, and a file about to be written
        // has none yet.
        if (o.BaseGiven && o.Base == analysis::IndexBase::Auto)
            return "--index-base auto is for reading PLOM; writing takes 0 or 1";
        if (o.TakeGiven || o.AcceptLoss || o.Ascii) return "--take, --accept-loss and --ascii are for reading PLOM";
        return {};
    }
    // ConvertFile dereferences the result of the same lookup without a test, and relies on an
    // unknown format being refused here.
    if (!FindExportFormat(to)) return "cannot write '" + to + "': out of PLOM go obj, ply, stl, gltf and glb";
    // A null TextExporterId marks a format without a text form.
    if (o.Ascii && !FindExportFormat(to)->TextExporterId) return "--ascii is for PLY and STL: " + out + " is neither";
    if (o.Strips || o.HasName || o.HasDescription || o.DigitsGiven)
        return "--strips, --name, --description and --digits are for writing PLOM";
    return {};
}

// The entry for one pair, alone or in a batch. The caller must have passed the pair through
// UsageProblem. Failures come back as an outcome and in report, so a batch can go on with the next
// pair.
TOutcome ConvertFile(const TConvertOptions& o, const std::string& in, const std::string& out, TFileReport& report) {
    report.In = in;
    report.Out = out;
    told = &report;
    toldOnlyInReport = o.Json;
    const bool intoPlom = IsIntoPlom(o, in, out);
    // Printed but not stored in the report, so it is no warning: --strict and the outcome ignore
    // it.
    if (PlomByContent(o, in) && !o.Json)
        plomsys::Print(stderr, "%s: note: read as PLOM: its text is PLOM, whatever its extension says\n",
                     plomtool::ControlBytesEscaped(in).c_str());
    // A mesh file that does not open says why before the library reads it;
    // a PLOM file gets the loader's diagnostic.
    // A FIFO or a device would be read once, or block: the importers seek.
    plomsys::TFileFacts facts;
    // If the facts cannot be had, nothing is decided here; the open below or the PLOM loader then
    // gives the reason.
    if (plomsys::FactsOf(in, facts) && !facts.Regular)
        return Failed(in, "cannot read: not a regular file (conversion needs to seek in its input)");
    if (intoPlom) {
        // Opened just to learn from errno why it cannot be read, and closed again at once; the
        // importer opens the file by itself.
        std::FILE* probe = plomsys::OpenFile(in, "rb");
        if (!probe) return Failed(in, std::string("cannot read: ") + std::strerror(errno));
        std::fclose(probe);
    }
    try {
        return intoPlom ? IntoPlom(o, in, out) : OutOfPlom(o, in, out, *FindExportFormat(ToOf(o, out)));
    } catch (const std::domain_error& e) {
        return Failed(in, e.what());
    } catch (const std::bad_alloc&) {
        // Has its own text because what() of bad_alloc differs between libraries. This handler
        // must stand before the one for std::exception, the base class, which would otherwise
        // catch it.
        return Failed(in, "out of memory");
    } catch (const std::exception& e) {
        return Failed(in, e.what());
    }
}

}  // namespace convert

int RunConvert(int argc, char** argv) {
    using namespace convert;
    TCommandLine c;
    // Any status but 0 is a usage error whose line has been printed already.
    if (int status = ParseOptions(argc, argv, c)) return status;
    if (c.Help) {
        plomsys::Put(c.Usage.c_str(), stdout);
        return ExitClean;
    }
    if (c.ListFormats) {
        PrintFormats(stdout);
        return ExitClean;
    }
    // With --to, files whose extensions name formats convert reads are all
    // inputs (as a shell's *.obj gives them); so are the files before -o.
    const bool many = !c.Folder.empty() ||
                      (c.ToGiven && (c.Files.size() != 2 ||
                                     (ReadsFormat(Extension(c.Files[1])) && Extension(c.Files[1]) != c.Options.To)));
    std::vector<std::pair<std::string, std::string>> pairs;
    // "a.obj b.stl --to plom" is two inputs, since stl is a format to read and not the one asked
    // for. "a.obj b.plom --to plom" is one input and its output, and so is "a.plom b.dat --to
    // obj", where dat names no format.
    if (many) {
        if (c.Files.empty()) return UsageError("needs at least one input file");
        // -o alone makes PLOM files. The format is put into the options, where UsageProblem and
        // ConvertFile find it for every pair.
        if (!c.ToGiven) c.Options.To = "plom";
        std::string why;
        if (!OutputsInFolder(c.Files, c.Folder, c.Options.To, pairs, why)) return UsageError(why);
    } else {
        if (c.Files.size() != 2)
            return UsageError(c.Files.size() > 2 ? "more than two files: name the output format with --to"
                                                 : "needs an input and an output file");
        pairs.emplace_back(c.Files[0], c.Files[1]);
    }
    // A loop of its own ahead of any conversion, so that bad usage is told while no file has been
    // written yet.
    for (const auto& [in, out] : pairs) {
        const std::string why = UsageProblem(c.Options, in, out);
        if (!why.empty()) return UsageError(why);
    }
    if (!many) {
        TFileReport report;
        const TOutcome outcome = ConvertFile(c.Options, pairs[0].first, pairs[0].second, report);
        // A single pair gives the same JSON shape as a batch, with one entry in files.
        if (c.Options.Json) PrintJsonReport({report}, stdout);
        return ExitStatusOf(outcome);
    }
    return ConvertMany(c.Options, c.Folder, pairs);
}
