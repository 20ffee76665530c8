#pragma once
// Smooth normals for a flat mesh our readers made: at each vertex, the sum
// of the unit normals of the triangles around its position (the vertices
// of a part whose positions are the same bits count as one), made unit; a
// vertex no triangle with an area touches gets 0 0 0.
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

// Fills imported.Normals, one per vertex.
void MakeSmoothNormals(TImported& imported);

}  // namespace convert
