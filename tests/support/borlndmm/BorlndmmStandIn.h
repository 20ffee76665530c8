#pragma once
// The test side of the borlndmm.dll stand-in: loads it (as the host does,
// before the module) and reaches its allocator and its bookkeeping.
#include <windows.h>

#include "contract/vexo_host.h"

struct BorlndmmStandIn {
    using GetMemFn = TSysGetMemFunc;
    using FreeMemFn = TSysFreeMemFunc;
    using ReallocMemFn = TSysReallocMemFunc;

    HMODULE Library = nullptr;
    GetMemFn GetMem = nullptr;
    FreeMemFn FreeMem = nullptr;
    ReallocMemFn ReallocMem = nullptr;
    int(__stdcall* LiveBlocks)() = nullptr;
    int(__stdcall* BlockSize)(const void*) = nullptr;
    int(__stdcall* IsLiveBlock)(const void*) = nullptr;
    void(__stdcall* FailNthAllocation)(int) = nullptr;   // 1 = the next one; 0 = off
    void(__stdcall* FailNthRelease)(int) = nullptr;      // 1 = the next one; 0 = off
    int(__stdcall* AllocationCount)() = nullptr;

    // Loads borlndmm.dll from the program's search path; false when it or
    // one of its exports is missing.
    bool Load() {
        Library = LoadLibraryA(BORLNDMM_LIBRARY_NAME);
        if (!Library) return false;
        Bind(GetMem, BORLNDMM_GET_MEM_NAME);
        Bind(FreeMem, BORLNDMM_FREE_MEM_NAME);
        Bind(ReallocMem, BORLNDMM_REALLOC_MEM_NAME);
        Bind(LiveBlocks, "StandInLiveBlocks");
        Bind(BlockSize, "StandInBlockSize");
        Bind(IsLiveBlock, "StandInIsLiveBlock");
        Bind(FailNthAllocation, "StandInFailNthAllocation");
        Bind(FailNthRelease, "StandInFailNthRelease");
        Bind(AllocationCount, "StandInAllocationCount");
        return GetMem && FreeMem && ReallocMem && LiveBlocks && BlockSize && IsLiveBlock &&
               FailNthAllocation && FailNthRelease && AllocationCount;
    }

private:
    template <class F>
    void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Library, name)));
    }
};
