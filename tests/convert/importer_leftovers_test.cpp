// Into PLOM, what the importer leaves or drops is said: an empty mesh is left
// out and counted, the rest converted; a face the importer drops is said in
// its own words; a file of degenerate triangles only becomes no PLOM file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/convert_fixture.h"
#include "tests/support/Base64.h"

namespace {

using namespace convert_test;

TEST(ConvertImporterLeftovers, AnEmptyMeshIsLeftOutAndCountedTheRestConverted) {
    const std::string triangle =
        "solid triangle\n facet normal 0 0 1\n  outer loop\n   vertex 1 1 0\n   vertex -1 1 0\n   vertex 0 -1 0\n"
        "  endloop\n endfacet\nendsolid triangle\n";
    const std::string empty = "solid empty\nendsolid empty\n";
    for (const std::string& stl : {triangle + empty, empty + triangle}) {
        const std::string in = PathOf("empty-solid.stl"), out = PathOf("empty-solid.plom");
        std::remove(out.c_str());
        WriteFile(in, stl);
        const TRun run = RunPlom("convert '" + in + "' '" + out + "'");
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Err.find(in + ": warning: 1 of 2 meshes is empty and left out [empty-mesh]\n"), std::string::npos) << run.Err;
        TLoaded m(out);
        ASSERT_EQ(m.Result, CodeOk) << run.Err;
        EXPECT_EQ(m->TriangleCount, 1);
        EXPECT_EQ(RunPlom("convert '" + in + "' '" + PathOf("never.plom") + "' --strict").Status, 2);
    }
    // Nothing but empty meshes: nothing to write.
    const std::string in = PathOf("all-empty.stl"), out = PathOf("all-empty.plom");
    WriteFile(in, empty + empty);
    const TRun run = RunPlom("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(run.Status, 2);
    EXPECT_FALSE(Exists(out));
}

// Bogus faces the OFF importer reads as triangles of one vertex: left out
// like every degenerate triangle, which leaves nothing to write.
TEST(ConvertImporterLeftovers, DegenerateTrianglesOfTheImportersOwnAreLeftOut) {
    const std::string in = PathOf("invalid.off"), out = PathOf("invalid.plom");
    WriteFile(in, "OFF\n3 4\n0.1 0.2 0.3\n0.2 0.3 0.4\n0.3 0.4 0.5\n0\n2\r20\n4\n");
    const TRun run = RunPlom("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find(in + ": error: no triangle is left: "), std::string::npos) << run.Err;
    EXPECT_FALSE(Exists(out));
}

using plomtest::Base64;

// A glTF of four vertices and two triangles, the second naming vertex 7: the
// importer drops that face, and says so in its log.
TEST(ConvertImporterLeftovers, AFaceTheImporterDropsIsSaidInItsWords) {
    std::string buffer;
    for (float x : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f}) Append(buffer, x);
    for (uint16_t i : {0, 1, 2, 1, 3, 7}) Append(buffer, i);
    const std::string gltf =
        "{\"asset\": {\"version\": \"2.0\"}, \"scene\": 0, \"scenes\": [{\"nodes\": [0]}], \"nodes\": [{\"mesh\": 0}],"
        "\"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": 0}, \"indices\": 1, \"mode\": 4}]}],"
        "\"accessors\": [{\"bufferView\": 0, \"componentType\": 5126, \"count\": 4, \"type\": \"VEC3\","
        "\"min\": [0, 0, 0], \"max\": [1, 1, 0]},"
        "{\"bufferView\": 1, \"componentType\": 5123, \"count\": 6, \"type\": \"SCALAR\"}],"
        "\"bufferViews\": [{\"buffer\": 0, \"byteOffset\": 0, \"byteLength\": 48},"
        "{\"buffer\": 0, \"byteOffset\": 48, \"byteLength\": 12}],"
        "\"buffers\": [{\"byteLength\": 60, \"uri\": \"data:application/octet-stream;base64," +
        Base64(buffer) + "\"}]}";
    const std::string in = PathOf("index-out-of-range.gltf"), out = PathOf("index-out-of-range.plom");
    WriteFile(in, gltf);
    // Our glTF reader drops it as the library does, and says so as well.
    for (const std::string importer : {" --importer own", " --importer assimp"}) {
        const TRun run = RunPlom("convert '" + in + "' '" + out + "'" + importer);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Err.find(in + ": warning: the importer says: "), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("out-of-range indices"), std::string::npos) << run.Err;
        TLoaded m(out);
        ASSERT_EQ(m.Result, CodeOk) << run.Err;
        EXPECT_EQ(m->TriangleCount, 1) << importer;
        const TRun strict = RunPlom("convert '" + in + "' '" + PathOf("never.plom") + "' --strict" + importer);
        EXPECT_EQ(strict.Status, 2) << importer;
        EXPECT_FALSE(Exists(PathOf("never.plom")));
    }
}

}  // namespace

namespace {

using namespace convert_test;

// A first vertex that no face uses leaves no index 0 in the PLOM convert
// writes from 0: the check's "count from 1" would be wrong there, and its
// cure would shift every face, so convert does not pass it on.
TEST(ConvertImporterLeftovers, AnUnusedFirstVertexIsNoSignOfIndicesFromOne) {
    const std::string in = PathOf("unused-first.ply"), out = PathOf("unused-first.plom");
    WriteFile(in, "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
                  "element face 1\nproperty list uchar int vertex_indices\nend_header\n9 9 9\n0 0 0\n1 0 0\n0 1 0\n"
                  "3 1 2 3\n");
    const TRun run = RunPlom("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err.find("indices-from-1"), std::string::npos) << run.Err;
    TLoaded m(out);
    ASSERT_EQ(m.Result, CodeOk);
    EXPECT_EQ(m->Triangles[0].V[0], 1);
}

}  // namespace
