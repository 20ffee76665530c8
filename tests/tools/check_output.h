#pragma once
// What `plom check` prints for one file, taken from the same functions the
// command calls, with the fixture's path shown as FILE. The hints that plom
// fix repairs a finding are left out (fixHints), so that the tables show
// the diagnostics themselves; their own test holds the hints.
#include <string>
#include <vector>

#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/check/DiagnosticPrinter.h"

namespace plomtest {

struct CheckOutput {
    int32_t Result = -1;
    std::vector<std::string> Lines;  // errors, notes and warnings, FILE for the path
};

// The lines of text, CR LF or LF ended, with path shown as FILE.
inline std::vector<std::string> LinesOf(const std::string& text, const std::string& path) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (size_t at; (at = line.find(path)) != std::string::npos;) line.replace(at, path.size(), "FILE");
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

inline CheckOutput RunCheck(const std::string& path, int32_t blockSize, bool fixHints = false) {
    CheckOutput out;
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(path, {blockSize, true});
    out.Result = checked.Result;
    out.Lines = LinesOf(plomtool::Text(checked, fixHints), path);
    return out;
}

}  // namespace plomtest
