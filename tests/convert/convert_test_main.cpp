// The converter's tests run with the module's floating-point setting, so the
// loader's conversion gives the bits the DLL gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/FpuControl.h"
#include "tests/convert/convert_fixture.h"

int main(int argc, char** argv) {
    SetFpuControlWord(ModuleFpuControlWord);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::system(("rm -rf '" + convert_test::Folder() + "'").c_str());  // this process's files
    return status;
}
