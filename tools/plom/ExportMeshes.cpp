/*
 * Turns a loaded model into the meshes an exporter writes, and gives the names, diffuse colours
 * and sibling file names that go with them. GroupExportMeshes makes one mesh of the model's
 * triangles and one per strip colour, checking each file index through ModelVertex before it is
 * stored. Faces of the triangle mesh index the model's vertices directly, while strip faces hold
 * what the mesh's own Use returns. MaterialName and MaterialDiffuse then tell the kinds of mesh
 * apart by the Strips and Colour flags set during grouping.
 */
#include "tools/plom/ExportMeshes.h"

#include <array>
#include <cstring>
#include <map>

#include "tools/plom/ResolvedName.h"
#include "tools/plom/StripBuilder.h"

namespace convert {
namespace {

// The model vertex of a file index, or false when it names none.
bool ModelVertex(int32_t index, int indexBase, int32_t vertexCount, uint32_t& v) {
    // Widened to 64 bits first, so that subtracting the base from the lowest int32_t cannot
    // overflow. With base 1 and 4 vertices, index 4 gives vertex 3, while 0 gives -1 and is
    // refused.
    const int64_t i = int64_t(index) - indexBase;
    if (i < 0 || i >= vertexCount) return false;
    v = static_cast<uint32_t>(i);
    return true;
}

// Elements numbered from 1, as in every diagnostic of plom.
std::string OutsideMessage(const char* where, int64_t element, int32_t index, const TTriStrips& model, int base) {
    // The element is shifted to count from 1, but the index is printed as the file has it, before
    // the base is taken off.
    return std::string(where) + " " + std::to_string(element + 1) + ": index " + std::to_string(index) +
           " names no vertex (" + std::to_string(model.VertexCount) + " vertices, counted from " +
           std::to_string(base) + ")";
}

}  // namespace

// On false, error says why; after a bad index, meshes still holds what was built so far, so the
// caller must not use it. drawnColours needs an entry for each strip whenever strips are taken, as
// it is read without a range check.
bool GroupExportMeshes(const TTriStrips& model, const std::vector<bool>& drawnColours, int indexBase, TTake take,
                       std::vector<TExportMesh>& meshes, std::string& error, TProgress& progress) {
    progress.Phase("meshes", static_cast<uint64_t>(model.TriangleCount) + static_cast<uint64_t>(model.StripCount));
    const bool triangles = take != TTake::Strips, strips = take != TTake::Triangles;
    if (triangles && model.TriangleCount > 0) {
        TExportMesh& t = meshes.emplace_back();
        // The triangle mesh takes over all model vertices in order, used or not, so a checked
        // index can go into Faces as it is.
        t.Vertices.resize(static_cast<size_t>(model.VertexCount));
        for (int32_t v = 0; v < model.VertexCount; ++v) t.Vertices[static_cast<size_t>(v)] = static_cast<uint32_t>(v);
        t.Faces.resize(static_cast<size_t>(model.TriangleCount) * 3);
        for (int32_t i = 0; i < model.TriangleCount; ++i) {
            for (int k = 0; k < 3; ++k) {
                const int32_t index = model.Triangles[i].V[k];
                // ModelVertex writes straight into the face slot: corner 1 of triangle 2 lands at
                // 2 * 3 + 1 = 7.
                if (!ModelVertex(index, indexBase, model.VertexCount, t.Faces[size_t(i) * 3 + size_t(k)])) {
                    error = OutsideMessage("triangle", i, index, model, indexBase);
                    return false;
                }
            }
            progress.Step(static_cast<uint64_t>(i));
        }
    }
    // One mesh per strip colour, in the order the colours first appear; the
    // drawn ones share one, keyed by bits no colour line gives (NaN).
    std::map<std::array<uint32_t, 3>, size_t> byColour;
    const std::array<uint32_t, 3> drawnKey = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::vector<uint32_t> vertices;
    for (int32_t s = 0; strips && s < model.StripCount; ++s) {
        const TStrip& strip = model.Strips[s];
        const bool drawn = drawnColours[static_cast<size_t>(s)];
        std::array<uint32_t, 3> key = drawnKey;
        // Colours are compared by their bits, not as floats: 0.0 and -0.0 make two meshes, and a
        // NaN cannot upset the map's ordering.
        if (!drawn) std::memcpy(key.data(), strip.Color, sizeof strip.Color);
        // The size before the append is the index the new mesh will have. The map keeps indices,
        // not pointers, because a growing vector moves its elements.
        auto [it, added] = byColour.try_emplace(key, meshes.size());
        if (added) {
            TExportMesh& b = meshes.emplace_back();
            b.Strips = true;
            b.Colour = !drawn;
            std::memcpy(b.Rgb, strip.Color, sizeof b.Rgb);
        }
        // Taken after the append above, and valid until the next strip, since nothing more joins
        // meshes in this round.
        TExportMesh& b = meshes[it->second];
        // One buffer serves all strips. A strip's indices are all checked before its first
        // triangle is added.
        vertices.resize(static_cast<size_t>(strip.Len));
        for (int32_t k = 0; k < strip.Len; ++k) {
            const int32_t index = strip.Indices[k];
            if (!ModelVertex(index, indexBase, model.VertexCount, vertices[static_cast<size_t>(k)])) {
                error = OutsideMessage("strip", s, index, model, indexBase);
                return false;
            }
        }
        ForEachStripTriangle(vertices.data(), static_cast<uint32_t>(vertices.size()),
                             [&b](uint32_t a, uint32_t c1, uint32_t c2) {
                                 // A braced list is evaluated left to right, so Use sees the
                                 // corners in the triangle's order.
                                 b.Faces.insert(b.Faces.end(), {b.Use(a), b.Use(c1), b.Use(c2)});
                             });
        // Strip steps count on from the triangle total, even when the triangles were not taken, to
        // match the total given to Phase.
        progress.Step(static_cast<uint64_t>(model.TriangleCount) + static_cast<uint64_t>(s));
    }
    // Strips of degenerate triangles only make no mesh.
    std::vector<TExportMesh> kept;
    // Meshes with faces keep their order, and the material numbers of the callers see no gaps from
    // the dropped ones.
    for (TExportMesh& m : meshes)
        if (!m.Faces.empty()) kept.push_back(std::move(m));
    meshes.swap(kept);
    if (meshes.empty()) {
        error = take == TTake::Triangles ? "the file holds no triangles (--take triangles)"
                : take == TTake::Strips    ? "the file holds no strip of three vertices (--take strips)"
                                           : "the file holds no triangles and no strip of three vertices";
        return false;
    }
    return true;
}

std::string MaterialName(const TExportMesh& mesh, unsigned int number) {
    return !mesh.Strips  ? std::string("triangles")
           : mesh.Colour ? "strips " + std::to_string(number)
                         : std::string("strips with drawn colours");
}

// Only strips with a colour of their own use Rgb; for drawn colours it holds just the first such
// strip's colour and is passed over for the grey.
void MaterialDiffuse(const TExportMesh& mesh, float rgb[3]) {
    const float grey = !mesh.Strips ? 0.6f : 0.667f;
    for (int c = 0; c < 3; ++c) rgb[c] = mesh.Strips && mesh.Colour ? mesh.Rgb[c] : grey;
}

// A dot counts as the start of an extension only after the last separator: with ".mtl",
// "out/a.obj" gives "out/a.mtl", but "out.d/a" gives "out.d/a.mtl".
std::string BesideOutput(const std::string& outName, const char* extension) {
    const size_t slash = LastSeparator(outName);
    const size_t dot = outName.rfind('.');
    const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has ? outName.substr(0, dot) : outName) + extension;
}

}  // namespace convert
