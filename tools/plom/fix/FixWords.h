#pragma once
// What a repair did, in words, for the "FILE:LINE:COLUMN: fixed: ..." line
// of each diagnostic whose fix-its were applied.
#include <string>

#include "tools/plom/check/Diagnostic.h"

namespace plomtool {

// before: the bytes the fix-its were made for.
std::string FixWords(const TDiagnostic& diagnostic, const std::string& before);

}  // namespace plomtool
