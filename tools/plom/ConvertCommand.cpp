// The convert command: options, the two directions, and the one-line
// messages and exit statuses of every way it can end.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/IndexBase.h"
#include "loader/PLOM_parser.h"
#include "tools/plom/Commands.h"
#include "tools/plom/CheckedFile.h"
#include "tools/plom/DiagnosticPrinter.h"
#include "tools/plom/DrawnColours.h"
#include "tools/plom/ImportChild.h"
#include "tools/plom/ModelIndices.h"
#include "tools/plom/Options.h"
#include "tools/plom/PendingFiles.h"
#include "tools/plom/PlomLimits.h"
#include "tools/plom/PlomWriter.h"
#include "tools/plom/QuotedText.h"
#include "tools/plom/Progress.h"
#include "tools/plom/RepeatedTriangles.h"
#include "tools/plom/SceneExport.h"
#include "tools/plom/SceneImport.h"
#include "tools/plom/StripBuilder.h"
#include "tools/plom/VertexWeld.h"

namespace {

using namespace convert;

const char* const Usage =
    "usage: plom convert IN OUT [options]\n"
    "\n"
    "Converts a mesh into PLOM, or a PLOM file into another format; the formats\n"
    "come from the file extensions.\n"
    "  into PLOM:   any format the Open Asset Import Library reads (obj, ply, stl,\n"
    "               off, gltf, glb, dae, 3ds, fbx, ...)\n"
    "  out of PLOM: obj, ply (binary), stl (binary), gltf, glb\n"
    "\n"
    "options:\n"
    "  --from FORMAT          the input's format when its extension does not say\n"
    "  --to FORMAT            the output's format when its extension does not say\n"
    "  --name TEXT            the PLOM name (default: the input's file name)\n"
    "  --description TEXT     the PLOM description (default: the input's format)\n"
    "  --normals keep|smooth|none\n"
    "                         keep: the file's normals when every mesh has them\n"
    "                         (default); smooth: generated per vertex; none\n"
    "  --strips               also write the triangles as strips\n"
    "  --strip-colours material|drawn\n"
    "                         strips take their mesh's diffuse colour (default),\n"
    "                         or none, so that the module draws one\n"
    "  --index-base 0|1|auto  PLOM indices counted from 0 or 1; reading PLOM, auto\n"
    "                         (default) takes the base the file appears to use,\n"
    "                         writing PLOM the default is 0\n"
    "  --digits exact|float   writing PLOM: exact (default) writes each coordinate\n"
    "                         as the very Double read; float the fewest digits\n"
    "                         that come back as the same 32-bit float, the\n"
    "                         precision the importer reads every format in\n"
    "  --max-memory MIB       memory the importer may take (default: half of what\n"
    "                         the system has available)\n"
    "  --max-seconds N        time the importer may take (default: 10 s and 1 s\n"
    "                         per MiB of the input and of each file it names)\n"
    "  --allow-outside-files  let the input refer to files outside its folder (by\n"
    "                         default only its folder and below are read)\n"
    "  --no-clobber           replace no existing output file\n"
    "  --force                replace a read-only output file too\n"
    "\n"
    "An existing output is replaced, keeping its permissions; a symbolic link, a\n"
    "FIFO or a device in its place is refused. The output (and an OBJ's .mtl, a\n"
    "glTF's .bin) appears only when all is written; an interrupted run leaves none.\n"
    "\n"
    "exit status: 0 converted; 1 converted, with warnings (points or lines left\n"
    "out, normals dropped, repeated triangles left out, many unused vertices);\n"
    "2 the input did not load or the output could not be written (nothing is\n"
    "written then); 64 bad usage\n";

// Holds the command line after ParseOptions. An empty From or To means the extension decides. The
// flags beside Name, Description, Base and Digits tell an option that was given from a default of
// the same value, which IntoPlom and OutOfPlom need in order to refuse options that belong to the
// other direction.
struct TOptions {
    std::string In, Out, From, To, Name, Description;
    bool HasName = false, HasDescription = false;
    NormalsMode Normals = NormalsMode::Keep;
    bool Strips = false;
    bool StripColours = true;
    analysis::IndexBase Base = analysis::IndexBase::Auto;
    bool BaseGiven = false;
    TDigits Digits = TDigits::Exact;
    bool DigitsGiven = false;
    uint64_t MaxMebibytes = 0, MaxSeconds = 0;  // 0: the defaults
    bool AllowOutsideFiles = false;
    TOutputRules Rules;
};

int UsageError(const std::string& message) { return plomtool::UsageError("convert", message); }

// One line naming the file and the reason; nothing was written.
int Failed(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "%s: error: %s\n", plomtool::ControlBytesEscaped(file).c_str(), reason.c_str());
    return ExitFailed;
}

// Changes only A to Z, so the result does not depend on the locale and bytes above 127 pass
// through.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The text after the last dot of the last part of the path, in lower case: "a/Mesh.OBJ" gives
// "obj", while "a.b/mesh" gives "" because its dot stands before the slash.
std::string Extension(const std::string& name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(name.substr(dot + 1));
}

std::string BaseName(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// 0 when parsed; otherwise the exit status (usage, or 0 after --help).
int ParseOptions(int argc, char** argv, TOptions& o, bool& help) {
    std::string normals, colours, base, digits, maxMemory, maxSeconds;
    bool baseGiven = false, maxMemoryGiven = false, maxSecondsGiven = false;
    std::vector<std::string> files;
    help = false;
    // The table only says where each value goes. Options with a fixed set of words land in local
    // strings and are checked below, so a wrong word gets a message naming the right ones; both
    // spellings of --strip-colours share one string.
    switch (plomtool::ParseArguments("convert", argc, argv,
                                     {{"--from", nullptr, &o.From},
                                      {"--to", nullptr, &o.To},
                                      {"--name", nullptr, &o.Name, &o.HasName},
                                      {"--description", nullptr, &o.Description, &o.HasDescription},
                                      {"--normals", nullptr, &normals},
                                      {"--strips", &o.Strips},
                                      {"--strip-colours", nullptr, &colours},
                                      {"--strip-colors", nullptr, &colours},
                                      {"--index-base", nullptr, &base, &baseGiven},
                                      {"--digits", nullptr, &digits, &o.DigitsGiven},
                                      {"--max-memory", nullptr, &maxMemory, &maxMemoryGiven},
                                      {"--max-seconds", nullptr, &maxSeconds, &maxSecondsGiven},
                                      {"--allow-outside-files", &o.AllowOutsideFiles},
                                      {"--no-clobber", &o.Rules.NoClobber},
                                      {"--force", &o.Rules.Force}},
                                     files)) {
        case plomtool::TParsed::Help: help = true; return 0;
        case plomtool::TParsed::UsageError: return ExitUsage;
        default: break;
    }
    o.From = Lower(o.From);
    o.To = Lower(o.To);
    // An empty string is what an option not given leaves, so it takes the default.
    if (normals == "keep" || normals.empty()) o.Normals = NormalsMode::Keep;
    else if (normals == "smooth") o.Normals = NormalsMode::Smooth;
    else if (normals == "none") o.Normals = NormalsMode::None;
    else return UsageError("--normals takes keep, smooth or none, not '" + normals + "'");
    if (colours == "material" || colours.empty()) o.StripColours = true;
    else if (colours == "drawn") o.StripColours = false;
    else return UsageError("--strip-colours takes material or drawn, not '" + colours + "'");
    // Goes by its flag rather than by an empty string, so --index-base with an empty value is
    // refused, and BaseGiven also records an explicit auto, which IntoPlom turns down.
    if (baseGiven) {
        if (base == "0") o.Base = analysis::IndexBase::Zero;
        else if (base == "1") o.Base = analysis::IndexBase::One;
        else if (base == "auto") o.Base = analysis::IndexBase::Auto;
        else return UsageError("--index-base takes 0, 1 or auto, not '" + base + "'");
        o.BaseGiven = true;
    }
    if (digits == "exact" || digits.empty()) o.Digits = TDigits::Exact;
    else if (digits == "float") o.Digits = TDigits::Float;
    else return UsageError("--digits takes exact or float, not '" + digits + "'");
    int32_t n = 0;
    // The flag is tested first, so n is parsed only for an option that was given; MaxMebibytes and
    // MaxSeconds otherwise stay 0, which IntoPlom reads as the default.
    if (maxMemoryGiven && !plomtool::ParsePositive(maxMemory, n)) return UsageError("--max-memory needs a number of MiB");
    if (maxMemoryGiven) o.MaxMebibytes = uint64_t(n);
    if (maxSecondsGiven && !plomtool::ParsePositive(maxSeconds, n))
        return UsageError("--max-seconds needs a number of seconds");
    if (maxSecondsGiven) o.MaxSeconds = uint64_t(n);
    if (files.size() > 2) return UsageError("more than two files given");
    if (files.size() != 2) return UsageError("needs an input and an output file");
    o.In = files[0];
    o.Out = files[1];
    return 0;
}

// The average is guarded against a report without triangles, where the division would be by 0.
void PrintStripReport(const TStripReport& r) {
    std::printf("strips: %llu, %.3f indices per triangle (%llu indices for %llu triangles)\n",
                static_cast<unsigned long long>(r.Strips),
                r.Triangles ? static_cast<double>(r.Indices) / static_cast<double>(r.Triangles) : 0.0,
                static_cast<unsigned long long>(r.Indices), static_cast<unsigned long long>(r.Triangles));
    // Lengths in indices, by powers of two.
    std::printf("strip lengths:");
    uint32_t low = 3;
    // The groups are 3, 4-7, 8-15, 16-31 and so on: low 3 stands alone, then high is low * 2 - 1
    // and the next low is high + 1. Lengths 3, 3, 5 and 9 print as 3: 2, 4-7: 1 and 8-15: 1. A
    // group with no strips is left out, and the loop ends when no length lies above high.
    while (true) {
        const uint32_t high = low == 3 ? 3 : low * 2 - 1;
        uint64_t n = 0;
        bool more = false;
        for (const auto& [length, count] : r.Lengths) {
            if (length >= low && length <= high) n += count;
            if (length > high) more = true;
        }
        if (n && low == high) std::printf("  %u: %llu", low, static_cast<unsigned long long>(n));
        else if (n) std::printf("  %u-%u: %llu", low, high, static_cast<unsigned long long>(n));
        if (!more) break;
        low = high + 1;
    }
    if (!r.Lengths.empty())
        std::printf("  (shortest %u, longest %u)", r.Lengths.begin()->first, r.Lengths.rbegin()->first);
    std::printf("\n");
}

// Runs in stages, each working on what the last left in mesh: import, weld, drop repeats, build
// strips, check the counts, write, commit. The output gets its name only at Commit, so a return or
// an exception on the way leaves no half-written file under it.
int IntoPlom(const TOptions& o) {
    TProgress progress;
    const std::string shownIn = plomtool::ControlBytesEscaped(o.In), shownOut = plomtool::ControlBytesEscaped(o.Out);
    if (o.BaseGiven && o.Base == analysis::IndexBase::Auto)
        return UsageError("--index-base auto is for reading PLOM; writing takes 0 or 1");
    const int base = o.Base == analysis::IndexBase::One ? 1 : 0;

    TImportOptions importOptions;
    // A hint is passed only when it says more than the extension does: --from obj with mesh.obj
    // passes none, with mesh.dat it passes "obj".
    if (!o.From.empty() && o.From != Extension(o.In)) importOptions.FormatHint = o.From;
    importOptions.Normals = o.Normals;
    importOptions.AllowOutsideFiles = o.AllowOutsideFiles;
    struct stat st;
    TImportCeilings ceilings;
    ceilings.MaxMebibytes = o.MaxMebibytes ? o.MaxMebibytes : DefaultMaxMebibytes();
    // A time limit the user gave stays as it is; only the default one may grow with the files the
    // input names.
    ceilings.GrowWithFiles = o.MaxSeconds == 0;
    ceilings.MaxSeconds = o.MaxSeconds ? o.MaxSeconds
                                       : DefaultMaxSeconds(stat(o.In.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0);
    TImported imported;
    std::string error;
    if (!ImportInChild(o.In, importOptions, ceilings, imported, error, progress)) return Failed(o.In, error);
    TPlomMesh& mesh = imported.Mesh;
    // Done before the repeats are looked for and the strips are built, so that both work on the
    // welded vertices. Parts goes through all three steps together with mesh.
    WeldVertices(mesh, imported.Parts);
    mesh.Name = o.HasName ? o.Name : BaseName(o.In);
    mesh.Description = o.HasDescription ? o.Description : "converted from " + imported.Format;

    // Each warning below raises this to ExitWarnings and the conversion goes on; progress.Clear
    // comes before each message so that it does not run into the progress shown.
    int status = ExitClean;
    if (imported.DroppedPoints || imported.DroppedLines) {
        progress.Clear();
        std::fprintf(stderr, "%s: warning: %llu points and %llu lines left out (PLOM holds triangles)\n", shownIn.c_str(),
                     static_cast<unsigned long long>(imported.DroppedPoints),
                     static_cast<unsigned long long>(imported.DroppedLines));
        status = ExitWarnings;
    }
    // A file cut short: its last face repeated, many vertices no face names.
    if (const uint64_t repeats = DropRepeatedTriangles(mesh, imported.Parts)) {
        progress.Clear();
        // The repeats are gone from mesh by now, so the total is put together again: 2 left out
        // with 10 remaining reads 2 of 12.
        std::fprintf(stderr, "%s: warning: %llu of %llu triangles repeat another exactly and are left out\n",
                     shownIn.c_str(), static_cast<unsigned long long>(repeats),
                     static_cast<unsigned long long>(repeats + mesh.TriangleCount()));
        status = ExitWarnings;
    }
    // A tenth or more of the vertices, in whole numbers: 10 unused of 100 give 100 >= 100 and
    // warn, 9 give 90 and do not. The second test keeps a file where both numbers are 0 quiet.
    if (imported.UnreferencedVertices * 10 >= imported.VerticesRead && imported.UnreferencedVertices > 0) {
        progress.Clear();
        std::fprintf(stderr, "%s: warning: %llu of %llu vertices are used by no face; the file may be cut short\n",
                     shownIn.c_str(), static_cast<unsigned long long>(imported.UnreferencedVertices),
                     static_cast<unsigned long long>(imported.VerticesRead));
        status = ExitWarnings;
    }
    if (imported.NormalsDropped) {
        progress.Clear();
        std::fprintf(stderr, "%s: warning: not every mesh has normals, so none are written (--normals smooth makes them)\n",
                     shownIn.c_str());
        status = ExitWarnings;
    }

    TStripReport strips;
    if (o.Strips) strips = BuildStrips(mesh, imported.Parts, o.StripColours, progress);
    TPlomCounts counts;
    counts.Vertices = mesh.VertexCount();
    counts.Triangles = mesh.TriangleCount();
    counts.Strips = mesh.Strips.size();
    for (const TMeshStrip& s : mesh.Strips) counts.LongestStrip = std::max<uint64_t>(counts.LongestStrip, s.Count);
    // Checked before any output is created, on the counts after welding and dropping, which are
    // those that get written.
    const std::string why = CheckPlomCounts(counts, base);
    if (!why.empty()) return Failed(o.In, why);

    TPendingFiles pending(o.Rules);
    std::FILE* f = pending.Create(o.Out, error);
    if (!f) return Failed(o.Out, error);
    bool written = false;
    int writeErrno = 0;
    try {
        written = WritePlom(mesh, base, f, progress, o.Digits);
        // Taken at once, because fclose and later calls may change errno.
        writeErrno = errno;
    } catch (...) {
        std::fclose(f);  // the temporary file goes with pending
        throw;
    }
    // fclose stands first in the test, so the file is closed in either case. It also writes out
    // what is still buffered, so a full disk may show only here; when WritePlom already failed,
    // its errno is the one kept.
    if (std::fclose(f) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) return Failed(o.Out, std::string("cannot write: ") + std::strerror(writeErrno));
    std::string errorFile;
    // Reached only after a write and a close that both succeeded, so a file cut short does not get
    // the output's name.
    if (!pending.Commit(errorFile, error)) return Failed(errorFile, error);
    progress.Clear();

    std::printf("%s: %llu vertices, %llu triangles, %llu strips, normals: %s, indices from %d\n", shownOut.c_str(),
                static_cast<unsigned long long>(counts.Vertices), static_cast<unsigned long long>(counts.Triangles),
                static_cast<unsigned long long>(counts.Strips), mesh.Normals.empty() ? "no" : "yes", base);
    if (o.Strips) PrintStripReport(strips);
    return status;
}

// Loads the file as plom check does, exports the model into pending files and commits them
// together, since one export may make more than one file. Warnings are not asked for, so once the
// file is loaded the run ends in either ExitClean or a failure.
int OutOfPlom(const TOptions& o, const TExportFormat& format) {
    TProgress progress;
    const std::string shownOut = plomtool::ControlBytesEscaped(o.Out);
    if (o.Strips || o.HasName || o.HasDescription || o.DigitsGiven)
        return UsageError("--strips, --name, --description and --digits are for writing PLOM");
    progress.Phase("reading", 1);
    // The load can move RandSeed on, so its value is saved first: StripsWithDrawnColours is given
    // the seed the load began with.
    const uint32_t seedBeforeLoad = RandSeed;
    // The verdict and the diagnostic of plom check: a file that does not
    // load is not converted.
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(o.In, {TLineReader::DefaultBlockSize, false});
    if (!checked.Loads()) {
        progress.Clear();
        plomtool::PrintText(checked, stderr);
        return ExitFailed;
    }
    const TTriStrips& model = *checked.Model;
    // o.Base is Auto unless the user chose 0 or 1; with Auto the base is taken from the model.
    const int base = plomtool::ModelIndexBase(model, o.Base);

    TPendingFiles pending(o.Rules);
    TExportCounts counts;
    std::string error, errorFile;
    const std::vector<bool> drawn = plomtool::StripsWithDrawnColours(model, seedBeforeLoad);
    // An empty errorFile means that the failure is not tied to an output file, and the message
    // then names the input.
    if (!ExportModel(model, drawn, base, o.Out, format, pending, counts, error, errorFile, progress))
        return Failed(errorFile.empty() ? o.In : errorFile, error);
    if (!pending.Commit(errorFile, error)) return Failed(errorFile, error);
    progress.Clear();
    std::printf("%s: %llu mesh%s, %llu vertices, %llu triangles, normals: %s, indices from %d\n", shownOut.c_str(),
                static_cast<unsigned long long>(counts.Meshes), counts.Meshes == 1 ? "" : "es",
                static_cast<unsigned long long>(counts.Vertices),
                static_cast<unsigned long long>(counts.Faces), model.HasNormals ? "yes" : "no", base);
    return ExitClean;
}

}  // namespace

// Settles the direction and refuses what cannot work before either converter starts. Both then run
// inside one try, so whatever they throw that derives from std::exception becomes a one-line
// message and ExitFailed.
int RunConvert(int argc, char** argv) {
    TOptions o;
    bool help = false;
    // Help also returns 0, so it has a flag of its own; without it, --help would go on with no
    // file names.
    if (int status = ParseOptions(argc, argv, o, help)) return status;
    if (help) {
        std::fputs(Usage, stdout);
        return ExitClean;
    }
    const std::string from = o.From.empty() ? Extension(o.In) : o.From;
    const std::string to = o.To.empty() ? Extension(o.Out) : o.To;
    // PLOM to PLOM gives false here and is then refused by to == "plom" below; obj to ply also
    // gives false and is refused by from != "plom".
    const bool intoPlom = to == "plom" && from != "plom";
    const TExportFormat* format = nullptr;
    if (!intoPlom) {
        if (from != "plom" || to == "plom")
            return UsageError("one of the two files must be PLOM and the other not (by extension, or --from/--to)");
        format = FindExportFormat(to);
        if (!format) return UsageError("cannot write '" + to + "': out of PLOM go obj, ply, stl, gltf and glb");
    }
    // A mesh file that does not open says why before the library reads it;
    // a PLOM file gets the loader's diagnostic.
    // A FIFO or a device would be read once, or block: the importers seek.
    struct stat st;
    // A name stat cannot find passes this test and is reported further on, by the probe or by the
    // loader's diagnostic.
    if (stat(o.In.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Failed(o.In, "cannot read: not a regular file (conversion needs to seek in its input)");
    if (intoPlom) {
        std::FILE* probe = std::fopen(o.In.c_str(), "rb");
        if (!probe) return Failed(o.In, std::string("cannot read: ") + std::strerror(errno));
        std::fclose(probe);
    }
    try {
        // format is set whenever intoPlom is false, so it is dereferenced only after
        // FindExportFormat has found one.
        return intoPlom ? IntoPlom(o) : OutOfPlom(o, *format);
    } catch (const std::domain_error& e) {
        return Failed(o.In, e.what());
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, whose what() would give the library's
        // wording instead.
        return Failed(o.In, "out of memory");
    } catch (const std::exception& e) {
        return Failed(o.In, e.what());
    }
}
