// The kind table against the format's documentation, row by row: a kind added
// to one and not the other, or given another severity, fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/plom/check/DiagnosticKinds.h"
#include "tools/plom/check/Warnings.h"

namespace {

// The rows "| `kind` | severity | ... |" of the table under the heading that
// introduces the diagnostics.
std::vector<std::string> DocumentedRows() {
    std::ifstream in(std::string(PLOM_SOURCE_DIR) + "/docs/plom-format.md");
    std::vector<std::string> rows;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## What `plom check` says";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        const size_t nameEnd = line.find('`', 3);
        const size_t severityEnd = line.find(" |", nameEnd + 4);
        rows.push_back(line.substr(3, nameEnd - 3) + " " + line.substr(nameEnd + 4, severityEnd - nameEnd - 4));
    }
    return rows;
}

TEST(DiagnosticKinds, TheDocumentationListsEveryKindWithItsSeverity) {
    std::vector<std::string> table;
    for (const plomtool::TDiagnosticKind& k : plomtool::DiagnosticKinds())
        table.push_back(std::string(k.Name) + " " + plomtool::SeverityName(k.Severity));
    EXPECT_EQ(DocumentedRows(), table);
}

TEST(DiagnosticKinds, NamesAreUniqueAndFound) {
    for (const plomtool::TDiagnosticKind& k : plomtool::DiagnosticKinds()) {
        SCOPED_TRACE(k.Name);
        EXPECT_TRUE(plomtool::FindDiagnosticKind(k.Name) == k.Kind);
        EXPECT_NE(std::string(k.Summary), "");
    }
    EXPECT_FALSE(plomtool::FindDiagnosticKind("no-such-kind").has_value());
}

// Every warning kind of the check is given by one check of the table, and no
// check gives an error's kind or convert's: a kind added without its check,
// or given by two, fails here.
TEST(DiagnosticKinds, EachWarningKindHasOneCheck) {
    std::map<plomtool::TKind, int> given;
    for (const plomtool::TWarningCheck& c : plomtool::WarningChecks())
        for (int i = 0; i < c.KindCount; ++i) ++given[c.Kinds[i]];
    for (const plomtool::TDiagnosticKind& k : plomtool::DiagnosticKinds()) {
        SCOPED_TRACE(k.Name);
        const bool byEncoding = k.Kind == plomtool::TKind::Utf16Text || k.Kind == plomtool::TKind::Utf8Bom;
        const bool byConvert = k.Is(plomtool::Conversion);
        EXPECT_EQ(given[k.Kind], k.Severity == plomtool::TSeverity::Warning && !byEncoding && !byConvert ? 1 : 0);
    }
}

}  // namespace
