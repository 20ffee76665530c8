// Fuzz target: any bytes as a PLOM file. A load must end in one of its
// result codes, show it, and leave no block of the shared allocator behind
// once the model is released.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"
#include "platform/NoticeProbe.h"
#include "platform/SharedMemProbe.h"

namespace {

// Large enough for every array a small input can ask for in earnest; a count
// beyond it takes the out-of-memory road instead of the machine's memory.
constexpr int32_t BlockLimit = 16 << 20;

std::string& InputPath() {
    static std::string path = "/tmp/plom-fuzz-" + std::to_string(getpid()) + ".plom";
    return path;
}

bool IsResultCode(int32_t code) {
    return code == CodeOk || code == CodeIoOrFormatError || (code >= CodeBadInfo && code <= CodeBadStrips) ||
           code == CodeUnknownError;
}

[[noreturn]] void Fail(const char* what, int32_t code) {
    std::fprintf(stderr, "plom_fuzz: %s (result %d)\n", what, code);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetFpuControlWord(ModuleFpuControlWord);
    NoticeProbe::SetQuiet(true);
    SharedMemProbe::LimitBlockSize(BlockLimit);
    std::atexit([] { std::remove(InputPath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader reads files only, so the input becomes one.
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) Fail("cannot write the input file", -1);
    if (size > 0 && std::fwrite(data, 1, size, file) != size) Fail("cannot write the input file", -1);
    std::fclose(file);

    NoticeProbe::Recorded().clear();
    TTriStrips* model = CreateTriStrips();
    const int32_t code = LoadTriStripFile(InputPath(), *model);
    ReleaseTriStrips(model);

    if (!IsResultCode(code)) Fail("not a result code of a load", code);
    if (NoticeProbe::Recorded().size() != (code == CodeOk ? 0u : 1u)) Fail("shown messages do not match", code);
    if (SharedMemProbe::LiveBlocks() != 0) Fail("shared blocks left after ReleaseTriStrips", code);
    return 0;
}
