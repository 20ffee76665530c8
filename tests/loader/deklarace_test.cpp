// The mesh record's arrays: sizes, zero-filling, shared blocks and release.
#include <gtest/gtest.h>

#include <cstring>

#include "loader/Deklarace.h"
#include "contract/Exceptions.h"
#include "platform/SharedMemProbe.h"

namespace {

using SharedMemProbe::BlockSize;
using SharedMemProbe::IsLiveBlock;
using SharedMemProbe::LiveBlocks;

// The field's pointer by value: the fields are packed, so gtest must not bind
// a reference to them.
template <class T>
T* Ptr(const DynArray<T>& a) {
    return a.Data;
}

bool AllZero(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0) return false;
    return true;
}

// Counts live blocks from the test's start; the record block is its own.
class ModelTest : public testing::Test {
protected:
    void SetUp() override {
        // Taken before the record is created, so the record itself counts as one block: a test
        // whose arrays are all empty expects baseline_ + 1.
        baseline_ = LiveBlocks();
        model_ = CreateTriStrips();
    }
    void TearDown() override {
        // Whatever arrays a test leaves in the model must go with the record here, which makes
        // every test of this fixture a leak check as well.
        ReleaseTriStrips(model_);
        EXPECT_EQ(LiveBlocks(), baseline_) << "blocks leaked";
    }
    TStrip& Strip(int32_t i) { return model_->Strips[i]; }

    int32_t baseline_ = 0;
    TTriStrips* model_ = nullptr;
};

TEST_F(ModelTest, CreatedRecordIsOneZeroBlock) {
    EXPECT_EQ(BlockSize(model_), static_cast<int32_t>(sizeof(TTriStrips)));
    EXPECT_TRUE(AllZero(model_, sizeof(TTriStrips)));
    EXPECT_EQ(LiveBlocks(), baseline_ + 1);
}

TEST_F(ModelTest, GrowingGivesZeroElementsBehindAHeader) {
    Resize(model_->Vertices, 3);
    const TVertex* v = model_->Vertices.Data;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(model_->Vertices.Header()->RefCount, 1);
    EXPECT_EQ(model_->Vertices.Length(), 3);
    // The block is an 8-byte header followed by the elements: three vertices of 24 bytes make the
    // 72.
    EXPECT_EQ(BlockSize(model_->Vertices.Header()), 8 + 72);
    EXPECT_TRUE(AllZero(v, 72));

    // A mark in the last old element shows that growing from 3 to 5 carries the contents over;
    // only elements 3 and 4, the 48 new bytes, must be zero.
    model_->Vertices[2].Z = 7.5;
    Resize(model_->Vertices, 5);
    EXPECT_EQ(model_->Vertices[2].Z, 7.5);
    EXPECT_TRUE(AllZero(&model_->Vertices[3], 2 * sizeof(TVertex)));

    // Length 0 is a null pointer with no block behind it, so the count falls back to the record
    // alone.
    Resize(model_->Vertices, 0);
    EXPECT_EQ(Ptr(model_->Vertices), nullptr);
    EXPECT_EQ(LiveBlocks(), baseline_ + 1);
}

TEST_F(ModelTest, StripsKeepTheirIndicesAndDroppedOnesReleaseThem) {
    Resize(model_->Strips, 2);
    Resize(Strip(0).Indices, 4);
    Resize(Strip(1).Indices, 3);
    Strip(1).Len = 3;
    // A strip holds its Indices through a pointer, so growing the outer array must carry that
    // pointer over unchanged, not copy the indices.
    int32_t* kept = Strip(1).Indices.Data;

    Resize(model_->Strips, 3);
    EXPECT_EQ(Ptr(Strip(1).Indices), kept);
    EXPECT_EQ(Strip(1).Len, 3);
    EXPECT_TRUE(AllZero(&Strip(2), sizeof(TStrip)));  // Len, colour, Reserved 0, Indices null

    Resize(Strip(2).Indices, 2);
    // The headers are noted before the shrink because strips 1 and 2 are gone after it; from then
    // on they serve only as addresses to look up.
    const void* second = Strip(1).Indices.Header();
    const void* third = Strip(2).Indices.Header();
    Resize(model_->Strips, 1);
    EXPECT_FALSE(IsLiveBlock(second));
    EXPECT_FALSE(IsLiveBlock(third));
    EXPECT_EQ(Strip(0).Indices.Length(), 4);
}

TEST_F(ModelTest, ImpossibleSizesAreRangeFailuresBeforeAnyAllocation) {
    Resize(model_->Vertices, 2);
    TVertex* before = model_->Vertices.Data;
    const int32_t requests = SharedMemProbe::AllocationCount();
    EXPECT_THROW(Resize(model_->Vertices, -1), ERangeError);
    EXPECT_THROW(Resize(model_->Vertices, 100000000), ERangeError);  // 2,400,000,000 bytes
    // 89478485 strips of 24 bytes take 2147483640 bytes; the 8 of the header make 2147483648, one
    // more than an int32_t holds.
    EXPECT_THROW(Resize(model_->Strips, 89478485), ERangeError);     // fits, but not with its header
    EXPECT_THROW(Resize(model_->Triangles, INT32_MAX), ERangeError);
    EXPECT_EQ(SharedMemProbe::AllocationCount(), requests);
    EXPECT_EQ(Ptr(model_->Vertices), before);
    EXPECT_EQ(model_->Vertices.Length(), 2);
}

TEST_F(ModelTest, ExhaustedAllocatorLeavesTheArrayAsItWas) {
    Resize(model_->Triangles, 2);
    model_->Triangles[1].V[2] = 9;
    TTriangle* before = model_->Triangles.Data;
    // The next request fails. The old block may be given up only once a new one is there, or the
    // pointer, the length and the 9 would be lost.
    SharedMemProbe::FailNthAllocation(1);
    EXPECT_THROW(Resize(model_->Triangles, 1000), EOutOfMemory);
    SharedMemProbe::FailNthAllocation(0);
    EXPECT_EQ(Ptr(model_->Triangles), before);
    EXPECT_EQ(model_->Triangles.Length(), 2);
    EXPECT_EQ(model_->Triangles[1].V[2], 9);
}

TEST_F(ModelTest, ReleaseOfASharedBlockOnlyDropsThisHolder) {
    Resize(model_->Normals, 2);
    // The assignment copies only the pointer, so AddRef has to raise the count to 2 before either
    // holder lets go; the first Release then takes it back to 1.
    AVertex other = model_->Normals;
    AddRef(other);
    Release(model_->Normals);
    EXPECT_EQ(Ptr(model_->Normals), nullptr);
    const DynArrayHeader* block = other.Header();
    ASSERT_TRUE(IsLiveBlock(block));
    EXPECT_EQ(block->RefCount, 1);
    Release(other);
    EXPECT_EQ(Ptr(other), nullptr);
    EXPECT_FALSE(IsLiveBlock(block));
}

TEST_F(ModelTest, ResizeOfASharedStripBlockCopiesAndSharesIndices) {
    Resize(model_->Strips, 2);
    Resize(Strip(0).Indices, 3);
    Strip(0).Indices[2] = 42;
    AStrip other = model_->Strips;
    AddRef(other);

    // other still holds the old block, so the resize builds a new one and gives up its share of
    // the old, whose count drops from 2 to 1. Both blocks now point to the same Indices, hence the
    // count of 2 there.
    Resize(model_->Strips, 3);
    ASSERT_NE(Ptr(model_->Strips), Ptr(other));
    EXPECT_EQ(other.Header()->RefCount, 1);
    EXPECT_EQ(model_->Strips.Header()->RefCount, 1);
    EXPECT_EQ(Ptr(Strip(0).Indices), Ptr(other[0].Indices));  // shared, not duplicated
    EXPECT_EQ(Strip(0).Indices.Header()->RefCount, 2);
    EXPECT_EQ(Strip(0).Indices[2], 42);
    EXPECT_TRUE(AllZero(&Strip(2), sizeof(TStrip)));

    Release(other);  // the copy keeps the Indices alive
    EXPECT_EQ(Strip(0).Indices.Header()->RefCount, 1);
    EXPECT_EQ(Strip(0).Indices[2], 42);
}

TEST_F(ModelTest, ReleaseOfAFullAndOfAHalfFilledModelLeavesNoBlock) {
    auto fill = [](TTriStrips* m, bool full) {
        Resize(m->Vertices, 4);
        Resize(m->Strips, 3);  // strips without Indices
        if (!full) return;
        Resize(m->Format, 5);
        Resize(m->Name, 1);
        Resize(m->Description, 9);
        Resize(m->Triangles, 2);
        Resize(m->Normals, 4);
        Resize(m->Strips[0].Indices, 4);
        Resize(m->Strips[2].Indices, 1);
        m->HasNormals = 1;
    };
    fill(model_, true);
    // The full model is left to TearDown; this second one is released here, with strips whose
    // Indices are still null.
    TTriStrips* half = CreateTriStrips();
    fill(half, false);
    ReleaseTriStrips(half);
    ReleaseTriStrips(nullptr);
}

}  // namespace
