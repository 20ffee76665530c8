#pragma once
// Numbers for PLOM files: the fewest significant digits that the loader's own
// conversion (not the C library's) turns back into the very same bits.
#include <cstdint>

namespace convert {

// Room enough for every text the two writers produce.
constexpr int MaxRealText = 40;

// Writes x into out and returns the length of the text (no terminator).
// Infinities are written as 1e5120, which the loader reads as infinity; a NaN
// has no PLOM text and raises std::domain_error.
int WriteShortestDouble(double x, char* out);
// The same for a Single: the loader rounds its extended value once to a Single.
int WriteShortestSingle(float x, char* out);

}  // namespace convert
