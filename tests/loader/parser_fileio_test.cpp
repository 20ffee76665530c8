// The file under a load failing: each read and the close of the bundled
// example made to fail in turn, and a failing close replacing the failure in
// flight. Every load ends with 21 and its message, the file closed before the
// message is shown, and no block left once the model is released.
#include "platform/FileIoProbe.h"
#include "platform/SharedMemProbe.h"
#include "tests/support/parser_load.h"
#include "tests/support/FaultSweep.h"

namespace {

using namespace plomtest;

// Any code the system could give; the loader only tells it from success.
constexpr int32_t SystemCode = 5;

struct FileFaultsOff {
    ~FileFaultsOff() {
        FileIoProbe::FailReadsFrom(0, 0);
        FileIoProbe::FailNthClose(0, 0);
        SharedMemProbe::FailNthAllocation(0);
    }
};

// One load of path with the file failing as armed: 21 and its message once
// the file failed (the load of the example succeeds otherwise), nothing left
// open or allocated.
void ExpectFailedByTheFile(const std::string& path, int32_t blockSize) {
    {
        Load load;
        load.Run(path, blockSize);
        EXPECT_EQ(load.Code, FileIoProbe::InjectedFaults() > 0 ? CodeIoOrFormatError : CodeOk);
        ExpectShownFor(load);
    }
    EXPECT_EQ(SharedMemProbe::LiveBlocks(), 0);
}

class ExampleFileFaults : public testing::TestWithParam<int32_t> {};

// The example's bytes in a file of the test's own: the load's check that the
// file can be written while its message is up must not meet another program
// reading the bundled example at that moment.
TEST_P(ExampleFileFaults, EveryReadFailing) {
    FileFaultsOff off;
    const FixtureFile example(ExampleFile());
    SweepFaults([](int32_t n, FaultMode mode) { FileIoProbe::FailReadsFrom(n, SystemCode, mode == FaultMode::Persistent); },
                [&](int32_t, FaultMode) { ExpectFailedByTheFile(example.Path(), GetParam()); },
                [] { return FileIoProbe::InjectedFaults(); });
}

TEST_P(ExampleFileFaults, TheCloseFailing) {
    FileFaultsOff off;
    const FixtureFile example(ExampleFile());
    SweepFaults([](int32_t n, FaultMode) { FileIoProbe::FailNthClose(n, SystemCode); },
                [&](int32_t, FaultMode) { ExpectFailedByTheFile(example.Path(), GetParam()); },
                [] { return FileIoProbe::InjectedFaults(); }, {FaultMode::Transient});
}

INSTANTIATE_TEST_SUITE_P(Blocks, ExampleFileFaults, testing::Values(1, 128, TLineReader::DefaultBlockSize),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return "Block" + std::to_string(info.param);
                         });

// A failure in flight and the close failing after it: the close's failure
// is an input/output failure and replaces the other.
struct InFlight {
    const char* Name;
    std::string Bytes;
    int32_t Code;         // of the load with a sound close
    int32_t FailedRead;   // 0, or the read that fails as well
    int32_t FailedAllocation;  // 0, or the allocation of the load that fails
    friend void PrintTo(const InFlight& c, std::ostream* os) { *os << c.Name; }
};

const InFlight InFlightCases[] = {
    {"NoneTheLoadSucceeds", ExampleFile(), 0, 0, 0},
    {"BadHeader", ExampleWith("[info]", "[inf0]"), CodeBadInfo, 0, 0},
    {"BadDimension", ExampleWith("dim=2", "dim=7"), CodeBadVertices, 0, 0},
    {"NegativeStripLength", ExampleWith("len=3", "len=-3"), CodeBadStrips, 0, 0},
    {"InvalidNumber", ExampleWith("0 2 3", "0 2 x"), CodeIoOrFormatError, 0, 0},
    {"FailedRead", ExampleFile(), CodeIoOrFormatError, 1, 0},
    {"OutOfMemory", ExampleFile(), CodeBadInfo, 0, 2},
};

class CloseFailure : public testing::TestWithParam<InFlight> {};

TEST_P(CloseFailure, ReplacesTheFailureInFlight) {
    const InFlight& c = GetParam();
    FixtureFile file(c.Bytes);
    FileFaultsOff off;
    for (const bool closeFails : {false, true}) {
        SCOPED_TRACE(closeFails ? "close failing" : "close sound");
        if (closeFails) FileIoProbe::FailNthClose(1, SystemCode);
        FileIoProbe::FailReadsFrom(c.FailedRead, SystemCode);
        {
            Load load;
            SharedMemProbe::FailNthAllocation(c.FailedAllocation);
            load.Run(file.Path());
            SharedMemProbe::FailNthAllocation(0);
            EXPECT_EQ(load.Code, closeFails ? CodeIoOrFormatError : c.Code);
            ExpectShownFor(load);
        }
        if (closeFails) {
            EXPECT_EQ(FileIoProbe::FailedCloses(), 1) << "the close was made once";
        }
        if (c.FailedRead) {
            EXPECT_EQ(FileIoProbe::FailedReads(), 1);
        }
        EXPECT_EQ(SharedMemProbe::LiveBlocks(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseFailure, testing::ValuesIn(InFlightCases),
                         [](const testing::TestParamInfo<InFlight>& info) { return std::string(info.param.Name); });

}  // namespace
