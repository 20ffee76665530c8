// Every allocation of a load made to fail in turn: each failure yields the
// code of the stage in progress, is shown, and leaks nothing once the caller
// releases the model.
#include "platform/SharedMemProbe.h"
#include "tests/loader/parser_load.h"

namespace {

using namespace plomtest;

// Turns failing off however the test ends.
struct FailureOff {
    ~FailureOff() { SharedMemProbe::FailNthAllocation(0); }
};

TEST(ParserAllocation, EveryFailureOfTheExampleLoad) {
    FixtureFile file(ExampleFile());
    FailureOff off;
    std::vector<int32_t> codes;
    for (int32_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ASSERT_LT(n, 1000) << "the load never completed";
        ASSERT_EQ(SharedMemProbe::LiveBlocks(), 0);
        int32_t code;
        {
            Load load;  // the record's own block comes before the failure is armed
            SharedMemProbe::FailNthAllocation(n);
            load.Run(file.Path());
            SharedMemProbe::FailNthAllocation(0);
            code = load.Code;
            ExpectShownFor(load);
            const TTriStrips& m = load.M();
            // The stage in progress, told by how far the model got.
            if (code == CodeBadNormals) {
                ExpectBox(m, 0, 1, 0, 1, 0, 0);
                EXPECT_EQ(m.HasNormals, 0);
            } else if (code == CodeBadStrips) {
                EXPECT_EQ(m.HasNormals, 1);
                ASSERT_EQ(m.Triangles.Length(), 2);
                EXPECT_EQ(m.Triangles[1].V[2], 3);
            } else if (code == CodeBadInfo) {
                ExpectBoxAtStart(m);
            }
        }
        EXPECT_EQ(SharedMemProbe::LiveBlocks(), 0) << "code " << code;
        if (code == CodeOk) break;
        EXPECT_TRUE(code >= CodeBadInfo && code <= CodeBadStrips) << "code " << code;
        EXPECT_TRUE(codes.empty() || codes.back() <= code) << "stages go forward with the file";
        codes.push_back(code);
    }
    // The header, the normals and the strip indices each allocate.
    for (int32_t stage : {CodeBadInfo, CodeBadNormals, CodeBadStrips})
        EXPECT_NE(std::find(codes.begin(), codes.end(), stage), codes.end()) << "stage " << stage;
}

}  // namespace
