#pragma once
// Triangles that name one vertex twice once identical vertices are joined:
// they cover nothing, and `plom check` warns of every one in a PLOM file.
#include <cstdint>
#include <vector>

#include "tools/plom/convert/plom/PlomMesh.h"
#include "tools/plom/convert/plom/StripBuilder.h"

namespace convert {

// Removes them from mesh.Triangles, keeping the others in order, and moves
// each part's triangle range to match; returns how many went, all of them
// when there is nothing else.
uint64_t DropDegenerateTriangles(TPlomMesh& mesh, std::vector<TMeshPart>& parts);

}  // namespace convert
