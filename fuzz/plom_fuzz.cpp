// Fuzz target: any bytes as a PLOM file, loaded twice from memory: plainly,
// and read in small blocks from a source that fails as a hash of the bytes
// chooses (no fault, a read once or from then on, or the close). Each load
// must end in one of its result codes, show it, close its source once and
// leave no block of the shared allocator behind once the model is released;
// the second load must give the code of the first, or 21 once its source
// failed: block boundaries are invisible, and a failing source is an
// input/output failure.
#include <cstdio>
#include <cstdlib>

#include "loader/MemorySource.h"
#include "loader/PLOM_parser.h"
#include "platform/FpuControl.h"
#include "platform/NoticeProbe.h"
#include "platform/SharedMemProbe.h"
#include "tests/support/FaultSource.h"

namespace {

// Large enough for every array a small input can ask for in earnest; a count
// beyond it takes the out-of-memory road instead of the machine's memory.
constexpr int32_t BlockLimit = 16 << 20;
constexpr int32_t SourceCode = 5;  // what the failing source reports

bool IsResultCode(int32_t code) {
    return code == CodeOk || code == CodeIoOrFormatError || (code >= CodeBadInfo && code <= CodeBadStrips) ||
           code == CodeUnknownError;
}

[[noreturn]] void Fail(const char* what, int32_t code) {
    std::fprintf(stderr, "plom_fuzz: %s (result %d)\n", what, code);
    std::abort();
}

uint32_t Hash(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

int32_t LoadChecked(TByteSource& source, const TMemorySource& bytes, int32_t blockSize) {
    NoticeProbe::Recorded().clear();
    TTriStrips* model = CreateTriStrips();
    const int32_t code = LoadTriStripSource(source, *model, blockSize);
    ReleaseTriStrips(model);
    if (!IsResultCode(code)) Fail("not a result code of a load", code);
    if (NoticeProbe::Recorded().size() != (code == CodeOk ? 0u : 1u)) Fail("shown messages do not match", code);
    if (bytes.Closes() != 1) Fail("the source was not closed once", code);
    if (SharedMemProbe::LiveBlocks() != 0) Fail("shared blocks left after ReleaseTriStrips", code);
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetFpuControlWord(ModuleFpuControlWord);
    NoticeProbe::SetQuiet(true);
    SharedMemProbe::LimitBlockSize(BlockLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemorySource plainBytes(data, size);
    const int32_t plain = LoadChecked(plainBytes, plainBytes, TLineReader::DefaultBlockSize);

    const uint32_t h = Hash(data, size);
    const int32_t blockSizes[] = {1, 2, 3, 7, 128};
    const int32_t block = blockSizes[h % 5];
    TMemorySource bytes(data, size);
    TFaultSource source(bytes);
    const int32_t reads = static_cast<int32_t>(size / static_cast<size_t>(block)) + 2;
    const int32_t nth = 1 + static_cast<int32_t>((h >> 8) % static_cast<uint32_t>(reads));
    switch ((h >> 4) % 4) {
    case 1: source.FailReadsFrom(nth, SourceCode); break;
    case 2: source.FailReadsFrom(nth, SourceCode, true); break;
    case 3: source.FailClose(SourceCode); break;
    default: break;
    }
    const int32_t code = LoadChecked(source, bytes, block);
    if (code != (source.InjectedFaults() > 0 ? CodeIoOrFormatError : plain)) Fail("the second load differs", code);
    return 0;
}
