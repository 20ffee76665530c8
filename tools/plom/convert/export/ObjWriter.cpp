#include "tools/plom/convert/export/ObjWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "tools/plom/convert/plom/OutBuffer.h"
#include "tools/plom/system/NameSeparator.h"
#include "tools/plom/convert/plom/ShortestReal.h"

namespace convert {
namespace {

// Nine significant digits, as %.9g prints them: the library's own exporter
// printed the same, and its reader (not correctly rounded) then reads the
// very Singles it read from that.
void Single(TOutBuffer& w, float x) {
    char* at = w.Room(24);
    w.Advance(std::to_chars(at, at + 24, x, std::chars_format::general, 9).ptr);
}

// A coordinate as the file's Double, in the fewest digits that both the
// module's loader and a correctly rounding reader take back as that very
// Double; in the rare case where the loader's shortest text would round
// elsewhere, correct rounding's own shortest. An infinity keeps the text
// the loader read it from.
void Double(TOutBuffer& w, double x) {
    char* at = w.Room(MaxRealText);
    const int n = WriteShortestDouble(x, at);
    double back = 0;
    if (std::isinf(x) || (std::from_chars(at, at + n, back).ec == std::errc() && back == x)) {
        w.Advance(at + n);
        return;
    }
    w.Advance(std::to_chars(at, at + MaxRealText, x).ptr);
}

// "v x y z" or "vn x y z" of a model vertex.
void Triple(TOutBuffer& w, const char* tag, const TVertex& p) {
    w.Text(tag);
    for (double c : {p.X, p.Y, p.Z}) {
        w.Text(" ", 1);
        Double(w, c);
    }
    w.Text("\n", 1);
}

// The materials as the library's own reader takes them.
void WriteMaterials(TOutBuffer& w, const std::vector<TExportMesh>& meshes) {
    for (size_t i = 0; i < meshes.size(); ++i) {
        float rgb[3];
        MaterialDiffuse(meshes[i], rgb);
        w.Text("newmtl ");
        w.Text(MaterialName(meshes[i], static_cast<unsigned int>(i)));
        w.Text("\nKd");
        for (float c : rgb) {
            w.Text(" ", 1);
            Single(w, c);
        }
        w.Text("\nillum 1\n\n");
    }
}

void WriteMeshes(TOutBuffer& w, const TTriStrips& model, const std::vector<TExportMesh>& meshes,
                 const std::string& materialFile, TProgress& progress) {
    uint64_t faces = 0;
    for (const TExportMesh& m : meshes) faces += m.Faces.size() / 3;
    progress.Phase("writing", static_cast<uint64_t>(model.VertexCount) + faces);
    uint64_t done = 0;
    const size_t slash = plomsys::LastSeparator(materialFile);
    w.Text("mtllib ");
    w.Text(slash == std::string::npos ? materialFile : materialFile.substr(slash + 1));
    w.Text("\n\n", 2);
    for (int32_t v = 0; v < model.VertexCount; ++v) {
        Triple(w, "v", model.Vertices[v]);
        progress.Step(++done);
    }
    if (model.HasNormals)
        for (int32_t v = 0; v < model.VertexCount; ++v) Triple(w, "vn", model.Normals[v]);
    for (size_t i = 0; i < meshes.size(); ++i) {
        const TExportMesh& m = meshes[i];
        w.Text("\nusemtl ");
        w.Text(MaterialName(m, static_cast<unsigned int>(i)));
        w.Text("\n", 1);
        // OBJ counts vertices from 1; a normal has its vertex's number.
        for (size_t f = 0; f < m.Faces.size(); f += 3) {
            w.Text("f", 1);
            for (size_t k = 0; k < 3; ++k) {
                const uint64_t n = uint64_t(m.Vertices[m.Faces[f + k]]) + 1;
                w.Text(" ", 1);
                w.Integer(n);
                if (model.HasNormals) {
                    w.Text("//", 2);
                    w.Integer(n);
                }
            }
            w.Text("\n", 1);
            progress.Step(++done);
        }
    }
}

}  // namespace

bool WriteObj(const TTriStrips& model, const std::vector<TExportMesh>& meshes, const std::string& outName,
              plomoutput::TPendingFiles& pending, std::string& error, std::string& errorFile, TProgress& progress) {
    const std::string materialFile = BesideOutput(outName, ".mtl");
    return WritePendingFile(materialFile, pending, error, errorFile,
                            [&](TOutBuffer& w) { WriteMaterials(w, meshes); }) &&
           WritePendingFile(outName, pending, error, errorFile,
                     [&](TOutBuffer& w) { WriteMeshes(w, model, meshes, materialFile, progress); });
}

}  // namespace convert
