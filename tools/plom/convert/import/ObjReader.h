#pragma once
// Wavefront OBJ into a flat mesh, read a block at a time: one part per
// material, in the order the materials are made (the default first, then
// each newmtl of the material libraries, then names usemtl gives that no
// library defines), holding its faces in file order; groups and objects
// only name faces. Polygons are fanned from their first corner; lines and
// points are counted and left out. Each part has a vertex for each distinct
// position (with normals: position and normal) its triangles name, in the
// order first named. Indices count from 1, or back from the latest vertex
// when negative; a face may name a vertex defined after it. A backslash
// ending a line (not a comment) carries it on into the next.
#include <assimp/IOSystem.hpp>

#include <string>

#include "tools/plom/convert/import/BlockInput.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

// normals: the file's vn, when every part's every corner has one. The
// material libraries are opened through io, by names relative to
// fileName's folder. false with the reason in error.
bool ReadObj(TBlockInput& in, Assimp::IOSystem& io, const std::string& fileName, bool normals, TImported& out,
             std::string& error);

}  // namespace convert
