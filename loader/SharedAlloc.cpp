/*
 * Turns the shared allocator's null and non-zero results into exceptions; resizing hands its
 * null-block and empty-size cases to the other two routines.
 */
#include "loader/SharedAlloc.h"

#include "platform/SharedMem.h"

void* GetMem(int32_t size) {
    if (size <= 0) return nullptr;
    void* block = SharedGetMem(size);
    if (!block) throw EOutOfMemory();
    return block;
}

void FreeMem(void* block) {
    if (!block) return;
    if (SharedFreeMem(block) != 0) throw EInvalidPointer();
}

void* ReallocMem(void* block, int32_t size) {
    if (!block) return GetMem(size);
    // Negative sizes release the block too, matching GetMem, so a nullptr result here means
    // released, not failed.
    if (size <= 0) {
        FreeMem(block);
        return nullptr;
    }
    void* moved = SharedReallocMem(block, size);
    if (!moved) throw EOutOfMemory();
    return moved;
}
