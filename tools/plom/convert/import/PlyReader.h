#pragma once
// PLY (ASCII, binary little- and big-endian) into a flat mesh of one part,
// read a block at a time: the vertex element's x, y, z (and nx, ny, nz),
// of any property type, and the face element's vertex_indices (or
// vertex_index) list of any types, and the tristrips element's list (-1
// starts a new strip); every other element and property is passed over.
// Polygons are fanned from their first corner; faces of one or two corners
// are counted as points and lines and left out; strip triangles that name
// a vertex twice are counted and left out. Binary
// floats are kept bit for bit, ASCII numbers become the nearest float to
// their text; every vertex stays, as the file has it.
#include <string>

#include "tools/plom/convert/import/BlockInput.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

// normals: the file's normals, when the vertices have them. false with the
// reason in error.
bool ReadPly(TBlockInput& in, bool normals, TImported& out, std::string& error);

}  // namespace convert
