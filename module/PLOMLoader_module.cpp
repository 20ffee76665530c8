// The library's exports and its start-up. Every entry point is the edge at
// which failures of the module end: nothing is thrown across it.
#include <windows.h>

#include <cstring>

#include "loader/SharedAlloc.h"
#include "module/VEXO_Include.h"
#include "platform/FpuControl.h"
#include "platform/SharedMem.h"

namespace {

constexpr char ShortName[] = "PLOMLoader";
constexpr char DisplayName[] = "TriStrip Loader";
constexpr int32_t ModuleKind = 1;

// Blocks taken while a result is built; released again, newest first,
// unless the result is handed over.
class PendingBlocks {
public:
    ~PendingBlocks() {
        while (count_ > 0) ReleaseQuietly(blocks_[--count_]);
    }
    template <class T>
    T* Take(int32_t size) {
        void* block = GetMem(size);  // raises EOutOfMemory
        blocks_[count_++] = block;
        return static_cast<T*>(block);
    }
    void HandOver() { count_ = 0; }
    static void ReleaseQuietly(void* block) noexcept {
        try {
            FreeMem(block);
        } catch (...) {
            // The allocator refused the block: nothing better to do than go on.
        }
    }

private:
    void* blocks_[8];
    int count_ = 0;
};

char* CopyText(PendingBlocks& blocks, const char* text) {
    const int32_t size = static_cast<int32_t>(std::strlen(text)) + 1;
    char* copy = blocks.Take<char>(size);
    std::memcpy(copy, text, static_cast<size_t>(size));
    return copy;
}

// The module list, in the order the host expects the blocks to be made.
TDllDescr* BuildModuleList() {
    PendingBlocks blocks;
    auto* descr = blocks.Take<TDllDescr>(sizeof(TDllDescr));
    descr->Count = 1;
    descr->Modules = nullptr;
    TModuleDescr* module = descr->Modules = blocks.Take<TModuleDescr>(sizeof(TModuleDescr));
    *module = TModuleDescr{ModuleKind, nullptr, nullptr, nullptr, nullptr};
    module->ShortName = CopyText(blocks, ShortName);
    module->DisplayName = CopyText(blocks, DisplayName);
    module->Inputs = blocks.Take<TTypeList>(sizeof(TTypeList));
    *module->Inputs = TTypeList{0, nullptr};
    module->Outputs = blocks.Take<TTypeList>(sizeof(TTypeList));
    *module->Outputs = TTypeList{1, nullptr};
    module->Outputs->Entries = blocks.Take<TTypeEntry>(sizeof(TTypeEntry));
    *module->Outputs->Entries = TTypeEntry{TriStripsTypeCode, nullptr};
    blocks.HandOver();
    return descr;
}

}  // namespace

extern "C" {

TDllDescr* __stdcall Get_Modules() {
    try {
        return BuildModuleList();
    } catch (...) {
        return nullptr;  // the allocator ran dry part-way: nothing was kept
    }
}

// Leaves the TDllDescr block and the input lists allocated, as hosts expect.
int32_t __stdcall Free_DLL_Descr(TDllDescr* descr) {
    if (!descr) return 0;
    for (int32_t m = 0; m < descr->Count; ++m) {
        TModuleDescr& module = descr->Modules[m];
        if (TTypeList* outputs = module.Outputs) {
            for (int32_t e = 0; e < outputs->Count; ++e)
                PendingBlocks::ReleaseQuietly(outputs->Entries[e].Extra);
            PendingBlocks::ReleaseQuietly(outputs->Entries);
            PendingBlocks::ReleaseQuietly(outputs);
        }
        PendingBlocks::ReleaseQuietly(module.DisplayName);
        PendingBlocks::ReleaseQuietly(module.ShortName);
    }
    PendingBlocks::ReleaseQuietly(descr->Modules);
    return 0;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        // The allocator first: every later step may allocate.
        InstallSharedMem();
        // In the loading thread, and it stays after LoadLibrary returns.
        SetFpuControlWord(ModuleFpuControlWord);
    }
    // At unload nothing of the module's own is released: a model still held
    // belongs to a host that is going away.
    return TRUE;
}
