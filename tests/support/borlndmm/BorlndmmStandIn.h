#pragma once
// The test side of the borlndmm.dll stand-in: loads it (as the host does,
// before the module) and reaches its allocator and its bookkeeping.
#include <windows.h>

#include <cstring>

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
    // 1 = the next one; 0 = off. Persistent: that one and every later one.
    void(__stdcall* FailAllocations)(int n, int persistent) = nullptr;
    void(__stdcall* FailNthRelease)(int) = nullptr;      // 1 = the next one; 0 = off
    int(__stdcall* InjectedFaults)() = nullptr;           // since the last arming
    int(__stdcall* AllocationCount)() = nullptr;

    void FailNthAllocation(int n, bool persistent = false) { FailAllocations(n, persistent ? 1 : 0); }

    // Loads borlndmm.dll from standin\ beside the test program (the build
    // keeps it away from the host stand-in's folder); false when it or one
    // of its exports is missing.
    bool Load() {
        char path[MAX_PATH];
        DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        while (length > 0 && path[length - 1] != '\\' && path[length - 1] != '/') --length;
        static const char name[] = "standin\\" BORLNDMM_LIBRARY_NAME;
        if (length == 0 || length + sizeof name > MAX_PATH) return false;
        std::memcpy(path + length, name, sizeof name);
        Library = LoadLibraryA(path);
        if (!Library) return false;
        Bind(GetMem, BORLNDMM_GET_MEM_NAME);
        Bind(FreeMem, BORLNDMM_FREE_MEM_NAME);
        Bind(ReallocMem, BORLNDMM_REALLOC_MEM_NAME);
        Bind(LiveBlocks, "StandInLiveBlocks");
        Bind(BlockSize, "StandInBlockSize");
        Bind(IsLiveBlock, "StandInIsLiveBlock");
        Bind(FailAllocations, "StandInFailNthAllocation");
        Bind(FailNthRelease, "StandInFailNthRelease");
        Bind(InjectedFaults, "StandInInjectedFaults");
        Bind(AllocationCount, "StandInAllocationCount");
        return GetMem && FreeMem && ReallocMem && LiveBlocks && BlockSize && IsLiveBlock &&
               FailAllocations && FailNthRelease && InjectedFaults && AllocationCount;
    }

private:
    template <class F>
    void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Library, name)));
    }
};
