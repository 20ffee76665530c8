#pragma once
// What `plom check` prints for one file, taken from the same functions the
// command calls, with the fixture's path shown as FILE.
#include <cstdio>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/CheckedLoad.h"
#include "tools/plom/FileBytes.h"
#include "tools/plom/Report.h"
#include "tools/plom/Warnings.h"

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
    TTriStrips* model = CreateTriStrips();
    plomtool::TCheckedLoad load;
    plomtool::ReadChecked(path, *model, load, blockSize);
    out.Result = load.Result;
    std::FILE* f = std::tmpfile();
    plomtool::TFileBytes file(path);
    if (load.Result != 0) plomtool::PrintFailure(load, *model, file, f);
    else plomtool::PrintWarnings(load, plomtool::CollectWarnings(load, *model, file), file, f);
    out.Lines = LinesOf(f, path);
    std::fclose(f);
    ReleaseTriStrips(model);
    return out;
}

}  // namespace plomtest
