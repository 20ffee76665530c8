#pragma once
// Seam: the one allocator shared by the whole host process. These are the raw
// calls; the rules the module applies on top of them live in loader/SharedAlloc.h.
//   win32:  borlndmm.dll's three exports when it is loaded, else the process heap.
//   native and the loader's unit tests: a counting allocator (platform/SharedMemProbe.h).
#include <cstdint>

// Finds the process's shared allocator. Idempotent; the DLL calls it first at load.
void InstallSharedMem();

void* SharedGetMem(int32_t size);               // nullptr when no block is left
int32_t SharedFreeMem(void* block);             // 0 on success
void* SharedReallocMem(void* block, int32_t size);  // nullptr when it cannot resize
