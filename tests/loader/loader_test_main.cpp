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
    void OnTestStart(const testing::TestInfo&) override { before_ = FileIoProbe::OpenFiles(); }
    void OnTestEnd(const testing::TestInfo& test) override {
        const int32_t left = FileIoProbe::OpenFiles() - before_;
        if (left == 0) return;
        std::fprintf(stderr, "%s.%s left %d file(s) open\n", test.test_suite_name(), test.name(), left);
        failed = true;
    }
    bool failed = false;

private:
    int32_t before_ = 0;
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
