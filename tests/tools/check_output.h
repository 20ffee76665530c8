#pragma once
// What `plom check` prints for one file, taken from the same functions the
// command calls, with the fixture's path shown as FILE.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/plom/CheckedFile.h"
#include "tools/plom/DiagnosticPrinter.h"

namespace plomtest {

struct CheckOutput {
    int32_t Result = -1;
    std::vector<std::string> Lines;  // errors, notes and warnings, FILE for the path
};

inline std::vector<std::string> LinesOf(std::FILE* f, const std::string& path) {
    std::vector<std::string> lines;
    std::rewind(f);
    std::string line;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (size_t at; (at = line.find(path)) != std::string::npos;) line.replace(at, path.size(), "FILE");
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

inline CheckOutput RunCheck(const std::string& path, int32_t blockSize) {
    CheckOutput out;
    const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(path, {blockSize, true});
    out.Result = checked.Result;
    std::FILE* f = std::tmpfile();
    plomtool::PrintText(checked, f);
    out.Lines = LinesOf(f, path);
    std::fclose(f);
    return out;
}

}  // namespace plomtest
