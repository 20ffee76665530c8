// The system's file access, counted and failing on demand (FileIoProbe.h).
#include <mutex>  // std::lock_guard over the spin lock

#include "platform/FaultCountdown.h"
#include "platform/FileIoProbe.h"
#include "platform/FileIoSystem.h"
#include "platform/SpinLock.h"

namespace {

// A countdown with the code its failures give and the count of them.
struct Countdown {
    TFaultCountdown Faults;
    int32_t Code = 0;
    int32_t Injected = 0;
    // Advances the countdown by one call and counts the call if it is due to fail. The caller
    // holds State::Lock, because nothing here guards the two fields.
    bool Take() {
        const bool fail = Faults.Take();
        if (fail) ++Injected;
        return fail;
    }
};

struct State {
    SpinLock Lock;
    int32_t Open = 0;
    int32_t OpenCalls = 0;
    Countdown Reads;
    Countdown Closes;
};
State& state() {
    static State* s = new State;  // never destroyed: outlives every static user
    return *s;
}

}  // namespace

int32_t FileOpenRead(const char* name, FileHandle& out) {
    // The system call runs before the lock is taken, so the spin lock is not held during file
    // access.
    const int32_t code = SystemFileOpenRead(name, out);
    std::lock_guard<SpinLock> g(state().Lock);
    if (code == 0) ++state().Open;
    // Failed opens count here too, but not in Open.
    ++state().OpenCalls;
    return code;
}

int32_t FileRead(FileHandle file, void* buffer, int32_t size, int32_t& got) {
    {
        std::lock_guard<SpinLock> g(state().Lock);
        if (state().Reads.Take()) {
            // An injected failure returns without touching the file, so its position and the
            // buffer stay as they were.
            got = 0;
            return state().Reads.Code;
        }
    }
    return SystemFileRead(file, buffer, size, got);
}

int32_t FileClose(FileHandle file) {
    // The handle is really closed even when a failure is injected below, so Open drops either way.
    const int32_t code = SystemFileClose(file);
    std::lock_guard<SpinLock> g(state().Lock);
    --state().Open;
    if (state().Closes.Take()) return state().Closes.Code;
    return code;
}

namespace FileIoProbe {
int32_t OpenFiles() {
    std::lock_guard<SpinLock> g(state().Lock);
    return state().Open;
}
int32_t OpenCalls() {
    std::lock_guard<SpinLock> g(state().Lock);
    return state().OpenCalls;
}
void FailReadsFrom(int32_t n, int32_t code, bool persistent) {
    std::lock_guard<SpinLock> g(state().Lock);
    // Arming with n > 0 restarts the count; n = 0 keeps it. After two injected failures,
    // FailReadsFrom(0, ...) leaves FailedReads() at 2.
    state().Reads = Countdown{{n, persistent, 0}, code, n > 0 ? 0 : state().Reads.Injected};
}
void FailNthClose(int32_t n, int32_t code) {
    std::lock_guard<SpinLock> g(state().Lock);
    state().Closes = Countdown{{n, false, 0}, code, n > 0 ? 0 : state().Closes.Injected};
}
int32_t FailedReads() {
    std::lock_guard<SpinLock> g(state().Lock);
    return state().Reads.Injected;
}
int32_t FailedCloses() {
    std::lock_guard<SpinLock> g(state().Lock);
    return state().Closes.Injected;
}
int32_t InjectedFaults() {
    std::lock_guard<SpinLock> g(state().Lock);
    return state().Reads.Injected + state().Closes.Injected;
}
}  // namespace FileIoProbe
