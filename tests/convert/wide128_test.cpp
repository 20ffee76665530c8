// The two-halves 128-bit integer the 32-bit build's digit writer reckons in
// gives the bits of the compiler's own, for operands of every size and sign
// and every shift; a fresh seed each run, told on failure. (Where the
// compiler has no 128-bit integer, the digit writer's own test holds it.)
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tools/plom/convert/plom/Wide128.h"

#ifdef __SIZEOF_INT128__
namespace {

using convert::TWide128;

__int128 Native(TWide128 w) { return static_cast<__int128>(static_cast<unsigned __int128>(w.High()) << 64 | w.Low()); }
TWide128 Wide(__int128 n) {
    const auto u = static_cast<unsigned __int128>(n);
    return TWide128::FromHalves(static_cast<uint64_t>(u >> 64), static_cast<uint64_t>(u));
}

TEST(Wide128, ComputesWhatTheCompilersIntegerComputes) {
    const uint64_t seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Operands of few bits to all 128, either sign, and the halves' edges.
    auto operand = [&rng]() -> __int128 {
        const auto u = static_cast<unsigned __int128>(rng()) << 64 | rng();
        switch (rng() % 4) {
        case 0: return static_cast<__int128>(u >> (rng() % 128));
        case 1: return -static_cast<__int128>(u >> (rng() % 128));
        case 2: return static_cast<__int128>(u);
        default: return static_cast<__int128>((unsigned __int128)(rng() % 3) << 64) + static_cast<int64_t>(rng() % 5) - 2;
        }
    };
    for (int i = 0; i < 200000; ++i) {
        const __int128 a = operand(), b = operand();
        const int s = static_cast<int>(rng() % 128);
        const TWide128 x = Wide(a), y = Wide(b);
        const auto ua = static_cast<unsigned __int128>(a), ub = static_cast<unsigned __int128>(b);
        ASSERT_TRUE(Native(x + y) == static_cast<__int128>(ua + ub));
        ASSERT_TRUE(Native(x - y) == static_cast<__int128>(ua - ub));
        ASSERT_TRUE(Native(-x) == static_cast<__int128>(-ua));
        ASSERT_TRUE(Native(x * y) == static_cast<__int128>(ua * ub));
        ASSERT_TRUE(Native(x & y) == (a & b));
        ASSERT_TRUE(Native(x ^ y) == (a ^ b));
        ASSERT_EQ(x < y, a < b);
        ASSERT_EQ(x > y, a > b);
        ASSERT_EQ(x == y, a == b);
        ASSERT_TRUE(Native(x << s) == static_cast<__int128>(ua << s));
        ASSERT_TRUE(Native(x >> s) == (a >> s));
        ASSERT_TRUE(Native(x.ShiftedRightUnsigned(s)) == static_cast<__int128>(ua >> s));
        const uint64_t m = static_cast<uint64_t>(ua), n = static_cast<uint64_t>(ub >> 64);
        ASSERT_TRUE(Native(TWide128::Product(m, n)) == static_cast<__int128>(static_cast<unsigned __int128>(m) * n));
        const auto small = static_cast<int64_t>(ua);
        ASSERT_TRUE(Native(TWide128(small)) == small);
        ASSERT_TRUE(Native(TWide128(m)) == static_cast<__int128>(m));
    }
}

}  // namespace
#endif
