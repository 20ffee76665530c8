#pragma once
// Numbers for PLOM files: the fewest significant digits that the loader's own
// conversion (not the C library's) turns back into the very same bits.
#include <cstdint>

namespace convert {

// Room enough for every text the two writers produce.
constexpr int MaxRealText = 40;

// Writes x into out and returns the length of the text (no terminator). out
// has room for MaxRealText bytes, and those past the text may be changed.
// Infinities are written as 1e5120, which the loader reads as infinity; a NaN
// has no PLOM text and raises std::domain_error.
int WriteShortestDouble(double x, char* out);
// The same for a Single: the loader rounds its extended value once to a Single.
int WriteShortestSingle(float x, char* out);
// The fewest digits that the loader reads back as a Double which rounds to the
// Single x: a vertex's own precision when it came as a Single.
int WriteShortestSingleAsDouble(float x, char* out);

// Whether the loader reads the text WriteShortestSingleAsDouble writes for f
// as the Double x (where it is sure, without converting the text).
bool SingleTextReadsAs(float f, double x);

// Whether WriteShortestDouble writes x's text without the C library and the
// loader's conversion (by the sure way): what the benchmark counts.
bool SurelyWritesDouble(double x);

// The same texts by the digit search alone, without the quick way: the
// reference the quick way is held to by the tests and the benchmark.
int SearchShortestDouble(double x, char* out);
int SearchShortestSingle(float x, char* out);
int SearchShortestSingleAsDouble(float x, char* out);

}  // namespace convert
