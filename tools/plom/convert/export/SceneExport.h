#pragma once
// Writes a loaded PLOM model as its export meshes (ExportMeshes.h): OBJ (in
// the Doubles' own digits), glTF and binary PLY by our own writers, STL and
// PLY as text through the Open Asset Import Library's exporter; normals go
// with the vertices when the file has them.
#include <cstdint>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/convert/export/ExportMeshes.h"
#include "tools/plom/convert/export/FloatChanges.h"
#include "tools/plom/output/PendingFiles.h"
#include "tools/plom/convert/Progress.h"

namespace convert {

struct TExportFormat {
    const char* Extension;  // as on the command line: obj, ply, stl, gltf, glb
    const char* ExporterId;  // the library's name for the exporter; null: our own writer
    const char* TextExporterId;  // the library's exporter of the format as text (--ascii), or null
};
// The formats out of PLOM, or null for an extension not among them.
const TExportFormat* FindExportFormat(const std::string& extension);
// Their extensions, in the order the help lists them.
std::vector<const char*> ExportExtensions();

struct TExportCounts {
    uint64_t Meshes = 0, Vertices = 0, Faces = 0;
    uint64_t Degenerate = 0;  // triangles left out (GroupExportMeshes)
    TFloatChanges Floats;     // of a format that holds floats; none for OBJ
};

// drawnColours marks the strips without a colour line (StripsWithDrawnColours);
// choice says what becomes meshes (GroupExportMeshes). false with the reason in
// error when an index is outside the vertices or nothing is left to write
// (errorFile empty: the input is at fault), or when a file cannot be written
// or the exporter fails (errorFile names the file). Every file the exporter writes (an OBJ's
// .mtl, a .gltf's .bin) goes through pending. text: the format as text, by
// its TextExporterId (which it must have).
bool ExportModel(const TTriStrips& model, const std::vector<bool>& drawnColours, const TExportChoice& choice,
                 const std::string& outName, const TExportFormat& format,
                 plomoutput::TPendingFiles& pending, TExportCounts& counts, std::string& error, std::string& errorFile,
                 TProgress& progress, bool text = false);

}  // namespace convert
