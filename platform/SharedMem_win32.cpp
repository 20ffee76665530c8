// The host process's shared allocator: borlndmm.dll's three exports when that
// library is already loaded, else the process heap, which every module of the
// process shares just as well.
#include <windows.h>

#include "platform/SharedMem.h"

namespace {

// borlndmm.dll's register convention: first argument in EAX, second in EDX,
// result in EAX.
using GetMemFn = __attribute__((regparm(3))) void* (*)(int);
using FreeMemFn = __attribute__((regparm(3))) int (*)(void*);
using ReallocMemFn = __attribute__((regparm(3))) void* (*)(void*, int);

__attribute__((regparm(3))) void* HeapGetMem(int size) {
    return HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(size));
}
__attribute__((regparm(3))) int HeapFreeMem(void* block) {
    return HeapFree(GetProcessHeap(), 0, block) ? 0 : 1;
}
__attribute__((regparm(3))) void* HeapReallocMem(void* block, int size) {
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
    if (HMODULE mm = GetModuleHandleA("borlndmm.dll")) {
        auto g = Export<GetMemFn>(mm, "@Borlndmm@SysGetMem$qqri");
        auto f = Export<FreeMemFn>(mm, "@Borlndmm@SysFreeMem$qqrpv");
        auto r = Export<ReallocMemFn>(mm, "@Borlndmm@SysReallocMem$qqrpvi");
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
