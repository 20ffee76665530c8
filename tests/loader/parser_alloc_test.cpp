// Every allocation of a load made to fail in turn, once and from then on:
// each failure yields the code of the stage in progress, is shown, and leaks
// nothing once the caller releases the model. Every release of a load
// refused in turn changes nothing the user sees.
#include "platform/SharedMemProbe.h"
#include "tests/support/parser_load.h"
#include "tests/support/FaultSweep.h"

namespace {

using namespace plomtest;

// Turns failing off however the test ends.
struct FailureOff {
    ~FailureOff() {
        SharedMemProbe::FailNthAllocation(0);
        SharedMemProbe::FailNthRelease(0);
    }
};

TEST(ParserAllocation, EveryFailureOfTheExampleLoad) {
    FixtureFile file(ExampleFile());
    FailureOff off;
    std::vector<int32_t> codes;
    SweepFaults(
        [](int32_t n, FaultMode mode) { SharedMemProbe::FailNthAllocation(n, mode == FaultMode::Persistent); },
        [&](int32_t n, FaultMode mode) {
            if (n == 1) codes.clear();
            ASSERT_EQ(SharedMemProbe::LiveBlocks(), 0);
            int32_t code;
            {
                SharedMemProbe::FailNthAllocation(0);
                Load load;  // the record's own block comes before the failure is armed
                SharedMemProbe::FailNthAllocation(n, mode == FaultMode::Persistent);
                load.Run(file.Path());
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
            if (code == CodeOk) {
                // The header, the normals and the strip indices each allocate.
                for (int32_t stage : {CodeBadInfo, CodeBadNormals, CodeBadStrips})
                    EXPECT_NE(std::find(codes.begin(), codes.end(), stage), codes.end()) << "stage " << stage;
                return;
            }
            EXPECT_TRUE(code >= CodeBadInfo && code <= CodeBadStrips) << "code " << code;
            EXPECT_TRUE(codes.empty() || codes.back() <= code) << "stages go forward with the file";
            codes.push_back(code);
        },
        [] { return SharedMemProbe::InjectedFaults(); });
}

// A refused release inside a load (a line's text as it grows, the reader's
// block) is the allocator's: the load goes on as before, and only the
// refused blocks stay behind.
TEST(ParserAllocation, EveryRefusedReleaseOfTheExampleLoad) {
    FailureOff off;
    const struct {
        const char* what;
        std::string bytes;
        int32_t blockSize;
    } cases[] = {
        {"the example", ExampleFile(), TLineReader::DefaultBlockSize},
        // Read a byte at a time, the long name grows its text block by block.
        {"a long name", ExampleWith("square", std::string(200, 'n')), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureFile file(c.bytes);
        SweepFaults([](int32_t n, FaultMode) { SharedMemProbe::FailNthRelease(n); },
                    [&](int32_t, FaultMode) {
                        ASSERT_EQ(SharedMemProbe::LiveBlocks(), 0);
                        {
                            Load load;
                            load.Run(file.Path(), c.blockSize);
                            SharedMemProbe::FailNthRelease(0);  // the release of the model is not swept
                            EXPECT_EQ(load.Code, CodeOk);
                            ExpectShownFor(load);
                        }
                        EXPECT_EQ(SharedMemProbe::LiveBlocks(), SharedMemProbe::InjectedFaults());
                        SharedMemProbe::ReleaseRefusedBlocks();
                    },
                    [] { return SharedMemProbe::InjectedFaults(); }, {FaultMode::Transient});
    }
}

}  // namespace
