#pragma once
// Sixteen bytes at a time, for the scans of long stretches of text; where
// the machine has no such registers the compiler does the lanes one by one.
// The 32-bit Windows build is made for processors without them (the oldest
// that run Windows XP), so there each scan has a second body for the SSE2
// registers, taken when the processor has them: one by one the lanes cost
// the check of a large file most of its time.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plomtool {

typedef unsigned char TLanes __attribute__((vector_size(16)));

#if defined(__i386__) && !defined(__SSE2__)
#define PLOM_LANE_BODIES 1
#define PLOM_SSE2_BODY __attribute__((target("sse2")))
inline bool HasSse2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("sse2") != 0);
    return has;
}
#endif
// A scan's body, compiled once for each kind of lanes.
#define PLOM_LANE_INLINE inline __attribute__((always_inline))

// Through references only: a vector passed by value would take another
// calling convention where the machine has no vector registers.
PLOM_LANE_INLINE void LoadLanes(TLanes& v, const char* p) { std::memcpy(&v, p, sizeof v); }

PLOM_LANE_INLINE bool AnyLane(const TLanes& v) {
    uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    return (half[0] | half[1]) != 0;
}

PLOM_LANE_INLINE int64_t CountCrsIn(const char* p, size_t n) {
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

#ifdef PLOM_LANE_BODIES
PLOM_SSE2_BODY inline int64_t CountCrsSse2(const char* p, size_t n) { return CountCrsIn(p, n); }
#endif

// The CRs in [p, p + n).
inline int64_t CountCrs(const char* p, size_t n) {
#ifdef PLOM_LANE_BODIES
    if (HasSse2()) return CountCrsSse2(p, n);
#endif
    return CountCrsIn(p, n);
}

}  // namespace plomtool
