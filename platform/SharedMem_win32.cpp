// The host process's shared allocator: borlndmm.dll's three exports when that
// library is already loaded, else the process heap, which every module of the
// process shares just as well.
#include <windows.h>

#include "contract/vexo_host.h"
#include "platform/SharedMem.h"

namespace {

// borlndmm.dll's exports and their register convention; the process heap
// stands in for them in the same convention.
using GetMemFn = TSysGetMemFunc;
using FreeMemFn = TSysFreeMemFunc;
using ReallocMemFn = TSysReallocMemFunc;

BORLNDMM_CALL void* HeapGetMem(int size) {
    return HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(size));
}
BORLNDMM_CALL int HeapFreeMem(void* block) {
    return HeapFree(GetProcessHeap(), 0, block) ? 0 : 1;
}
BORLNDMM_CALL void* HeapReallocMem(void* block, int size) {
    return HeapReAlloc(GetProcessHeap(), 0, block, static_cast<SIZE_T>(size));
}

// Zero-initialised before any constructor runs, so a static object of the DLL
// that allocates before DllMain installs the allocator lazily and safely.
GetMemFn getMem;
FreeMemFn freeMem;
ReallocMemFn reallocMem;

template <class F>
F Export(HMODULE library, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

inline void EnsureInstalled() {
    if (!getMem) InstallSharedMem();
}

}  // namespace

void InstallSharedMem() {
    if (getMem) return;  // once chosen, every block is released where it came from
    GetMemFn get = HeapGetMem;
    FreeMemFn release = HeapFreeMem;
    ReallocMemFn resize = HeapReallocMem;
    if (HMODULE mm = GetModuleHandleA(BORLNDMM_LIBRARY_NAME)) {
        auto g = Export<GetMemFn>(mm, BORLNDMM_GET_MEM_NAME);
        auto f = Export<FreeMemFn>(mm, BORLNDMM_FREE_MEM_NAME);
        auto r = Export<ReallocMemFn>(mm, BORLNDMM_REALLOC_MEM_NAME);
        if (g && f && r) {  // all three or none: blocks must not cross allocators
            get = g;
            release = f;
            resize = r;
        }
    }
    freeMem = release;
    reallocMem = resize;
    getMem = get;
}

void* SharedGetMem(int32_t size) {
    EnsureInstalled();
    return getMem(size);
}

int32_t SharedFreeMem(void* block) {
    EnsureInstalled();
    return freeMem(block);
}

void* SharedReallocMem(void* block, int32_t size) {
    EnsureInstalled();
    return reallocMem(block, size);
}
