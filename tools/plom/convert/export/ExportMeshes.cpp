#include "tools/plom/convert/export/ExportMeshes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <system_error>

#include "tools/plom/check/ElementNumber.h"
#include "tools/plom/system/NameSeparator.h"
#include "tools/plom/convert/plom/StripBuilder.h"
#include "tools/plom/convert/plom/Threads.h"

namespace convert {
namespace {

// The model vertex of a file index, or false when it names none.
bool ModelVertex(int32_t index, int indexBase, int32_t vertexCount, uint32_t& v) {
    const int64_t i = int64_t(index) - indexBase;
    if (i < 0 || i >= vertexCount) return false;
    v = static_cast<uint32_t>(i);
    return true;
}

std::string OutsideMessage(const char* where, int64_t element, int32_t index, const TTriStrips& model, int base) {
    return std::string(where) + " " + plomtool::ElementNumberText(element) + ": index " + std::to_string(index) +
           " names no vertex (" + std::to_string(model.VertexCount) + " vertices, counted from " +
           std::to_string(base) + ")";
}

// Two corners at one place (the same vertex, or two of equal coordinates):
// the triangle covers nothing.
bool Degenerate(const TTriStrips& model, uint32_t a, uint32_t b, uint32_t c) {
    auto same = [&model](uint32_t u, uint32_t v) {
        const TVertex &p = model.Vertices[static_cast<int32_t>(u)], &q = model.Vertices[static_cast<int32_t>(v)];
        return p.X == q.X && p.Y == q.Y && p.Z == q.Z;
    };
    return same(a, b) || same(b, c) || same(a, c);
}

// Triangles a run holds: runs go to threads as they come free.
constexpr int32_t RunTriangles = 32768;

// A run of the triangle list: its faces kept, written from its own place in
// the faces on, and the first index that names no vertex.
struct TFaceRun {
    uint32_t Kept = 0;  // faces
    uint64_t Degenerate = 0;
    int32_t Bad = -1;  // the triangle, or -1
    int32_t BadIndex = 0;
};

void GroupRun(const TTriStrips& model, const TExportChoice& choice, int32_t run, uint32_t* faces, TFaceRun& r) {
    const int32_t begin = run * RunTriangles, end = std::min(model.TriangleCount - begin, RunTriangles) + begin;
    uint32_t* const first = faces + size_t(begin) * 3;
    uint32_t* out = first;
    uint64_t degenerate = 0;  // counted here, not in r: the runs beside it are other threads'
    for (int32_t i = begin; i < end; ++i) {
        uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t index = model.Triangles[i].V[k];
            if (!ModelVertex(index, choice.IndexBase, model.VertexCount, corner[k])) {
                r.Bad = i;
                r.BadIndex = index;
                return;
            }
        }
        if (!choice.KeepDegenerate && Degenerate(model, corner[0], corner[1], corner[2])) {
            ++degenerate;
            continue;
        }
        out[0] = corner[0];
        out[1] = corner[1];
        out[2] = corner[2];
        out += 3;
    }
    r.Kept = static_cast<uint32_t>((out - first) / 3);
    r.Degenerate = degenerate;
}

// The faces of the triangle list, in its order: its runs on up to four
// threads, each run's faces then moved down after those of the runs before.
bool TriangleFaces(const TTriStrips& model, const TExportChoice& choice, decltype(TExportMesh::Faces)& faces,
                   uint64_t& degenerate, std::string& error, TProgress& progress) {
    const int32_t runs = (model.TriangleCount - 1) / RunTriangles + 1;
    faces.resize(size_t(model.TriangleCount) * 3);
    std::vector<TFaceRun> done(static_cast<size_t>(runs));
    std::atomic<int32_t> next{0};
    auto work = [&](bool here) {
        for (int32_t run; (run = next.fetch_add(1)) < runs;) {
            GroupRun(model, choice, run, faces.data(), done[static_cast<size_t>(run)]);
            if (here) progress.Step(uint64_t(run) * RunTriangles);  // the bar is this thread's alone
        }
    };
    std::vector<TThread> threads;
    const unsigned helpers = runs < 4 ? 0 : std::clamp<unsigned>(TThread::hardware_concurrency(), 1, 4) - 1;
    for (unsigned h = 0; h < helpers; ++h) {
        try {
            threads.emplace_back(work, false);
        } catch (const std::system_error&) {
            break;  // no more to be had: this thread takes their runs
        }
    }
    work(true);
    for (TThread& t : threads) t.join();
    size_t end = 0;
    for (int32_t run = 0; run < runs; ++run) {
        const TFaceRun& r = done[static_cast<size_t>(run)];
        if (r.Bad >= 0) {
            error = OutsideMessage("triangle", r.Bad, r.BadIndex, model, choice.IndexBase);
            return false;
        }
        const size_t from = size_t(run) * RunTriangles * 3, count = size_t(r.Kept) * 3;
        if (from != end) std::memmove(faces.data() + end, faces.data() + from, count * sizeof(uint32_t));
        end += count;
        degenerate += r.Degenerate;
    }
    faces.resize(end);
    return true;
}

}  // namespace

bool GroupExportMeshes(const TTriStrips& model, const std::vector<bool>& drawnColours, const TExportChoice& choice,
                       std::vector<TExportMesh>& meshes, uint64_t& degenerate, std::string& error,
                       TProgress& progress) {
    progress.Phase("meshes", static_cast<uint64_t>(model.TriangleCount) + static_cast<uint64_t>(model.StripCount));
    const int indexBase = choice.IndexBase;
    const bool triangles = choice.Take != TTake::Strips, strips = choice.Take != TTake::Triangles;
    degenerate = 0;
    if (triangles && model.TriangleCount > 0) {
        TExportMesh& t = meshes.emplace_back();
        t.Vertices.resize(static_cast<size_t>(model.VertexCount));
        for (int32_t v = 0; v < model.VertexCount; ++v) t.Vertices[static_cast<size_t>(v)] = static_cast<uint32_t>(v);
        if (!TriangleFaces(model, choice, t.Faces, degenerate, error, progress)) return false;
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
        if (!drawn) std::memcpy(key.data(), strip.Color, sizeof strip.Color);
        auto [it, added] = byColour.try_emplace(key, meshes.size());
        if (added) {
            TExportMesh& b = meshes.emplace_back();
            b.Strips = true;
            b.Colour = !drawn;
            std::memcpy(b.Rgb, strip.Color, sizeof b.Rgb);
        }
        TExportMesh& b = meshes[it->second];
        vertices.resize(static_cast<size_t>(strip.Len));
        for (int32_t k = 0; k < strip.Len; ++k) {
            const int32_t index = strip.Indices[k];
            if (!ModelVertex(index, indexBase, model.VertexCount, vertices[static_cast<size_t>(k)])) {
                error = OutsideMessage("strip", s, index, model, indexBase);
                return false;
            }
        }
        ForEachStripTriangle(vertices.data(), static_cast<uint32_t>(vertices.size()),
                             [&](uint32_t a, uint32_t c1, uint32_t c2) {
                                 if (!choice.KeepDegenerate && Degenerate(model, a, c1, c2)) ++degenerate;
                                 else b.Faces.insert(b.Faces.end(), {b.Use(a), b.Use(c1), b.Use(c2)});
                             });
        progress.Step(static_cast<uint64_t>(model.TriangleCount) + static_cast<uint64_t>(s));
    }
    // Strips of degenerate triangles only make no mesh.
    std::vector<TExportMesh> kept;
    for (TExportMesh& m : meshes)
        if (!m.Faces.empty()) kept.push_back(std::move(m));
    meshes.swap(kept);
    if (meshes.empty()) {
        const TTake take = choice.Take;
        error = degenerate > 0 ? "every triangle is degenerate: each has two corners at one place (--keep-degenerate "
                                 "writes them)"
                : take == TTake::Triangles ? "the file holds no triangles (--take triangles)"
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

void MaterialDiffuse(const TExportMesh& mesh, float rgb[3]) {
    const float grey = !mesh.Strips ? 0.6f : 0.667f;
    for (int c = 0; c < 3; ++c) rgb[c] = mesh.Strips && mesh.Colour ? mesh.Rgb[c] : grey;
}

std::string BesideOutput(const std::string& outName, const char* extension) {
    const size_t slash = plomsys::LastSeparator(outName);
    const size_t dot = outName.rfind('.');
    const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has ? outName.substr(0, dot) : outName) + extension;
}

}  // namespace convert
