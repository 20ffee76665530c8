#pragma once
// plom convert IN... --to FORMAT [-o DIR]: every input converted on its own,
// each outcome on its line, and a summary.
#include <string>
#include <utility>
#include <vector>

#include "tools/plom/convert/ConvertOptions.h"

namespace convert {

using TFilePairs = std::vector<std::pair<std::string, std::string>>;

// Each input with its output: its name with format's extension, in folder
// (empty: beside the input). false with the reason when an output would be
// its own input or another input's output.
bool OutputsInFolder(const std::vector<std::string>& inputs, const std::string& folder, const std::string& format,
                     TFilePairs& pairs, std::string& why);

// Makes folder when it is missing, converts every pair (a failure does not
// stop the others) and prints the summary; returns the exit status.
int ConvertMany(const TConvertOptions& options, const std::string& folder, const TFilePairs& pairs);

}  // namespace convert
