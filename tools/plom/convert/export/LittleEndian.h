#pragma once
// The bytes of a Single or of a 32-bit word, least significant first (the
// machines plom runs on keep them so), straight into an output's block: the
// binary PLY's and the glTF buffer's numbers.
#include <cstdint>
#include <cstring>

namespace convert {

inline char* Put(char* p, uint32_t v) {
    std::memcpy(p, &v, 4);
    return p + 4;
}
inline char* Put(char* p, double x) {
    const float f = static_cast<float>(x);
    std::memcpy(p, &f, 4);
    return p + 4;
}

}  // namespace convert
