// A host that loads and unloads the library for ever: 10,000 cycles of
// LoadLibrary and FreeLibrary, with the module list every time, a failing
// module list (an exception raised and caught inside) and a run of the
// example now and then, leave the process's free TLS slots and private bytes
// where they were, and each load starts afresh.
//   module_reload_tests EXAMPLE.plom
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "BorlndmmStandIn.h"
#include "ModuleLibrary.h"

namespace {

std::string ExamplePath;

// Free TLS slots of the process: taken until none is left, then given back.
int FreeTlsSlots() {
    static DWORD taken[4096];
    int n = 0;
    while (n < 4096) {
        DWORD slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) break;
        taken[n++] = slot;
    }
    for (int i = 0; i < n; ++i) TlsFree(taken[i]);
    return n;
}

// Committed private memory of the process: heaps, stacks, the runtime's blocks.
long long PrivateBytes() {
    long long total = 0;
    MEMORY_BASIC_INFORMATION info;
    for (const char* p = nullptr; VirtualQuery(p, &info, sizeof info) == sizeof info;) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += static_cast<long long>(info.RegionSize);
        const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
        if (next <= p) break;
        p = next;
    }
    return total;
}

// The second strip of the example has no colour line: its colour is drawn
// from the module's generator, which starts from its seed at every load.
struct RunResult {
    bool loaded = false;
    float drawnColour[3] = {};
};

RunResult RunExample(ModuleLibrary& module, BorlndmmStandIn& mm) {
    RunResult result;
    uint8_t buffer[SetupBufferSize] = {};
    const size_t n = std::min<size_t>(ExamplePath.size(), MaxSetupNameLength);
    buffer[0] = static_cast<uint8_t>(n);
    std::memcpy(buffer + 1, ExamplePath.data(), n);
    TSetupData setup{buffer, SetupBufferSize};
    TDataList* list = module.MainModuleFunc(&setup, nullptr, nullptr);
    if (!list) return result;
    const char* model = static_cast<const char*>(list->Items[0].Data);
    const char* strips;
    std::memcpy(&strips, model + TTriStrips_Strips, sizeof strips);
    if (strips) {
        std::memcpy(result.drawnColour, strips + TStrip_Size + TStrip_Color, sizeof result.drawnColour);
        result.loaded = true;
    }
    module.FreeData(nullptr);
    mm.FreeMem(list->Items);
    mm.FreeMem(list);
    return result;
}

TEST(Reload, TenThousandCyclesLeaveTlsSlotsAndPrivateBytesFlat) {
    BorlndmmStandIn mm;
    ASSERT_TRUE(mm.Load()) << "borlndmm.dll stand-in is missing";
    ASSERT_FALSE(ExamplePath.empty()) << "usage: module_reload_tests EXAMPLE.plom";
    // A GUI host has the system libraries the module imports loaded already;
    // without them every cycle would load and unload them too (3x slower).
    for (const char* name : {"user32.dll", "gdi32.dll", "shell32.dll", "mpr.dll"})
        ASSERT_NE(LoadLibraryA(name), nullptr) << name;

    constexpr int Cycles = 10000;
    constexpr int WarmUp = 100;  // the runtime's and Wine's first-use blocks
    int slotsAtStart = 0;
    long long bytesAtStart = 0;
    RunResult first;
    for (int cycle = 0; cycle < Cycles; ++cycle) {
        if (cycle == WarmUp) {
            slotsAtStart = FreeTlsSlots();
            bytesAtStart = PrivateBytes();
        }
        ModuleLibrary module;
        ASSERT_TRUE(module.Load()) << "cycle " << cycle << ": LoadLibrary error " << GetLastError();
        TDllDescr* descr = module.Get_Modules();
        ASSERT_NE(descr, nullptr) << "cycle " << cycle;
        TTypeList* inputs = descr->Modules[0].Inputs;
        module.Free_DLL_Descr(descr);
        mm.FreeMem(inputs);
        mm.FreeMem(descr);
        if (cycle % 10 == 0) {
            // Out of memory at the third block: raised and caught inside.
            mm.FailNthAllocation(3);
            EXPECT_EQ(module.Get_Modules(), nullptr) << "cycle " << cycle;
            mm.FailNthAllocation(0);
        }
        if (cycle % 100 == 0) {
            const RunResult run = RunExample(module, mm);
            ASSERT_TRUE(run.loaded) << "cycle " << cycle;
            if (cycle == 0) first = run;
            EXPECT_EQ(std::memcmp(run.drawnColour, first.drawnColour, sizeof first.drawnColour), 0)
                << "cycle " << cycle << ": the generator did not start from its seed";
        }
        module.Unload();
        if (cycle % 2000 == 0 || cycle == Cycles - 1)
            std::printf("cycle %d: free TLS slots %d, private bytes %lld\n", cycle, FreeTlsSlots(), PrivateBytes());
    }
    const int slotsAtEnd = FreeTlsSlots();
    const long long bytesAtEnd = PrivateBytes();
    std::printf("after %d cycles: free TLS slots %d -> %d, private bytes %lld -> %lld\n", Cycles - WarmUp,
                slotsAtStart, slotsAtEnd, bytesAtStart, bytesAtEnd);
    EXPECT_EQ(slotsAtEnd, slotsAtStart);
    // One leaked 18 KB block a cycle would be 170 MB; allow the heaps some slack.
    EXPECT_LT(bytesAtEnd - bytesAtStart, 256 * 1024);
    EXPECT_EQ(mm.LiveBlocks(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) ExamplePath = argv[1];
    return RUN_ALL_TESTS();
}
