#pragma once
// Joins the vertices of a flat mesh whose written attributes are the same
// bits: the position, and the normal when the mesh has normals. Nothing near
// but not equal is joined, so the vertex count is the number of distinct
// attribute tuples within each part.
#include <vector>

#include "tools/plom/PlomMesh.h"
#include "tools/plom/StripBuilder.h"

namespace convert {

// Joins within each part (the parts keep their own vertex runs, which the
// strips take), keeps every part's first vertex of each tuple in its order,
// and renumbers the triangles; parts are updated to the new runs.
void WeldVertices(TPlomMesh& mesh, std::vector<TMeshPart>& parts);

}  // namespace convert
