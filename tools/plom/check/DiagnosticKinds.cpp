/*
 * Looks up a kind by its name in the kind table, and gives severities their words.
 */
#include "tools/plom/check/DiagnosticKinds.h"

namespace plomtool {

std::optional<TKind> FindDiagnosticKind(std::string_view name) {
    // The match is exact, case included: "utf8-bom" is found, "UTF8-BOM" gives none.
    for (const TDiagnosticKind& k : DiagnosticKinds())
        if (name == k.Name) return k.Kind;
    return std::nullopt;
}

const char* SeverityName(TSeverity severity) {
    switch (severity) {
        case TSeverity::Error: return "error";
        case TSeverity::Warning: return "warning";
        // Note comes here, as would any value outside the enum.
        default: return "note";
    }
}

}  // namespace plomtool
