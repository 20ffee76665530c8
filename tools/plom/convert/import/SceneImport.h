#pragma once
// Reads any mesh format the Open Asset Import Library knows into one flat
// mesh: every mesh of the scene with its node transforms applied, polygons
// triangulated; points, lines and empty meshes are counted and left out,
// and what the library's log warns of is kept. Vertices are as
// the library gives them, not yet joined (VertexWeld). The scene is
// validated, and refused when a face names a vertex its mesh does not have
// or a coordinate is not a finite number; the file reads only files in its
// own folder or below unless allowed more.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/plom/output/FileId.h"
#include "tools/plom/convert/import/ImporterWords.h"
#include "tools/plom/convert/Progress.h"
#include "tools/plom/convert/plom/StripBuilder.h"

namespace convert {

enum class NormalsMode { Keep, Smooth, None };

struct TImportOptions {
    std::string FormatHint;  // empty: by the file's extension and contents
    NormalsMode Normals = NormalsMode::Keep;
    bool AllowOutsideFiles = false;  // references outside the input's folder
    // OBJ, PLY, STL, glTF and GLB through the library too, not our own readers.
    bool UseAssimp = false;
    // Told of every file the input names as it is opened (0 bytes read)
    // and as it is read: the furthest byte read, once per MiB started.
    std::function<void(const plomoutput::TFileId& file, uint64_t bytesRead)> FileRead;
};

// The vertices as the library holds them: 32-bit floats, which every
// format is read in; widened to Doubles only once joined (VertexWeld).
struct TImported {
    std::vector<float> Positions;     // x, y, z per vertex
    std::vector<float> Normals;       // empty, or x, y, z per vertex
    std::vector<uint32_t> Triangles;  // three 0-based vertex indices per triangle
    std::vector<TMeshPart> Parts;  // one per source mesh, in mesh order
    std::string Format;            // what read it, for the default description
    uint64_t DroppedPoints = 0;
    uint64_t DroppedLines = 0;
    // Triangles of strips that name a vertex twice (strips are joined so).
    uint64_t DegenerateStripTriangles = 0;
    bool NormalsDropped = false;   // Keep, but some mesh had none
    // As the file had them, before vertices were joined: vertices of meshes
    // with triangles, and how many of those no face names.
    uint64_t VerticesRead = 0;
    uint64_t UnreferencedVertices = 0;
    // The files the input named that were opened (never to be written over).
    std::vector<plomoutput::TFileId> NamedFiles;
    // Meshes without vertices or faces (an STL's empty solid), left out, of
    // all the scene had.
    uint64_t EmptyMeshes = 0, Meshes = 0;
    TImporterWords ImporterWords;  // the library's warnings and errors as it read the file

    uint64_t VertexCount() const { return Positions.size() / 3; }
    uint64_t TriangleCount() const { return Triangles.size() / 3; }
};

// false with the reason (without the file name) in error.
bool ImportScene(const std::string& fileName, const TImportOptions& options, TImported& out,
                 std::string& error, TProgress& progress);

// ImportScene as the import child runs it: with a progress bar of its own,
// cleared before it returns, and an exception's words as the error; running
// out of memory goes to noMemory, which ends the child.
bool ImportInChild(const std::string& fileName, const TImportOptions& options, TImported& out, std::string& error,
                   void (*noMemory)());

}  // namespace convert
