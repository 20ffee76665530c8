#include "tools/plom/convert/export/ObjWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/FpuControl.h"
#include "tools/plom/convert/plom/OutBuffer.h"
#include "tools/plom/system/NameSeparator.h"
#include "tools/plom/convert/plom/ShortestReal.h"
#include "tools/plom/convert/plom/Threads.h"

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
// the loader read it from. The end of the text.
char* Double(char* at, double x) {
    const int n = WriteShortestDouble(x, at);
    double back = 0;
    if (std::isinf(x) || (std::from_chars(at, at + n, back).ec == std::errc() && back == x)) return at + n;
    return std::to_chars(at, at + MaxRealText, x).ptr;
}

// The longest "vn x y z" line, with its line end.
constexpr size_t MaxVertexLine = 2 + 3 * (1 + MaxRealText) + 1;
// Lines a block of them holds.
constexpr size_t BlockLines = 16384;

// "v x y z" or "vn x y z" of a model vertex.
char* Triple(char* at, const char* tag, const TVertex& p) {
    const size_t n = std::strlen(tag);
    std::memcpy(at, tag, n);
    at += n;
    for (double c : {p.X, p.Y, p.Z}) {
        *at++ = ' ';
        at = Double(at, c);
    }
    *at++ = '\n';
    return at;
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
                 TOrderedBlocks& vertexLines, const std::string& materialFile, TProgress& progress) {
    uint64_t faces = 0;
    for (const TExportMesh& m : meshes) faces += m.Faces.size() / 3;
    progress.Phase("writing", static_cast<uint64_t>(model.VertexCount) + faces);
    uint64_t done = 0;
    const size_t slash = plomsys::LastSeparator(materialFile);
    w.Text("mtllib ");
    w.Text(slash == std::string::npos ? materialFile : materialFile.substr(slash + 1));
    w.Text("\n\n", 2);
    const uint64_t vertices = static_cast<uint64_t>(model.VertexCount);
    vertexLines.TakeAll([&](const char* text, size_t length) {
        w.Text(text, length);
        done = std::min(done + BlockLines, vertices);
        progress.Step(done);
    });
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

std::unique_ptr<TOrderedBlocks> ObjVertexLines(const TTriStrips& model) {
    const size_t vertices = static_cast<size_t>(std::max(model.VertexCount, 0));
    const size_t lines = model.HasNormals ? 2 * vertices : vertices;
    const size_t blocks = (lines + BlockLines - 1) / BlockLines;
    const size_t threads = blocks < 2 ? 1 : std::clamp<size_t>(TThread::hardware_concurrency(), 1, 4);
    const uint16_t fpu = GetFpuControlWord();
    return std::make_unique<TOrderedBlocks>(
        blocks, threads, BlockLines * MaxVertexLine, 3 * threads,
        [&model, fpu, vertices, lines](size_t block, char* room) {
            SetFpuControlWord(fpu);
            char* at = room;
            for (size_t line = block * BlockLines, end = std::min(lines, line + BlockLines); line < end; ++line)
                at = line < vertices ? Triple(at, "v", model.Vertices[static_cast<int32_t>(line)])
                                     : Triple(at, "vn", model.Normals[static_cast<int32_t>(line - vertices)]);
            return static_cast<size_t>(at - room);
        });
}

bool WriteObj(const TTriStrips& model, const std::vector<TExportMesh>& meshes, TOrderedBlocks& vertexLines,
              const std::string& outName, plomoutput::TPendingFiles& pending, std::string& error,
              std::string& errorFile, TProgress& progress) {
    const std::string materialFile = BesideOutput(outName, ".mtl");
    return WritePendingFile(materialFile, pending, error, errorFile,
                            [&](TOutBuffer& w) { WriteMaterials(w, meshes); }) &&
           WritePendingFile(outName, pending, error, errorFile,
                            [&](TOutBuffer& w) { WriteMeshes(w, model, meshes, vertexLines, materialFile, progress); });
}

}  // namespace convert
