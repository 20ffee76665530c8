#pragma once
// Prints what a checked load found, in the form compilers use:
//   FILE:LINE:COLUMN: error|warning|note: ...
#include <cstdio>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/CheckedLoad.h"
#include "tools/plom/FileBytes.h"
#include "tools/plom/Warnings.h"

namespace plomtool {

// The error line and its notes of a load that failed.
void PrintFailure(const TCheckedLoad& load, const TTriStrips& model, TFileBytes& file, std::FILE* out);
// Each kind's first warnings, then how many more of it there are.
void PrintWarnings(const TCheckedLoad& load, const std::vector<TWarningKind>& kinds, TFileBytes& file,
                   std::FILE* out);
// "FILE:LINE:COLUMN" for an offset; "FILE" alone for -1.
std::string Place(const std::string& path, TFileBytes& file, int64_t offset);

}  // namespace plomtool
