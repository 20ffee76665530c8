// The module's allocation rules over the shared allocator.
#include <gtest/gtest.h>

#include "loader/SharedAlloc.h"
#include "platform/SharedMemProbe.h"

namespace {

TEST(SharedAlloc, ZeroBytesAndNullNeverReachTheAllocator) {
    // Compared with a starting count, as earlier tests in the process may already have allocated.
    const int32_t requests = SharedMemProbe::AllocationCount();
    EXPECT_EQ(GetMem(0), nullptr);
    FreeMem(nullptr);
    EXPECT_EQ(SharedMemProbe::AllocationCount(), requests);
}

TEST(SharedAlloc, FailuresBecomeTheirExceptions) {
    SharedMemProbe::FailNthAllocation(1);
    EXPECT_THROW(GetMem(16), EOutOfMemory);
    int onStack = 0;
    EXPECT_THROW(FreeMem(&onStack), EInvalidPointer);

    // No reset is needed here: the GetMem above used up the injected failure, so this request gets
    // a real block.
    void* block = GetMem(16);
    SharedMemProbe::FailNthAllocation(1);
    EXPECT_THROW(ReallocMem(block, 64), EOutOfMemory);
    EXPECT_TRUE(SharedMemProbe::IsLiveBlock(block));  // still the caller's
    FreeMem(block);
}

TEST(SharedAlloc, ReallocGrowsFromNullAndReleasesAtZero) {
    const int32_t live = SharedMemProbe::LiveBlocks();
    void* block = ReallocMem(nullptr, 8);
    EXPECT_EQ(SharedMemProbe::BlockSize(block), 8);
    block = ReallocMem(block, 100);
    EXPECT_EQ(SharedMemProbe::BlockSize(block), 100);
    EXPECT_EQ(ReallocMem(block, 0), nullptr);
    EXPECT_EQ(SharedMemProbe::LiveBlocks(), live);
}

TEST(SharedAlloc, TextsDrawFromTheSharedAllocator) {
    const int32_t live = SharedMemProbe::LiveBlocks();
    {
        AnsiString s(200, 'x');
        EXPECT_EQ(SharedMemProbe::LiveBlocks(), live + 1);
        // Growing from 200 to 1200 characters needs a new block. The failed append must leave the
        // text as it was, so the size stays 200.
        SharedMemProbe::FailNthAllocation(1);
        EXPECT_THROW(s.append(1000, 'y'), EOutOfMemory);
        SharedMemProbe::FailNthAllocation(0);
        EXPECT_EQ(s.size(), 200u);
    }
    EXPECT_EQ(SharedMemProbe::LiveBlocks(), live);
    SharedAllocator<double> a;
    // 2^31 doubles take 2^34 bytes, which wraps to 0 in a 32-bit size_t: an unchecked product
    // would look like a request for nothing.
    EXPECT_THROW(a.allocate(size_t(1) << 31), EOutOfMemory);
}

}  // namespace
