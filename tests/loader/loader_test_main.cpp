// Runs the loader's tests with the floating-point setting the module makes at
// load, so that extended-precision results are those of the DLL.
#include <gtest/gtest.h>

#include "platform/FpuControl.h"
#include "platform/NoticeProbe.h"

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    NoticeProbe::SetQuiet(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
