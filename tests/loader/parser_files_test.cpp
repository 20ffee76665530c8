// Whole PLOM files through LoadTriStripFile: the result code, what the user
// is shown, and the fields of the model that each file decides.
#include <cmath>
#include <functional>

#include "tests/support/CaseName.h"
#include "tests/support/parser_cases.h"

namespace {

using namespace plomtest;

class ParserFileCase : public testing::TestWithParam<std::tuple<size_t, int32_t>> {};

TEST_P(ParserFileCase, LoadsAsExpected) {
    const FileCase& c = Cases()[std::get<0>(GetParam())];
    Load load(c.Bytes, std::get<1>(GetParam()));
    EXPECT_EQ(load.Code, c.Code);
    ExpectShownFor(load);
    if (c.Expect) c.Expect(load.M());
}

INSTANTIATE_TEST_SUITE_P(Files, ParserFileCase,
                         testing::Combine(testing::Range<size_t>(0, Cases().size()),
                                          testing::Values(1, 128, TLineReader::DefaultBlockSize)),
                         [](const testing::TestParamInfo<std::tuple<size_t, int32_t>>& info) {
                             return CaseName(Cases()[std::get<0>(info.param)].Name) + "_Block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The example of the format, every field of the model.
TEST(ParserFiles, ExampleFileInFull) {
    const std::string example = ExampleFile();
    const uint32_t seed = RandSeed;
    Load load(example);
    ASSERT_EQ(load.Code, CodeOk);
    ExpectShownFor(load);
    const TTriStrips& m = load.M();
    ExpectText(m.Format, "plom");
    ExpectText(m.Name, "square");
    ExpectText(m.Description, "two triangles and two strips");
    EXPECT_EQ(m.VertexCount, 4);
    EXPECT_EQ(m.TriangleCount, 2);
    EXPECT_EQ(m.StripCount, 2);
    ExpectBox(m, 0, 1, 0, 1, 0, 0);
    ExpectCenter(m, 0.5f, 0.5f, 0);
    EXPECT_EQ(m.HasNormals, 1);
    ASSERT_EQ(m.Vertices.Length(), 4);
    ExpectVertex(m.Vertices, 0, 0, 0, 0);
    ExpectVertex(m.Vertices, 1, 1, 0, 0);
    ExpectVertex(m.Vertices, 2, 1, 1, 0);
    ExpectVertex(m.Vertices, 3, 0, 1, 0);
    ASSERT_EQ(m.Normals.Length(), 4);
    for (int32_t i = 0; i < 4; ++i) ExpectVertex(m.Normals, i, 0, 0, 1);
    ASSERT_EQ(m.Triangles.Length(), 2);
    const int32_t triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(m.Triangles[i].V[k], triangles[i][k]);
    ASSERT_EQ(m.Strips.Length(), 2);
    ExpectStrip(m.Strips[0], {1, 2, 0, 3});
    ExpectStrip(m.Strips[1], {0, 1, 2});
    EXPECT_EQ(m.Strips[0].Color[0], 1.0f);
    EXPECT_EQ(m.Strips[0].Color[1], 0.5f);
    EXPECT_EQ(m.Strips[0].Color[2], 0.0f);
    for (const TStrip& s : {m.Strips[0], m.Strips[1]}) EXPECT_EQ(s.Reserved, 0);
    EXPECT_EQ(RandSeed, seed * 134775813u * 134775813u * 134775813u +
                            134775813u * 134775813u + 134775813u + 1u)
        << "exactly one strip drew its three components";
}

// The colour drawn for the first strip without a colour line after the
// module is loaded, and the order of its components.
TEST(ParserFiles, DrawnColourFromAFreshSeed) {
    const uint32_t saved = RandSeed;
    RandSeed = 0;
    Load load(Header("1", "strips    = 1\r\n") + "[strips]\r\nlen=1\r\n0\r\n");
    RandSeed = saved;
    ASSERT_EQ(load.Code, CodeOk);
    const float* color = load.M().Strips[0].Color;
    EXPECT_EQ(color[0], 0.5f);
    EXPECT_EQ(color[1], static_cast<float>(0.031379939522594213L / 3 + 0.5L));
    EXPECT_EQ(color[2], static_cast<float>(0.8610484672244638L / 3 + 0.5L));
    EXPECT_NEAR(color[1], 0.5104600, 1e-7);
    EXPECT_NEAR(color[2], 0.7870162, 1e-7);
}

// A file that cannot be opened: CodeIoOrFormatError, and only the start values are written.
TEST(ParserFiles, MissingAndEmptyFileNames) {
    for (const std::string& name : {std::string("no-such-folder/no-such-file.plom"), std::string()}) {
        SCOPED_TRACE("name '" + name + "'");
        Load load;
        load.Model->CenterX = 7;
        load.Model->VertexCount = 9;
        load.Run(name);
        EXPECT_EQ(load.Code, CodeIoOrFormatError);
        ExpectShownFor(load);
        EXPECT_EQ(load.M().VertexCount, 0);
        EXPECT_EQ(load.M().CenterX, 7) << "the loader's start touches only its own fields";
        ExpectBoxAtStart(load.M());
        EXPECT_TRUE(load.M().Format.Data == nullptr);
    }
}

// After a file without a vertex section the centre is that of a new record.
TEST(ParserFiles, CentreOfAFileWithoutVertexSection) {
    Load load(Header("2"));
    ASSERT_EQ(load.Code, CodeOk);
    ExpectCenter(load.M(), 0, 0, 0);
}

}  // namespace
