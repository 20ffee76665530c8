#pragma once
// One load and check of a PLOM file, for every command: `plom check`,
// `plom info`, `plom convert` and the repair of a file all start here, so
// that they agree on the verdict, the diagnostics and the index base.
//
// Use:
//   plomtool::TCheckedFile f = plomtool::LoadAndCheck(path);
//   if (!f.Loads()) { plomtool::PrintText(f, stderr); return ExitFailed; }
//   const TTriStrips& model = *f.Model;  // owned by f, released with it
// f.Diagnostics holds the error of a failed load (with its notes), or the
// warnings of one that loads, in file order; each carries its fix-its.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "loader/LineReader.h"
#include "tools/plom/check/CheckedLoad.h"
#include "tools/plom/check/Diagnostic.h"
#include "tools/plom/check/FileBytes.h"

namespace plomtool {

struct TCheckOptions {
    int32_t BlockSize = TLineReader::DefaultBlockSize;
    bool Warnings = true;  // false: only the verdict and the error of a failed load
    bool AllWarnings = false;  // every warning made, none only counted
    TFileGrowth* Growing = nullptr;  // a file still being written: read as it grows
};

struct TModelRelease {
    void operator()(TTriStrips* model) const { ReleaseTriStrips(model); }
};
using TModelPtr = std::unique_ptr<TTriStrips, TModelRelease>;

class TCheckedFile {
public:
    std::string Path;                      // as given ("-": standard input)
    int32_t Result = -1;                   // the module's result code
    TModelPtr Model;                       // what the load stored, also after a failure
    TCheckedLoad Load;                     // what the loader's report met
    std::vector<TDiagnostic> Diagnostics;  // in file order
    std::vector<TKindTotal> Totals;        // per kind: all found and those kept
    int32_t IndexBase = 0;                 // the base the indices appear to use

    bool Loads() const { return Result == 0; }
    // Every warning found, also those not kept.
    int64_t WarningCount() const;
    // The name the diagnostics give the file.
    std::string ShownName() const;
    // As text output shows it: control bytes escaped (ControlBytesEscaped).
    std::string TextName() const;
};

TCheckedFile LoadAndCheck(const std::string& path, const TCheckOptions& options = {});

// The one place offsets become lines and columns (by the module's line
// ends): of diagnostics and their notes, made on byte offsets; of a place.
void PlaceDiagnostics(std::vector<TDiagnostic>& diagnostics, TFileBytes& file);
void PlaceAt(TFileBytes& file, TPlace& place);

}  // namespace plomtool
