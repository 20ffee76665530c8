#pragma once
// The fix-its of a file's diagnostics applied to its bytes: each diagnostic
// is repaired whole or not at all, and no two repairs touch the same bytes.
#include <string>
#include <vector>

#include "tools/plom/check/Diagnostic.h"

namespace plomtool {

struct TFixedText {
    std::string Bytes;                              // the text with the repairs made
    std::vector<const TDiagnostic*> Applied;        // in file order
    std::vector<const TDiagnostic*> Overlapping;    // left for a later round: they touch an applied one
};

// Every diagnostic with fix-its is applied, in the order given, unless one of
// its fix-its lies outside the text or touches bytes (or an insertion point)
// of one applied before it. Of two that touch the same bytes, one that keeps
// every number there (the bytes above 32 that read as one) goes before one
// that does not.
TFixedText ApplyFixIts(const std::string& bytes, const std::vector<TDiagnostic>& diagnostics);

}  // namespace plomtool
