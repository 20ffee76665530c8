#pragma once
// Writes export meshes as an OBJ file and its .mtl: every vertex of the model
// once as v (and vn) lines, each number the Double's shortest exact digits
// (4512345.671 stays 4512345.671), then each mesh as its usemtl line and its
// f lines; the .mtl holds one material per mesh, its colours as Singles.
#include <memory>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/convert/export/ExportMeshes.h"
#include "tools/plom/convert/plom/OrderedBlocks.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/convert/Progress.h"

namespace convert {

// The v (and vn) lines of model, made on threads from now on, while the
// meshes are grouped: each coordinate's digits cost far more than the rest of
// the file. model must outlive them.
std::unique_ptr<TOrderedBlocks> ObjVertexLines(const TTriStrips& model);

// vertexLines: ObjVertexLines(model), not yet taken; the f lines are made on
// threads too, from the call on. false with the file in errorFile and the
// reason in error when one cannot be written. Both files go through pending.
bool WriteObj(const TTriStrips& model, const std::vector<TExportMesh>& meshes, TOrderedBlocks& vertexLines,
              const std::string& outName, plomoutput::TPendingFiles& pending, std::string& error,
              std::string& errorFile, TProgress& progress);

}  // namespace convert
