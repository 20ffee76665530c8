// Runs the tools' tests with the floating-point setting of the module, as the
// plom program keeps it, and without showing notices.
#include <gtest/gtest.h>

#include "platform/FpuControl.h"
#include "platform/NoticeProbe.h"

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    NoticeProbe::SetQuiet(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
