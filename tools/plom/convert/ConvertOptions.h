#pragma once
// What `plom convert` is asked to do, shared by the conversion of one pair of
// files (ConvertCommand.cpp) and the run over many (ConvertBatch.cpp).
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/IndexBase.h"
#include "tools/plom/check/Diagnostic.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/convert/plom/PlomWriter.h"
#include "tools/plom/convert/export/SceneExport.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

struct TConvertOptions {
    std::string From, To, Name, Description;  // From, To: lower case; empty: by extension
    bool HasName = false, HasDescription = false;
    NormalsMode Normals = NormalsMode::Keep;
    bool NormalsGiven = false;  // else an STL's facet normals are not kept
    bool UseAssimp = false;     // --importer assimp: OBJ, PLY and STL by the library too
    bool Strips = false;
    bool StripColours = true;
    analysis::IndexBase Base = analysis::IndexBase::Auto;
    bool BaseGiven = false;
    TTake Take = TTake::Both;
    bool TakeGiven = false;       // else: the triangles alone when the strips repeat them
    bool KeepDegenerate = false;  // keep triangles with two corners at one place
    bool AcceptLoss = false;      // out of PLOM: convert a file whose check found geometry lost
    bool Ascii = false;           // out of PLOM: PLY and STL as text
    bool Strict = false;          // a warning keeps the file from being written
    bool Json = false;            // one JSON report on stdout, nothing else told
    // Into PLOM: the shortest digits of the importer's floats (Float), or
    // the very Doubles they widen to (Exact).
    TDigits Digits = TDigits::Float;
    bool DigitsGiven = false;
    uint64_t MaxMebibytes = 0, MaxSeconds = 0;  // the importer's ceilings; 0: the defaults
    bool AllowOutsideFiles = false;             // the input may name files outside its folder
    plomoutput::TOutputRules Rules;
};

enum class TOutcome { Written, WrittenWithWarnings, NotWritten };

// The exit status of a run whose worst outcome is this.
int ExitStatusOf(TOutcome worst);

// Why this pair cannot be converted with these options (a usage error), or
// empty. Looked at for every pair before any is converted.
std::string UsageProblem(const TConvertOptions& o, const std::string& in, const std::string& out);

// What the conversion of one pair told: its diagnostics (convert's own,
// which have no line, and those of the check of the PLOM file of the two: the
// input out of PLOM, the output into it), whether it was written and, if
// not, why.
struct TFileReport {
    std::string In, Out;
    std::vector<plomtool::TDiagnostic> Diagnostics;
    std::vector<plomtool::TKindTotal> Totals;  // the check's: per kind, all found and those kept
    bool Written = false;
    std::string ErrorFile, Error;  // why it was not written, and of which file
    // Every warning told, also the check's not kept.
    int64_t WarningCount() const;
};

// Converts in to out, printing the outcome line on stdout and every warning
// and failure on stderr (with --json: only into report). The pair has
// passed UsageProblem.
TOutcome ConvertFile(const TConvertOptions& o, const std::string& in, const std::string& out, TFileReport& report);

// The --json report of a run: one object per pair, and a summary.
void PrintJsonReport(const std::vector<TFileReport>& reports, std::FILE* out);

}  // namespace convert
