#pragma once
// Every kind of diagnostic `plom check` gives, with its severity and a line
// on what it means. `plom check --list` prints this table, docs/plom-format.md
// lists the same rows, and a diagnostic's Kind is always one of these names.
#include <string_view>
#include <vector>

#include "tools/plom/Diagnostic.h"

namespace plomtool {

struct TDiagnosticKind {
    const char* Name;
    TSeverity Severity;
    const char* Description;
};

// In the order --list prints them: the errors of a load that fails, then the
// warnings of one that loads.
const std::vector<TDiagnosticKind>& DiagnosticKinds();
// The row of a name; nullptr for none.
const TDiagnosticKind* FindDiagnosticKind(std::string_view name);

}  // namespace plomtool
