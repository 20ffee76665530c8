#pragma once
// How the coordinates of a model change when a format that holds 32-bit
// floats (PLY, STL, glTF) takes them: PLOM holds Doubles, so site or map
// coordinates can lose a metre there without a word.
#include <cstdint>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/convert/export/ExportMeshes.h"

namespace convert {

struct TFloatChanges {
    uint64_t Coordinates = 0;  // of the vertices written, three each
    // Those that do not come back: neither the float nor its shortest
    // digits, read into PLOM again, give the same Double.
    uint64_t Changed = 0;
    // The largest change: its size (infinite when the value is beyond a
    // float's range), the 0-based model vertex, the axis (0 x, 1 y, 2 z),
    // the value and what is written for it.
    double Largest = 0;
    uint32_t Vertex = 0;
    int Axis = 0;
    double From = 0;
    float To = 0;
};

// Over each model vertex the meshes use, once.
TFloatChanges FloatChangesOf(const TTriStrips& model, const std::vector<TExportMesh>& meshes);

}  // namespace convert
