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

// Threads for count blocks: one (made as they are taken) for a small file.
size_t ThreadsFor(size_t blocks) {
    return blocks < 2 ? 1 : std::clamp<size_t>(TThread::hardware_concurrency(), 1, 4);
}

// The longest "f a//a b//b c//c" line, with its line end.
constexpr size_t MaxFaceLine = 1 + 3 * (1 + 10 + 2 + 10) + 1;

// The f lines of every mesh, each mesh's after its usemtl line, in blocks of
// BlockLines faces made on threads. OBJ counts vertices from 1; a normal has
// its vertex's number.
std::unique_ptr<TOrderedBlocks> FaceLines(const TTriStrips& model, const std::vector<TExportMesh>& meshes) {
    // The meshes' first faces, counted over all of them, and their usemtl lines.
    std::vector<uint64_t> firsts = {0};
    std::vector<std::string> materials;
    size_t longest = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
        firsts.push_back(firsts.back() + meshes[i].Faces.size() / 3);
        materials.push_back("\nusemtl " + MaterialName(meshes[i], static_cast<unsigned int>(i)) + "\n");
        longest = std::max(longest, materials.back().size());
    }
    const uint64_t faces = firsts.back();
    const size_t blocks = static_cast<size_t>((faces + BlockLines - 1) / BlockLines), threads = ThreadsFor(blocks);
    const bool normals = model.HasNormals;
    return std::make_unique<TOrderedBlocks>(
        blocks, threads, BlockLines * (MaxFaceLine + longest), 3 * threads,
        [&meshes, firsts, materials, faces, normals](size_t block, char* room) {
            char* at = room;
            uint64_t g = uint64_t(block) * BlockLines;
            const uint64_t end = std::min(faces, g + BlockLines);
            size_t i = static_cast<size_t>(std::upper_bound(firsts.begin(), firsts.end(), g) - firsts.begin()) - 1;
            for (; g < end; ++g) {
                while (g == firsts[i + 1]) ++i;
                if (g == firsts[i]) {
                    std::memcpy(at, materials[i].data(), materials[i].size());
                    at += materials[i].size();
                }
                const TExportMesh& m = meshes[i];
                const size_t f = static_cast<size_t>(g - firsts[i]) * 3;
                *at++ = 'f';
                for (size_t k = 0; k < 3; ++k) {
                    const uint64_t n = uint64_t(m.Vertices[m.Faces[f + k]]) + 1;
                    *at++ = ' ';
                    at = std::to_chars(at, at + 20, n).ptr;
                    if (normals) {
                        *at++ = '/';
                        *at++ = '/';
                        at = std::to_chars(at, at + 20, n).ptr;
                    }
                }
                *at++ = '\n';
            }
            return static_cast<size_t>(at - room);
        });
}

void WriteMeshes(TOutBuffer& w, const TTriStrips& model, const std::vector<TExportMesh>& meshes,
                 TOrderedBlocks& vertexLines, TOrderedBlocks& faceLines, const std::string& materialFile,
                 TProgress& progress) {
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
    faceLines.TakeAll([&](const char* text, size_t length) {
        w.Text(text, length);
        done = std::min(done + BlockLines, vertices + faces);
        progress.Step(done);
    });
}

}  // namespace

std::unique_ptr<TOrderedBlocks> ObjVertexLines(const TTriStrips& model) {
    const size_t vertices = static_cast<size_t>(std::max(model.VertexCount, 0));
    const size_t lines = model.HasNormals ? 2 * vertices : vertices;
    const size_t blocks = (lines + BlockLines - 1) / BlockLines, threads = ThreadsFor(blocks);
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
    const std::unique_ptr<TOrderedBlocks> faceLines = FaceLines(model, meshes);  // made from now on
    return WritePendingFile(materialFile, pending, error, errorFile,
                            [&](TOutBuffer& w) { WriteMaterials(w, meshes); }) &&
           WritePendingFile(outName, pending, error, errorFile, [&](TOutBuffer& w) {
               WriteMeshes(w, model, meshes, vertexLines, *faceLines, materialFile, progress);
           });
}

}  // namespace convert
