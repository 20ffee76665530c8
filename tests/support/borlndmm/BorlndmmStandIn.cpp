// Test stand-in for the host's shared memory manager library: the three
// allocator exports in its register convention, over a private heap, with
// the bookkeeping tests need (live blocks, sizes, failing on demand: from the
// nth allocation on, once or for good, and the nth release).
#include <windows.h>

#include <type_traits>
#include <unordered_map>

#include "contract/vexo_host.h"
#include "platform/FaultCountdown.h"

namespace {

using Countdown = TFaultCountdown;

struct State {
    HANDLE heap = nullptr;
    CRITICAL_SECTION lock;
    std::unordered_map<const void*, int> live;  // block -> size
    Countdown allocations;      // from the nth allocation on, one or all fail
    Countdown releases;         // the nth release from now is refused
    int injected = 0;           // faults met since the last arming (n > 0)
    long requests = 0;          // requests for a new or resized block
};
State* state;  // made at process attach, before any export can be called

bool Fail(Countdown& c) {
    if (!c.Take()) return false;
    ++state->injected;
    return true;
}

struct Guard {
    Guard() { EnterCriticalSection(&state->lock); }
    ~Guard() { LeaveCriticalSection(&state->lock); }
};

}  // namespace

extern "C" {

BORLNDMM_CALL void* SysGetMem(int size) {
    Guard g;
    ++state->requests;
    if (size <= 0 || Fail(state->allocations)) return nullptr;
    void* p = HeapAlloc(state->heap, 0, static_cast<SIZE_T>(size));
    if (p) state->live[p] = size;
    return p;
}

BORLNDMM_CALL int SysFreeMem(void* block) {
    Guard g;
    auto it = state->live.find(block);
    if (it == state->live.end()) return 1;  // not ours, or released already
    if (Fail(state->releases)) return 2;
    state->live.erase(it);
    HeapFree(state->heap, 0, block);
    return 0;
}

BORLNDMM_CALL void* SysReallocMem(void* block, int size) {
    Guard g;
    ++state->requests;
    auto it = state->live.find(block);
    if (it == state->live.end() || size <= 0 || Fail(state->allocations)) return nullptr;
    void* p = HeapReAlloc(state->heap, 0, block, static_cast<SIZE_T>(size));
    if (!p) return nullptr;
    state->live.erase(it);
    state->live[p] = size;
    return p;
}

// The contract's register convention, as the module calls them.
static_assert(std::is_same_v<decltype(&SysGetMem), TSysGetMemFunc>);
static_assert(std::is_same_v<decltype(&SysFreeMem), TSysFreeMemFunc>);
static_assert(std::is_same_v<decltype(&SysReallocMem), TSysReallocMemFunc>);

// Test controls, plain standard-call exports.
int __stdcall StandInLiveBlocks() {
    Guard g;
    return static_cast<int>(state->live.size());
}
int __stdcall StandInBlockSize(const void* block) {
    Guard g;
    auto it = state->live.find(block);
    return it == state->live.end() ? -1 : it->second;
}
int __stdcall StandInIsLiveBlock(const void* block) {
    return StandInBlockSize(block) >= 0;
}
void __stdcall StandInFailNthAllocation(int n, int persistent) {
    Guard g;
    state->allocations = Countdown{n, persistent != 0, 0};
    if (n > 0) state->injected = 0;
}
void __stdcall StandInFailNthRelease(int n) {
    Guard g;
    state->releases = Countdown{n, false, 0};
    if (n > 0) state->injected = 0;
}
int __stdcall StandInInjectedFaults() {
    Guard g;
    return state->injected;
}
int __stdcall StandInAllocationCount() {
    Guard g;
    return static_cast<int>(state->requests);
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        state = new State;
        InitializeCriticalSection(&state->lock);
        state->heap = HeapCreate(0, 0, 0);
        if (!state->heap) return FALSE;
    }
    // At detach the private heap goes with the process or the library;
    // blocks still live then are the tests' business, not a fault here.
    return TRUE;
}
