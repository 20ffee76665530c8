#pragma once
// A PLOM file loaded by the module's loader and checked for its verdict, its
// first error and the index base, as plom check does; its arrays are handed
// to numpy where they lie.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/plom/check/CheckedFile.h"

namespace plompy {

struct TReadFile {
    plomtool::TCheckedFile Checked;
    int32_t Dimension = 0;            // of the vertex section the record holds; 0: none
    std::vector<bool> ColourDrawn;    // per strip: no col= line, the module drew its colour
};

// Runs without the interpreter: the caller has let the GIL go.
void ReadFile(const std::string& path, TReadFile& file);

}  // namespace plompy
