// Runs the loader's tests with the floating-point setting the module makes at
// load, so that extended-precision results are those of the DLL, and fails
// the run when a test leaves a file open.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/FileIoProbe.h"
#include "platform/FpuControl.h"
#include "platform/NoticeProbe.h"

namespace {

class OpenFilesCheck : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo& test) override {
        const int32_t open = FileIoProbe::OpenFiles();
        if (open == 0) return;
        std::fprintf(stderr, "%s.%s left %d file(s) open\n", test.test_suite_name(), test.name(), open);
        failed = true;
    }
    bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    NoticeProbe::SetQuiet(true);
    testing::InitGoogleTest(&argc, argv);
    auto* check = new OpenFilesCheck;  // owned by the listener list
    testing::UnitTest::GetInstance()->listeners().Append(check);
    const int status = RUN_ALL_TESTS();
    return check->failed ? 1 : status;
}
