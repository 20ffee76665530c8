#pragma once
// Joins the vertices of a flat mesh whose written attributes are the same
// bits: the position, and the normal when the mesh has normals. Nothing near
// but not equal is joined, so the vertex count is the number of distinct
// attribute tuples within each part. The importer's floats are compared as
// they came (two floats are the same bits exactly when their Doubles are)
// and widened to the mesh's Doubles once joined.
#include <vector>

#include "tools/plom/convert/plom/PlomMesh.h"
#include "tools/plom/convert/import/SceneImport.h"
#include "tools/plom/convert/plom/StripBuilder.h"

namespace convert {

// The imported vertices and triangles into mesh, joined within each part
// (the parts keep their own vertex runs, which the strips take): every
// part's first vertex of each tuple is kept in its order, and the triangles
// are renumbered; imported.Parts are updated to the new runs. The imported
// arrays are taken (left empty).
void WeldVertices(TImported& imported, TPlomMesh& mesh);

}  // namespace convert
