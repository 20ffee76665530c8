#pragma once
// Counting builds only (native, and the loader's unit tests): controls of the counting allocator behind the shared
// allocator seam, for tests that check block sizes, leaks and failures.
#include <cstdint>

namespace SharedMemProbe {
int32_t LiveBlocks();               // blocks handed out and not yet released
int32_t BlockSize(const void* p);   // size of a live block, -1 if p is none
bool IsLiveBlock(const void* p);
// The nth request from now (1 = the next one) fails: that one only, or with
// persistent every later one too, as an allocator that has run dry. 0 turns
// failing off.
void FailNthAllocation(int32_t n, bool persistent = false);
// The nth release from now is refused (the block stays live); 0 turns it off.
void FailNthRelease(int32_t n);
// Requests failed and releases refused on demand since the last arming
// (FailNthAllocation or FailNthRelease with n > 0; turning off keeps the count).
int32_t InjectedFaults();
void ReleaseRefusedBlocks();        // the blocks kept by refused releases, released now
int32_t AllocationCount();          // requests that reached the allocator so far
// Requests for more than maxBytes fail, as an exhausted allocator would; 0 lifts the limit.
void LimitBlockSize(int32_t maxBytes);
int64_t LiveBytes();                // bytes of the live blocks
int64_t PeakBytes();                // most LiveBytes since the last ResetPeakBytes
void ResetPeakBytes();              // peak := live
}  // namespace SharedMemProbe
