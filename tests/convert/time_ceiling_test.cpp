// The importer's default time ceiling grows with the files the input names
// by what is read from them: each file once, however often it is opened,
// by the bytes read rather than its size, and never beyond the most.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/convert/convert_fixture.h"
#include "tools/plom/convert/import/ImportChild.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace {

using namespace convert_test;

// A glTF of as many triangles as buffers, each buffer naming uri and
// byteLength bytes long, each triangle's positions from a buffer of its own.
std::string GltfWithBuffers(const std::string& uri, int buffers, uint64_t byteLength) {
    std::string primitives, list, views, accessors;
    for (int i = 0; i < buffers; ++i) {
        const std::string n = std::to_string(i), comma = i ? "," : "";
        primitives += comma + R"({"attributes":{"POSITION":)" + n + "}}";
        list += comma + R"({"byteLength":)" + std::to_string(byteLength) + R"(,"uri":")" + uri + R"("})";
        views += comma + R"({"buffer":)" + n + R"(,"byteOffset":0,"byteLength":36})";
        accessors += comma + R"({"bufferView":)" + n +
                     R"(,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[0,0,0]})";
    }
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
           R"("meshes":[{"primitives":[)" + primitives + R"(]}],"buffers":[)" + list + R"(],"bufferViews":[)" +
           views + R"(],"accessors":[)" + accessors + "]}";
}

// The default ceiling once the import of in has read what it reads.
uint64_t CeilingAfterImport(const std::string& in) {
    convert::TImportCeilings ceilings;
    ceilings.GrowWithFiles = true;
    ceilings.MaxSeconds = convert::DefaultMaxSeconds(ReadFile(in).size());
    convert::TTimeCeiling ceiling(ceilings);
    convert::TImportOptions options;
    options.FileRead = [&](const plomoutput::TFileId& file, uint64_t bytesRead) { ceiling.Read(file, bytesRead); };
    convert::TImported imported;
    std::string error;
    convert::TProgress progress;
    EXPECT_TRUE(convert::ImportScene(in, options, imported, error, progress)) << error;
    EXPECT_EQ(imported.NamedFiles.size(), 1u);
    return ceiling.Seconds();
}

TEST(ConvertTimeCeiling, EachFileNamedCountsOnceByTheBytesReadFromIt) {
    const std::string in = PathOf("buffers.gltf");
    // Twenty buffers of one 1 MiB file: 1 s, not 20.
    std::string mebibyte(1 << 20, '\0');
    WriteFile(PathOf("one.bin"), mebibyte);
    WriteFile(in, GltfWithBuffers("one.bin", 20, 1 << 20));
    EXPECT_EQ(CeilingAfterImport(in), convert::DefaultMaxSeconds(ReadFile(in).size()) + 1);
    // A 100 GiB file of which 36 bytes are read: 1 s, not 102,400.
    const std::string sparse = PathOf("sparse.bin");
    WriteFile(sparse, "");
    ASSERT_EQ(truncate(sparse.c_str(), 100LL << 30), 0);
    WriteFile(in, GltfWithBuffers("sparse.bin", 1, 36));
    EXPECT_EQ(CeilingAfterImport(in), convert::DefaultMaxSeconds(ReadFile(in).size()) + 1);
    unlink(sparse.c_str());
}

TEST(ConvertTimeCeiling, TheDefaultStopsAtTheMostAndAGivenCeilingStays) {
    convert::TImportCeilings grows;
    grows.GrowWithFiles = true;
    grows.MaxSeconds = convert::DefaultMaxSeconds(5 << 20);
    EXPECT_EQ(grows.MaxSeconds, 15u);
    convert::TTimeCeiling ceiling(grows);
    EXPECT_EQ(ceiling.Read({1, 1}, 3 << 20), 18u);
    EXPECT_EQ(ceiling.Read({1, 1}, 1 << 20), 18u);  // read again, not further
    EXPECT_EQ(ceiling.Read({1, 2}, (1 << 20) + 1), 20u);
    EXPECT_FALSE(ceiling.AtMost());
    EXPECT_EQ(ceiling.Read({1, 3}, 100ULL << 30), convert::MostDefaultSeconds);
    EXPECT_TRUE(ceiling.AtMost());
    EXPECT_EQ(convert::DefaultMaxSeconds(100ULL << 30), convert::MostDefaultSeconds);

    convert::TImportCeilings given;
    given.MaxSeconds = 5;
    convert::TTimeCeiling fixed(given);
    EXPECT_EQ(fixed.Read({1, 1}, 100ULL << 30), 5u);
    EXPECT_FALSE(fixed.AtMost());
}

}  // namespace
