#pragma once
// Writes export meshes as glTF 2: one mesh of one primitive per export mesh,
// each with the vertices its faces use (positions, and normals when the model
// has them, as Singles), 32-bit indices and a material of its colour. GLB
// holds the JSON and the buffer in one file; .gltf has the buffer in a .bin
// beside it.
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/convert/export/ExportMeshes.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/convert/Progress.h"

namespace convert {

// binary: GLB, else .gltf and .bin. false with the file in errorFile and the
// reason in error when one cannot be written. Every file goes through pending.
bool WriteGltf(const TTriStrips& model, const std::vector<TExportMesh>& meshes, bool binary,
               const std::string& outName, plomoutput::TPendingFiles& pending, std::string& error, std::string& errorFile,
               TProgress& progress);

}  // namespace convert
