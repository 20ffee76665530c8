// The library in a process without borlndmm.dll: it still loads, and its
// blocks come from the process heap, where the host can release them.
#include <windows.h>

#include <gtest/gtest.h>

#include "ModuleLibrary.h"

namespace {

TEST(HeapFallback, ModuleListComesFromTheProcessHeap) {
    ASSERT_EQ(GetModuleHandleA(BORLNDMM_LIBRARY_NAME), nullptr);
    ModuleLibrary module;
    ASSERT_TRUE(module.Load()) << "LoadLibrary error " << GetLastError();
    HANDLE heap = GetProcessHeap();
    TDllDescr* d = module.Get_Modules();
    ASSERT_NE(d, nullptr);
    const TModuleDescr& m = d->Modules[0];
    EXPECT_STREQ(m.ShortName, "PLOMLoader");
    EXPECT_STREQ(m.DisplayName, "TriStrip Loader");
    const struct {
        const void* block;
        SIZE_T size;
    } blocks[] = {{d, 8}, {d->Modules, 20}, {m.ShortName, 11}, {m.DisplayName, 16},
                  {m.Inputs, 8}, {m.Outputs, 8}, {m.Outputs->Entries, 8}};
    for (const auto& b : blocks) EXPECT_EQ(HeapSize(heap, 0, b.block), b.size);
    TTypeList* inputs = m.Inputs;
    EXPECT_EQ(module.Free_DLL_Descr(d), 0);
    EXPECT_TRUE(HeapFree(heap, 0, inputs));
    EXPECT_TRUE(HeapFree(heap, 0, d));
}

}  // namespace
