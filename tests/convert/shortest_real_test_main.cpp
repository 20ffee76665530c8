// The converter's tests under Wine run with the module's floating-point
// setting, as plom.exe does, so the loader's conversion gives the DLL's bits.
#include <gtest/gtest.h>

#include "platform/FpuControl.h"

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
