#pragma once
// The largest single block the native checker lets the loader have, so that
// it gives the 32-bit module's verdict instead of allocating gigabytes: a
// 32-bit host has 2 GiB of address space, its own images, heaps and stacks
// among it, and no free range of half of it. Measured: a 32-bit process under
// Wine gets at most 627,463,327 bytes in one block (HeapAlloc and malloc
// alike), so a block the checker refuses is one the module cannot have either.
#include <cstdint>

namespace plomtool {

constexpr int32_t HostLargestBlock = 1 << 30;

}  // namespace plomtool
