// The tools' load against the module's. Both run the one loader source; the
// tools' instantiation has the element hook in its loops, reads through the
// source that keeps the file's bytes, and fills a report. For every file of
// the loader's tests, the fuzz corpus and the examples, at block sizes 1, 128
// and 65536: the same result code, the same colour draws, the same model
// bytes, a failure described exactly when the load fails, and the kept bytes
// equal to the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loader/PLOM_parser.h"
#include "tests/support/parser_cases.h"
#include "tools/plom/check/CheckedLoad.h"

namespace {

// Every byte the model holds, its arrays' contents included.
std::string ModelBytes(const TTriStrips& m) {
    std::string bytes(reinterpret_cast<const char*>(&m.VertexCount), offsetof(TTriStrips, Vertices) -
                                                                         offsetof(TTriStrips, VertexCount));
    auto add = [&bytes](const void* p, size_t n) {
        bytes += std::to_string(n) + ":";
        if (p) bytes.append(static_cast<const char*>(p), n);
    };
    add(m.Format.Data, m.Format.Length());
    add(m.Name.Data, m.Name.Length());
    add(m.Description.Data, m.Description.Length());
    add(m.Vertices.Data, sizeof(TVertex) * m.Vertices.Length());
    add(m.Normals.Data, sizeof(TVertex) * m.Normals.Length());
    add(m.Triangles.Data, sizeof(TTriangle) * m.Triangles.Length());
    for (int32_t i = 0; i < m.Strips.Length(); ++i) {
        const TStrip& s = m.Strips[i];
        add(&s, offsetof(TStrip, Indices));
        add(s.Indices.Data, sizeof(int32_t) * s.Indices.Length());
    }
    return bytes;
}

void ExpectSameVerdict(const std::string& name, const std::string& path) {
    for (int32_t block : {1, 128, TLineReader::DefaultBlockSize}) {
        SCOPED_TRACE(name + ", block " + std::to_string(block));
        const uint32_t seed = RandSeed;
        plomtest::Load module;
        module.Run(path, block);
        const uint32_t moduleSeed = RandSeed;

        RandSeed = seed;
        TTriStrips* model = CreateTriStrips();
        plomtool::TCheckedLoad load;
        plomtool::ReadChecked(path, *model, load, block);
        EXPECT_EQ(load.Result, module.Code);
        EXPECT_EQ(RandSeed, moduleSeed) << "the same colours drawn";
        EXPECT_TRUE(ModelBytes(*model) == ModelBytes(module.M())) << "the same model bytes";
        EXPECT_EQ(load.Result != 0, load.Log.Failure.Kind != TLoadFailureKind::None) << "a failure is described";
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        EXPECT_TRUE(load.Bytes() == bytes.str()) << "the bytes kept to quote from";
        ReleaseTriStrips(model);
    }
}

TEST(Differential, EveryLoaderTestFile) {
    for (const plomtest::FileCase& c : plomtest::Cases()) {
        plomtest::FixtureFile file(c.Bytes);
        ExpectSameVerdict(c.Name, file.Path());
    }
    plomtest::FixtureFile example(plomtest::ExampleFile());
    ExpectSameVerdict("the example", example.Path());
}

TEST(Differential, EveryFuzzCorpusInputAndExample) {
    int files = 0;
    for (const char* folder : {"/fuzz/corpus", "/examples"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(PLOM_SOURCE_DIR) + folder)) {
            if (!entry.is_regular_file()) continue;
            // A copy: the loader's own tests open the bundled example for
            // writing meanwhile, which a reader of the same file would deny.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            plomtest::FixtureFile copy(bytes.str());
            ExpectSameVerdict(entry.path().filename().string(), copy.Path());
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
