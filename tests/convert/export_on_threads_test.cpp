// The way out of PLOM works on several threads: which coordinates survive
// the 32-bit floats, block by block, the triangle list's faces, run by run,
// and an OBJ's lines, block by block. What comes out is what a plain walk in
// order gives: the same counts, the same largest change (the first of equal
// ones), the same faces and lines, and the first index that names no vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tests/convert/convert_fixture.h"
#include "tests/convert/model_arrays.h"
#include "tools/plom/convert/Progress.h"
#include "tools/plom/convert/export/ExportMeshes.h"
#include "tools/plom/convert/export/FloatChanges.h"
#include "tools/plom/convert/export/SceneExport.h"
#include "tools/plom/convert/plom/ShortestReal.h"
#include "tools/plom/output/PendingFiles.h"

namespace {

using convert::TExportMesh;
using convert::TFloatChanges;
using convert_test::TModel;

// The count as one walk makes it: each vertex the meshes use, once, in
// their order; a coordinate survives as its float or as that float's
// shortest digits read back.
TFloatChanges PlainWalk(const TTriStrips& model, const std::vector<TExportMesh>& meshes) {
    TFloatChanges c;
    std::vector<bool> seen(static_cast<size_t>(model.VertexCount));
    for (const TExportMesh& m : meshes)
        for (uint32_t v : m.Vertices) {
            if (seen[v]) continue;
            seen[v] = true;
            const TVertex& p = model.Vertices[static_cast<int32_t>(v)];
            const double xyz[3] = {p.X, p.Y, p.Z};
            for (int k = 0; k < 3; ++k) {
                ++c.Coordinates;
                const float f = static_cast<float>(xyz[k]);
                if (static_cast<double>(f) == xyz[k] || (std::isfinite(f) && convert::SingleTextReadsAs(f, xyz[k])))
                    continue;
                ++c.Changed;
                const double change = std::fabs(static_cast<double>(f) - xyz[k]);
                if (c.Changed == 1 || change > c.Largest) {
                    c.Largest = change;
                    c.Vertex = v;
                    c.Axis = k;
                    c.From = xyz[k];
                    c.To = f;
                }
            }
        }
    return c;
}

void ExpectSame(const TFloatChanges& got, const TFloatChanges& want) {
    EXPECT_EQ(got.Coordinates, want.Coordinates);
    EXPECT_EQ(got.Changed, want.Changed);
    EXPECT_EQ(got.Vertex, want.Vertex);
    EXPECT_EQ(got.Axis, want.Axis);
    EXPECT_EQ(std::memcmp(&got.Largest, &want.Largest, sizeof got.Largest), 0) << got.Largest << " " << want.Largest;
    EXPECT_EQ(std::memcmp(&got.From, &want.From, sizeof got.From), 0) << got.From << " " << want.From;
    EXPECT_EQ(std::memcmp(&got.To, &want.To, sizeof got.To), 0) << got.To << " " << want.To;
}

// Coordinates of every kind the count tells apart: floats, decimals whose
// float gives their digits back, site coordinates that lose theirs, the
// edges of a float's range (its largest, what rounds to it and past it,
// its subnormals, Doubles below them), infinities and zeros.
double Coordinate(std::mt19937_64& random) {
    static const double edges[] = {
        0.0, -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        FLT_MAX, -FLT_MAX, 3.4028235e38, 3.4028235677973366e38, 3.40282357e38, 1e39, -1e300, DBL_MAX,
        FLT_MIN, 1e-45, 1.4e-45, -7e-46, 1e-40, 5e-324, -2.2250738585072014e-308, 1e-310, 1e-39, 0.1, 1.23, -7.77};
    switch (random() % 6) {
        case 0: return static_cast<double>(static_cast<float>(double(random() % 1000000) / 7.0));
        case 1: return double(int64_t(random() % 200000) - 100000) / 100.0;
        case 2: return double(random() % 100000000) / 1000.0 + 4000000.0;
        case 3: return edges[random() % (sizeof edges / sizeof edges[0])];
        case 4: return std::ldexp(double(random() % 1000 + 1) / 1001.0, int(random() % 300) - 150);
        default: {
            // Random bits, of finite Doubles: any size at all.
            double x;
            do {
                const uint64_t bits = random();
                std::memcpy(&x, &bits, sizeof x);
            } while (!std::isfinite(x));
            return x;
        }
    }
}

TEST(ExportOnThreads, WhichCoordinatesSurviveIsCountedAsOnePlainWalk) {
    std::mt19937_64 random(28);
    // Several blocks of vertices and a part of one.
    const size_t count = 5 * 8192 + 300;
    std::vector<TVertex> vertices(count);
    for (TVertex& v : vertices) v = {Coordinate(random), Coordinate(random), Coordinate(random)};
    const TModel model(vertices, {});

    auto identity = [](uint32_t first, uint32_t end) {
        TExportMesh m;
        for (uint32_t v = first; v < end; ++v) m.Vertices.push_back(v);
        return m;
    };
    // Meshes as the export groups them: every vertex in order; strips of
    // one colour using vertices out of order, some in two meshes; a mesh
    // that begins past the first block; a mesh of one vertex.
    TExportMesh scattered, shared;
    for (uint32_t v = 0; v < count; v += 7) scattered.Vertices.push_back(uint32_t(count - 1 - v));
    for (uint32_t v = 0; v < count; v += 3) shared.Vertices.push_back(v);
    const std::vector<std::vector<TExportMesh>> layouts = {
        {identity(0, uint32_t(count))},
        {scattered, shared},
        {shared, identity(0, uint32_t(count))},
        {identity(8192, uint32_t(count)), scattered},
        {identity(1 * 8192 + 5, 1 * 8192 + 6)},
        {},
    };
    for (size_t l = 0; l < layouts.size(); ++l) {
        const TFloatChanges want = PlainWalk(*model.Model, layouts[l]);
        for (unsigned threads : {0u, 1u, 2u, 5u}) {
            SCOPED_TRACE("layout " + std::to_string(l) + ", " + std::to_string(threads) + " threads");
            convert::TFloatSurvival survival(*model.Model, threads);
            ExpectSame(survival.Changes(layouts[l]), want);
        }
        convert::TFloatSurvival survival(*model.Model);
        ExpectSame(survival.Changes(layouts[l]), want);
    }
    // Both outcomes are there, and overflows (equal, infinite changes) in
    // many blocks: the first of them is told, whichever thread found it.
    const TFloatChanges all = PlainWalk(*model.Model, layouts[0]);
    EXPECT_GT(all.Changed, 0u);
    EXPECT_LT(all.Changed, all.Coordinates);
    EXPECT_TRUE(std::isinf(all.Largest));

    // Stopped before its count is asked for: the threads end, nothing leaks.
    { convert::TFloatSurvival unused(*model.Model, 3); }
}

// The faces of the triangle list as one walk makes them.
struct TFaces {
    std::vector<uint32_t> Faces;
    uint64_t Degenerate = 0;
    std::string Error;
};

TFaces PlainFaces(const TTriStrips& model, const convert::TExportChoice& choice) {
    TFaces r;
    for (int32_t t = 0; t < model.TriangleCount; ++t) {
        uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            const int64_t i = int64_t(model.Triangles[t].V[k]) - choice.IndexBase;
            if (i < 0 || i >= model.VertexCount) {
                r.Error = "triangle " + std::to_string(t + 1) + ": index " + std::to_string(model.Triangles[t].V[k]) +
                          " names no vertex (" + std::to_string(model.VertexCount) + " vertices, counted from " +
                          std::to_string(choice.IndexBase) + ")";
                return r;
            }
            corner[k] = uint32_t(i);
        }
        auto same = [&](uint32_t a, uint32_t b) {
            const TVertex &p = model.Vertices[int32_t(a)], &q = model.Vertices[int32_t(b)];
            return p.X == q.X && p.Y == q.Y && p.Z == q.Z;
        };
        if (!choice.KeepDegenerate && (same(corner[0], corner[1]) || same(corner[1], corner[2]) ||
                                       same(corner[0], corner[2]))) {
            ++r.Degenerate;
            continue;
        }
        r.Faces.insert(r.Faces.end(), corner, corner + 3);
    }
    return r;
}

TEST(ExportOnThreads, TheTriangleListsFacesComeInOrderWithTheFirstBadIndex) {
    std::mt19937_64 random(82);
    // Vertices on a coarse lattice, so that many triangles have two corners
    // at one place (some by the same vertex, some by equal coordinates).
    const int32_t vertexCount = 3000;
    std::vector<TVertex> vertices(static_cast<size_t>(vertexCount));
    for (TVertex& v : vertices) v = {double(random() % 4), double(random() % 4), double(random() % 3)};
    const int32_t run = 32768;
    struct TCase {
        const char* Name;
        int32_t Triangles;
        int Base;
        bool KeepDegenerate;
        std::vector<int32_t> Bad;  // triangles given an index past the vertices
    };
    const TCase cases[] = {
        {"one run", 1000, 0, false, {}},
        {"runs and a part, degenerate left out", 5 * run + 123, 0, false, {}},
        {"runs, degenerate kept", 3 * run, 0, true, {}},
        {"counted from 1", 2 * run + 1, 1, false, {}},
        {"bad indices in two later runs", 6 * run + 9, 0, false, {5 * run + 1, 4 * run - 1}},
        {"a bad index at a run's start", 4 * run, 0, false, {2 * run}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TTriangle> triangles(static_cast<size_t>(c.Triangles));
        for (TTriangle& t : triangles)
            for (int32_t& i : t.V) i = int32_t(random() % uint64_t(vertexCount)) + c.Base;
        // A degenerate triangle on each side of every run's edge.
        for (int32_t t = run - 1; t + 1 < c.Triangles; t += run) {
            triangles[size_t(t)].V[1] = triangles[size_t(t)].V[0];
            triangles[size_t(t) + 1].V[2] = triangles[size_t(t) + 1].V[0];
        }
        for (int32_t t : c.Bad) triangles[size_t(t)].V[2] = vertexCount + c.Base;
        const TModel model(vertices, triangles);
        convert::TExportChoice choice;
        choice.IndexBase = c.Base;
        choice.KeepDegenerate = c.KeepDegenerate;
        choice.Take = convert::TTake::Triangles;
        const TFaces want = PlainFaces(*model.Model, choice);

        std::vector<TExportMesh> meshes;
        uint64_t degenerate = 0;
        std::string error;
        convert::TProgress progress(false);
        const bool grouped =
            convert::GroupExportMeshes(*model.Model, {}, choice, meshes, degenerate, error, progress);
        EXPECT_EQ(grouped, want.Error.empty());
        EXPECT_EQ(error, want.Error);
        if (!grouped) continue;
        ASSERT_EQ(meshes.size(), 1u);
        EXPECT_EQ(degenerate, want.Degenerate);
        EXPECT_TRUE(std::equal(meshes[0].Faces.begin(), meshes[0].Faces.end(), want.Faces.begin(), want.Faces.end()));
        EXPECT_EQ(meshes[0].Vertices.size(), size_t(vertexCount));
        EXPECT_EQ(want.Degenerate > 0, !c.KeepDegenerate);
    }
}

// An OBJ's face lines are the export meshes' faces in order, each mesh's
// after its usemtl line, numbered from 1 (with "//" and the normal's number
// where the model has normals), and a v (and vn) line per model vertex:
// with thousands of meshes, several to a block of lines and one across many.
TEST(ExportOnThreads, AnObjsLinesAreTheMeshesInOrder) {
    std::mt19937_64 random(17);
    const int32_t vertexCount = 40000;
    std::vector<TVertex> vertices(static_cast<size_t>(vertexCount));
    for (size_t v = 0; v < vertices.size(); ++v) vertices[v] = {double(v), double(random() % 1000) / 8.0, 0.25};
    std::vector<TTriangle> triangles(50000);
    for (TTriangle& t : triangles)
        for (int32_t& i : t.V) i = int32_t(random() % uint64_t(vertexCount));
    static const float palette[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.25f, 0.5f, 0.75f}};
    for (bool normals : {false, true}) {
        SCOPED_TRACE(normals ? "normals" : "no normals");
        TModel model(vertices, triangles);
        if (normals) model.SetNormals();
        // Strips of a few colours, one strip of a colour of its own now and
        // then (a mesh of one or two faces), and drawn ones.
        std::vector<std::vector<int32_t>> strips;
        std::vector<const float*> colours;
        std::vector<std::array<float, 3>> own(3000);
        std::vector<bool> drawn;
        for (int s = 0; s < 30000; ++s) {
            std::vector<int32_t> indices(3 + random() % 4);
            for (int32_t& i : indices) i = int32_t(random() % uint64_t(vertexCount));
            strips.push_back(indices);
            const uint64_t kind = random() % 10;
            if (kind < 2 && s / 10 < int(own.size())) {
                own[size_t(s / 10)] = {float(s) / 30000.0f, 0.5f, 0.5f};
                colours.push_back(own[size_t(s / 10)].data());
            } else {
                colours.push_back(kind < 4 ? nullptr : palette[kind % 4]);
            }
            drawn.push_back(colours.back() == nullptr);
        }
        model.SetStrips(strips, colours);
        convert::TExportChoice choice;
        choice.Take = convert::TTake::Both;

        std::vector<TExportMesh> meshes;
        uint64_t degenerate = 0;
        std::string error, errorFile;
        convert::TProgress progress(false);
        ASSERT_TRUE(convert::GroupExportMeshes(*model.Model, drawn, choice, meshes, degenerate, error, progress));
        ASSERT_GT(meshes.size(), 1000u);
        std::string want;
        for (size_t i = 0; i < meshes.size(); ++i) {
            want += "usemtl " + convert::MaterialName(meshes[i], static_cast<unsigned int>(i)) + "\n";
            for (size_t f = 0; f < meshes[i].Faces.size(); f += 3) {
                want += "f";
                for (size_t k = 0; k < 3; ++k) {
                    const std::string n = std::to_string(meshes[i].Vertices[meshes[i].Faces[f + k]] + 1);
                    want += " " + n + (normals ? "//" + n : "");
                }
                want += "\n";
            }
        }

        const std::string out = convert_test::PathOf(normals ? "threads-normals.obj" : "threads.obj");
        plomoutput::TPendingFiles pending;
        convert::TExportCounts counts;
        ASSERT_TRUE(convert::ExportModel(*model.Model, drawn, choice, out, *convert::FindExportFormat("obj"), pending,
                                         counts, error, errorFile, progress))
            << error;
        ASSERT_TRUE(pending.Commit(errorFile, error)) << error;
        std::istringstream lines(convert_test::ReadFile(out));
        std::string got;
        int64_t v = 0, vn = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.compare(0, 2, "v ") == 0) ++v;
            else if (line.compare(0, 3, "vn ") == 0) ++vn;
            else if (line.compare(0, 2, "f ") == 0 || line.compare(0, 7, "usemtl ") == 0) got += line + "\n";
        }
        EXPECT_EQ(v, vertexCount);
        EXPECT_EQ(vn, normals ? vertexCount : 0);
        EXPECT_TRUE(got == want) << got.size() << " bytes of lines, " << want.size() << " wanted";
    }
}

}  // namespace
