#pragma once
// The module's allocation routines over the shared allocator, and a standard
// allocator adaptor so that strings and containers draw from it too.
//  - a request for 0 bytes yields nullptr without calling the allocator;
//  - nullptr for more than 0 bytes raises EOutOfMemory;
//  - releasing nullptr does nothing;
//  - a non-zero result of the release raises EInvalidPointer.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "contract/Exceptions.h"

void* GetMem(int32_t size);
void FreeMem(void* block);
// Resizes in place or moves; nullptr for size 0 (the block is released).
void* ReallocMem(void* block, int32_t size);

template <class T>
struct SharedAllocator {
    using value_type = T;
    SharedAllocator() noexcept = default;
    template <class U>
    SharedAllocator(const SharedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) / sizeof(T))
            throw EOutOfMemory();
        return static_cast<T*>(GetMem(static_cast<int32_t>(n * sizeof(T))));
    }
    void deallocate(T* p, std::size_t) noexcept {
        try { FreeMem(p); } catch (...) {}  // a container cannot report it
    }
    template <class U>
    bool operator==(const SharedAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const SharedAllocator<U>&) const noexcept { return false; }
};

// Single-byte text of any length, drawn from the shared allocator.
using AnsiString = std::basic_string<char, std::char_traits<char>, SharedAllocator<char>>;
