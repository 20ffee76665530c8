// Inside the library every standard string and container, and the runtime's
// own, draws from the host's shared allocator: operator new and delete are
// replaced for the whole DLL. Static objects may allocate before DllMain runs;
// the allocator seam installs itself on first use.
#include <cstddef>
#include <new>

#include "platform/SharedMem.h"

namespace {

void* Allocate(std::size_t size) noexcept {
    if (size == 0) size = 1;  // every new object has an address of its own
    if (size > 0x7FFFFFFF) return nullptr;
    return SharedGetMem(static_cast<int32_t>(size));
}

void* AllocateOrThrow(std::size_t size) {
    void* block = Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void Release(void* block) noexcept {
    // A delete cannot report a refused block; the allocator keeps it.
    if (block) SharedFreeMem(block);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
