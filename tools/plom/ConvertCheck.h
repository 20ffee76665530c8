#pragma once
// A PLOM file as `plom check` sees it, for the converter: the input of a
// conversion out of PLOM, and the output of one into PLOM before it gets its
// name, are loaded and checked by check's own code.
#include <cstdint>
#include <cstdio>
#include <string>

#include "loader/Deklarace.h"

namespace convert {

struct TCheckVerdict {
    int32_t Result = -1;      // the module's result code
    int64_t Warnings = 0;     // every warning check gives
    uint32_t SeedBefore = 0;  // the colour generator's seed before the load
};

// Loads path into model (a record just made by CreateTriStrips; the caller
// releases it) and prints to out what check prints for it, less the summary
// line: the error with its notes, or the warnings. Warnings name the file
// shownName (a file written under a temporary name is shown by its own);
// a failure names path.
TCheckVerdict CheckLikePlomCheck(const std::string& path, const std::string& shownName, TTriStrips& model,
                                 std::FILE* out);

}  // namespace convert
