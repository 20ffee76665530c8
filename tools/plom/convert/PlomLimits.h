#pragma once
// What a PLOM file can hold: its counts are signed 32-bit integers, and the
// module sizes each array in one block whose byte size must fit 32 bits.
#include <cstdint>
#include <string>

namespace convert {

struct TPlomCounts {
    uint64_t Vertices = 0;
    uint64_t Triangles = 0;
    uint64_t Strips = 0;
    uint64_t LongestStrip = 0;
};

// Empty when the module can load a file of these counts; otherwise the reason,
// as one phrase ("3000000000 vertices: a PLOM count holds at most 2147483647").
std::string CheckPlomCounts(const TPlomCounts& counts, int indexBase);

}  // namespace convert
