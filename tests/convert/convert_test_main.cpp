// The converter's tests run with the module's floating-point setting, so the
// loader's conversion gives the bits the DLL gives.
#include <gtest/gtest.h>

#include "platform/FpuControl.h"
#include "tests/convert/convert_fixture.h"

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();  // the folder of this process's files goes at exit
}
