#pragma once
// Sixteen bytes at a time, for the scans of long stretches of text; where
// the machine has no such registers the compiler does the lanes one by one.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plomtool {

typedef unsigned char TLanes __attribute__((vector_size(16)));

// Through references only: a vector passed by value would take another
// calling convention where the machine has no vector registers.
inline void LoadLanes(TLanes& v, const char* p) { std::memcpy(&v, p, sizeof v); }

inline bool AnyLane(const TLanes& v) {
    uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    return (half[0] | half[1]) != 0;
}

// The CRs in [p, p + n).
inline int64_t CountCrs(const char* p, size_t n) {
    int64_t count = 0;
    size_t i = 0;
    while (i + 16 <= n) {
        TLanes crs = {};
        // At most 255 steps before the lanes' counts are added up.
        for (int steps = 0; steps < 255 && i + 16 <= n; ++steps, i += 16) {
            TLanes v;
            LoadLanes(v, p + i);
            crs += (v == '\r') & 1;
        }
        for (int k = 0; k < 16; ++k) count += crs[k];
    }
    for (; i < n; ++i) count += p[i] == '\r';
    return count;
}

}  // namespace plomtool
