// The runtime's per-thread exception state (caught exceptions, count of
// uncaught ones), held by the module: the runtime's own keeps it in emulated
// thread-local storage whose TLS slot is never freed, so every load of the
// library would cost the host process one slot until none is left. Here the
// slot is taken at the first exception and freed at unload, together with
// the runtime's emergency exception pool (about 20 KB a load otherwise).
#include "module/RuntimeReload.h"

#include <windows.h>

#include <cxxabi.h>

#include <cstdlib>

namespace __gnu_cxx {
void __freeres();  // libstdc++: releases the emergency exception pool
}

namespace {

// The layout the runtime reads and writes through __cxa_get_globals.
struct ExceptionState {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

// One record a thread that has raised inside the module, kept until unload.
struct ThreadRecord {
    ExceptionState state;
    ThreadRecord* next;
};

constexpr DWORD NoSlot = TLS_OUT_OF_INDEXES;
volatile LONG slot = static_cast<LONG>(NoSlot);
ThreadRecord* volatile records = nullptr;
bool released = false;
// Without a slot or a record of its own (none free, or the library being
// unloaded) a thread takes this one; right while calls come one at a time,
// as the module's threading rule has them.
ExceptionState sharedState;

DWORD Slot() {
    DWORD s = static_cast<DWORD>(slot);
    if (s != NoSlot || released) return s;
    s = TlsAlloc();
    if (s == NoSlot) return NoSlot;
    const LONG before = InterlockedCompareExchange(&slot, static_cast<LONG>(s), static_cast<LONG>(NoSlot));
    if (before != static_cast<LONG>(NoSlot)) {
        TlsFree(s);  // another thread was first
        return static_cast<DWORD>(before);
    }
    return s;
}

ExceptionState* Record() {
    const DWORD s = Slot();
    if (s == NoSlot) return &sharedState;
    auto* record = static_cast<ThreadRecord*>(TlsGetValue(s));
    if (record) return &record->state;
    // The runtime's own record came from the C heap too.
    record = static_cast<ThreadRecord*>(std::calloc(1, sizeof(ThreadRecord)));
    if (!record) return &sharedState;
    ThreadRecord* head;
    do {
        head = records;
        record->next = head;
    } while (InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&records), record, head) != head);
    TlsSetValue(s, record);
    return &record->state;
}

// The runtime asks while it may be reporting an error: the TLS calls must
// not change the thread's last error.
ExceptionState* CurrentState() {
    const DWORD lastError = GetLastError();
    ExceptionState* state = Record();
    SetLastError(lastError);
    return state;
}

}  // namespace

// The runtime's entry points to the state, in place of its own.
namespace __cxxabiv1 {
extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept {
    return reinterpret_cast<__cxa_eh_globals*>(CurrentState());
}
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept {
    return reinterpret_cast<__cxa_eh_globals*>(CurrentState());
}
}  // namespace __cxxabiv1

void ReleaseRuntimeAtUnload() {
    released = true;
    const DWORD s = static_cast<DWORD>(slot);
    slot = static_cast<LONG>(NoSlot);
    if (s != NoSlot) TlsFree(s);
    for (ThreadRecord* r = records; r;) {
        ThreadRecord* next = r->next;
        std::free(r);
        r = next;
    }
    records = nullptr;
    __gnu_cxx::__freeres();
}
