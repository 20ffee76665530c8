#pragma once
// Triangles that are exact repeats of an earlier one (the same three vertices
// in the same turn, from any corner): a file cut short often ends with its
// last face repeated to the face count its header promised.
#include <cstdint>
#include <vector>

#include "tools/plom/convert/plom/PlomMesh.h"
#include "tools/plom/convert/plom/StripBuilder.h"

namespace convert {

// Leaves out every repeat, keeping the first of each, and moves the parts'
// triangle runs to match. Returns how many were left out.
uint64_t DropRepeatedTriangles(TPlomMesh& mesh, std::vector<TMeshPart>& parts);

}  // namespace convert
