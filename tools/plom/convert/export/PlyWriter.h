#pragma once
// Writes export meshes as one binary little-endian PLY: the vertices of every
// mesh in turn (positions, and normals when the model has them, as Singles),
// then every triangle as a list of three 32-bit indices into them. PLY has
// no materials: the meshes' colours are not written.
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/convert/export/ExportMeshes.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/convert/Progress.h"

namespace convert {

// false with the file in errorFile and the reason in error when it cannot be
// written. The file goes through pending.
bool WritePly(const TTriStrips& model, const std::vector<TExportMesh>& meshes, const std::string& outName,
              plomoutput::TPendingFiles& pending, std::string& error, std::string& errorFile, TProgress& progress);

}  // namespace convert
