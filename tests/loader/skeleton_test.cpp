/*
 * Checks that a request for zero bytes returns null without raising the allocation count.
 */
#include <gtest/gtest.h>
#include "loader/SharedAlloc.h"
#include "platform/SharedMemProbe.h"

TEST(SharedAlloc, ZeroBytesYieldNullWithoutACall) {
    int32_t before = SharedMemProbe::AllocationCount();
    EXPECT_EQ(GetMem(0), nullptr);
    EXPECT_EQ(SharedMemProbe::AllocationCount(), before);
    FreeMem(nullptr);
}
