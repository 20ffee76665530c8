#pragma once
// A mesh record read in place by its 32-bit byte offsets, as the host and
// any downstream module read it.
#include <cstdint>
#include <cstring>

#include "host/render/MeshView.h"

namespace render {

static_assert(sizeof(void*) == 4, "the record holds 32-bit pointers");

inline const unsigned char* ReadPointer(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(v));
}

// Reads the array whose pointer stands at `field`.
ArrayRef ReadArray(const unsigned char* field);

MeshView ReadMeshView(const unsigned char* record);

}  // namespace render
