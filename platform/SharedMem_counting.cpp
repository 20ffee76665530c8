// Counting stand-in for the host's shared allocator: malloc, a set of live
// blocks with their sizes, and failures on demand.
#include <cstdlib>
#include <cstring>
#include <mutex>  // std::lock_guard over the spin lock
#include <unordered_map>
#include <vector>

#include "platform/FaultCountdown.h"
#include "platform/SharedMem.h"
#include "platform/SharedMemProbe.h"
#include "platform/SpinLock.h"

namespace {
using Countdown = TFaultCountdown;

// All fields are guarded by lock. liveBytes is kept equal to the sum of the sizes in live, so each
// change to the map is paired with a call to addLive.
struct Registry {
    SpinLock lock;
    std::unordered_map<const void*, int32_t> live;
    Countdown allocations;
    Countdown releases;
    int32_t injected = 0;
    std::vector<const void*> refused;  // blocks whose release was refused
    int32_t requests = 0;
    int32_t maxBytes = 0;  // 0: no limit
    int64_t liveBytes = 0;
    int64_t peakBytes = 0;
};
Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: outlives every static user
    return *r;
}
// A release passes a negative delta; the peak only ever rises here and comes down through
// ResetPeakBytes.
void addLive(Registry& r, int64_t delta) {
    r.liveBytes += delta;
    if (r.liveBytes > r.peakBytes) r.peakBytes = r.liveBytes;
}
// True when this request is the one that was asked to fail.
bool takeFailure(Registry& r, int32_t size) {
    ++r.requests;
    // The size limit is tested before the countdown, so a request refused for its size neither
    // uses up a step of it nor counts as injected.
    if (r.maxBytes > 0 && size > r.maxBytes) return true;
    if (!r.allocations.Take()) return false;
    ++r.injected;
    return true;
}
}  // namespace

void InstallSharedMem() {}

void* SharedGetMem(int32_t size) {
    Registry& r = registry();
    std::lock_guard<SpinLock> g(r.lock);
    // The size test comes first, so a request for zero or fewer bytes is not counted and leaves
    // the countdown alone.
    if (size <= 0 || takeFailure(r, size)) return nullptr;
    void* p = std::malloc(static_cast<size_t>(size));
    if (p) {
        r.live[p] = size;
        addLive(r, size);
    }
    return p;
}

int32_t SharedFreeMem(void* block) {
    Registry& r = registry();
    std::lock_guard<SpinLock> g(r.lock);
    auto it = r.live.find(block);
    // A null pointer or an unknown block ends here, before it can use up a step of the release
    // countdown.
    if (it == r.live.end()) return 1;
    if (r.releases.Take()) {
        ++r.injected;
        r.refused.push_back(block);
        return 2;
    }
    addLive(r, -it->second);
    r.live.erase(it);
    std::free(block);
    return 0;
}

void* SharedReallocMem(void* block, int32_t size) {
    Registry& r = registry();
    std::lock_guard<SpinLock> g(r.lock);
    auto it = r.live.find(block);
    // On any failure the old block stays live with its old size, as with realloc itself.
    if (it == r.live.end() || size <= 0 || takeFailure(r, size)) return nullptr;
    void* p = std::realloc(block, static_cast<size_t>(size));
    if (!p) return nullptr;
    // Only the difference is added: growing a block from 16 to 40 bytes adds 24, so the peak does
    // not count both sizes.
    addLive(r, int64_t(size) - it->second);
    // The old entry goes first, because realloc may return the same address and erasing afterwards
    // would drop the new entry.
    r.live.erase(it);
    r.live[p] = size;
    return p;
}

namespace SharedMemProbe {
int32_t LiveBlocks() {
    std::lock_guard<SpinLock> g(registry().lock);
    return static_cast<int32_t>(registry().live.size());
}
int32_t BlockSize(const void* p) {
    std::lock_guard<SpinLock> g(registry().lock);
    auto it = registry().live.find(p);
    return it == registry().live.end() ? -1 : it->second;
}
// Recorded sizes are above zero, so -1 can only mean absent. The lock is left to BlockSize, as
// taking it twice on one thread would spin forever.
bool IsLiveBlock(const void* p) { return BlockSize(p) >= 0; }
void FailNthAllocation(int32_t n, bool persistent) {
    std::lock_guard<SpinLock> g(registry().lock);
    registry().allocations = Countdown{n, persistent, 0};
    // Both countdowns share this count, so arming either one clears the failures of the other as
    // well.
    if (n > 0) registry().injected = 0;
}
void FailNthRelease(int32_t n) {
    std::lock_guard<SpinLock> g(registry().lock);
    registry().releases = Countdown{n, false, 0};
    if (n > 0) registry().injected = 0;
}
int32_t InjectedFaults() {
    std::lock_guard<SpinLock> g(registry().lock);
    return registry().injected;
}
void ReleaseRefusedBlocks() {
    Registry& r = registry();
    std::lock_guard<SpinLock> g(r.lock);
    for (const void* block : r.refused) {
        auto it = r.live.find(block);
        // A block refused twice is listed twice; the second lookup finds nothing, which prevents a
        // double free.
        if (it == r.live.end()) continue;
        addLive(r, -it->second);
        r.live.erase(it);
        std::free(const_cast<void*>(block));
    }
    r.refused.clear();
}
void LimitBlockSize(int32_t maxBytes) {
    std::lock_guard<SpinLock> g(registry().lock);
    registry().maxBytes = maxBytes;
}
int64_t LiveBytes() {
    std::lock_guard<SpinLock> g(registry().lock);
    return registry().liveBytes;
}
int64_t PeakBytes() {
    std::lock_guard<SpinLock> g(registry().lock);
    return registry().peakBytes;
}
void ResetPeakBytes() {
    std::lock_guard<SpinLock> g(registry().lock);
    registry().peakBytes = registry().liveBytes;
}
int32_t AllocationCount() {
    std::lock_guard<SpinLock> g(registry().lock);
    return registry().requests;
}
}  // namespace SharedMemProbe
