#pragma once
// plom fix --index-base-from 1: the edits that turn a file's indices counted
// from 1 into indices counted from 0, each index token replaced by its value
// less one. Only asked for: every other repair leaves numbers as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/check/Diagnostic.h"

namespace plomtool {

struct TRenumbering {
    std::vector<TFixIt> FixIts;  // in file order
    int64_t FirstOffset = -1;    // of the first index
    std::string Refusal;         // why not, when not empty
};

// For a file that loads: every index of its triangles and strips, read as the
// loader reads it. Refused when an index is below 1 or a section was read
// twice (its first elements are not in the model).
TRenumbering RenumberFromOne(const TCheckedFile& file);

}  // namespace plomtool
