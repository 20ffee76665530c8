// The real conversion: exact tables, known bit patterns, and the fast path
// against the plain algorithm.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "loader/RealConversion.h"
#include "tests/support/PlainRealConversion.h"

namespace {

struct Bits {
    uint16_t signExponent;
    uint64_t significand;
    bool operator==(const Bits& o) const { return signExponent == o.signExponent && significand == o.significand; }
};

Bits BitsOf(long double x) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &x, sizeof x);
    Bits b;
    std::memcpy(&b.significand, raw, 8);
    std::memcpy(&b.signExponent, raw + 8, 2);
    return b;
}

std::string Hex(const Bits& b) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", b.signExponent, static_cast<unsigned long long>(b.significand));
    return text;
}

// 10^n as an exact big integer, rounded to 64 significant bits (ties to even).
class ExactPower {
public:
    void TimesTen() {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs_) {
            const uint64_t v = uint64_t(limb) * 10 + carry;
            limb = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        if (carry) limbs_.push_back(static_cast<uint32_t>(carry));
    }
    Bits Nearest() const {
        const int bits = BitLength();
        auto bit = [&](int i) { return i >= 0 && (limbs_[i / 32] >> (i % 32)) & 1u; };
        uint64_t top = 0;
        for (int i = bits - 1; i >= bits - 64; --i) top = (top << 1) | (bit(i) ? 1 : 0);
        const int low = bits - 65;  // the first bit below the significand
        bool sticky = false;
        for (int i = low - 1; i >= 0 && !sticky; --i) sticky = bit(i);
        int exponent = bits - 1;
        if (bit(low) && (sticky || (top & 1))) {
            if (++top == 0) {
                top = uint64_t(1) << 63;
                ++exponent;
            }
        }
        return Bits{static_cast<uint16_t>(exponent + 16383), top};
    }

private:
    int BitLength() const {
        int n = static_cast<int>(limbs_.size()) * 32;
        for (uint32_t top = limbs_.back(); !(top & 0x80000000u); top <<= 1) --n;
        return n;
    }
    std::vector<uint32_t> limbs_{1};
};

TEST(PowersOfTen, EveryEntryIsTheNearestExtendedReal) {
    ExactPower p;
    for (int n = 0; n <= 512 * 9; ++n, p.TimesTen()) {
        const std::string exact = Hex(p.Nearest());
        if (n < 32) {
            EXPECT_EQ(Hex(BitsOf(PowersOfTen[n])), exact) << "1e" << n;
        }
        if (n % 32 == 0 && n / 32 >= 1 && n / 32 <= 15) {
            EXPECT_EQ(Hex(BitsOf(PowersOfTen32[n / 32])), exact) << "1e" << n;
        }
        if (n % 512 == 0 && n / 512 >= 1) {
            EXPECT_EQ(Hex(BitsOf(PowersOfTen512[n / 512])), exact) << "1e" << n;
        }
    }
}

// Results whose bits both builds must give. Tokens whose m is exact and that
// take one scaling step are the nearest extended real, as the compiler reads
// the literal; the others come from an exact-rational model of every rounding
// step (scripts/gen_pow10.py --model).
struct Golden {
    const char* token;
    const char* bits;
};
const Golden GoldenTokens[] = {
    {"0.1", nullptr},
    {"1234.56789", nullptr},
    {"3.14159265358979323846264338327950288", "4000:C90FDAA22168C236"},
    {"18446744073709551615", "403E:FFFFFFFFFFFFFFFF"},
    {"18446744073709551616", "403F:8000000000000000"},
    {"18446744073709551617", "403F:8000000000000000"},
    {"123456789012345678901", "4041:D629D3F025E6CD86"},
    {"0.000000000000000000000000000000001", "3F91:A6274BBDD0FADD62"},
    {"1e-4951", "0000:0000000000000000"},
    {"1e-4950", "0000:0000000000000003"},
    {"1.18973149535723176502e4932", "7FFE:FFFFFFFFFFFFFFFC"},
    {"1.2e4932", "7FFF:8000000000000000"},
    {"-2.2250738585072014e-308", "BC01:8000000000000046"},
    {"4.9406564584124654e-324", "3BCC:FFFFFFFFFFFFFF64"},
    {"9999999999999999999999999999999999999999999999999999999999999999", "40D3:C2781F49FFCFA6D6"},
    {"1e5119", "7FFF:8000000000000000"},
    {"1e-5119", "0000:0000000000000000"},
    {"1.7976931348623157e308", "43FE:FFFFFFFFFFFFF7AC"},
    {"-0e5120", "FFFF:8000000000000000"},
    {"-1e-5119", "8000:0000000000000000"},
};

TEST(RealConversion, KnownBitPatterns) {
    const long double literals[] = {0.1L, 1234.56789L};
    for (size_t i = 0; i < sizeof GoldenTokens / sizeof GoldenTokens[0]; ++i) {
        const Golden& g = GoldenTokens[i];
        long double value = 0;
        ASSERT_TRUE(ConvertRealToken(g.token, static_cast<int32_t>(std::strlen(g.token)), value)) << g.token;
        const std::string expected = g.bits ? g.bits : Hex(BitsOf(literals[i]));
        EXPECT_EQ(Hex(BitsOf(value)), expected) << g.token;
    }
}

// Random and adversarial tokens of every shape the syntax allows, and some it does not.
std::string RandomToken(std::mt19937_64& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    auto digits = [&](int n, bool firstNonZero) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + (i == 0 && firstNonZero ? 1 + pick(9) : pick(10)));
        return s;
    };
    std::string t;
    switch (pick(3)) {
    case 0: break;
    case 1: t += '-'; break;
    default: t += '+'; break;
    }
    switch (pick(6)) {
    case 0: t += digits(19 + pick(3), true); break;                       // 19 to 21 digits
    case 1: t += digits(pick(25), false) + "." + digits(pick(40), false); break;  // long fractions
    case 2: t += std::string(static_cast<size_t>(pick(30)), '0') + digits(1 + pick(30), true); break;
    case 3: t += std::string(pick(2) ? "18446744073709551" : "1844674407370955161") + digits(pick(6), false); break;
    case 4: t += "." + std::string(static_cast<size_t>(pick(20)), '0') + digits(1 + pick(40), false); break;
    default: t += digits(1 + pick(18), false); break;
    }
    if (pick(3) != 0) {
        t += pick(2) ? 'e' : 'E';
        switch (pick(4)) {
        case 0: t += '-'; break;
        case 1: t += '+'; break;
        default: break;
        }
        switch (pick(4)) {
        case 0: t += std::to_string(pick(40)); break;
        case 1: t += std::to_string(4900 + pick(260)); break;        // around the extended range and 5120
        case 2: t += std::to_string(pick(5200)); break;
        default: t += std::string(static_cast<size_t>(pick(3)), '0') + std::to_string(pick(700)); break;
        }
    }
    if (pick(50) == 0) t.insert(static_cast<size_t>(pick(static_cast<int>(t.size()) + 1)), 1, "x.e+,"[pick(5)]);
    if (t.size() > 64) t.resize(64);  // the reader never hands over more
    return t;
}

// Tokens at the edges of the fast paths: 18 to 20 digits split every way by
// the ".", and exponents that put k = e - f on both sides of 0, of the exact
// powers (27), of each table's range (32, 512) and of the limit (5120).
std::vector<std::string> BoundaryTokens() {
    std::vector<std::string> tokens;
    const int64_t ks[] = {0, 1, 27, 28, 31, 32, 33, 511, 512, 513, 4931, 4951, 4966, 5119, 5120};
    const char* mantissas[] = {"1", "9", "123456789", "999999999999999999", "9999999999999999999",
                               "18446744073709551615", "10000000000000000000"};
    for (const char* digits : mantissas) {
        const std::string d = digits;
        for (size_t point : {d.size(), size_t(0), d.size() / 2, size_t(1)}) {
            const std::string m = d.substr(0, point) + "." + d.substr(point);
            const int64_t f = static_cast<int64_t>(d.size() - point);
            for (int64_t k : ks) {
                for (int64_t sk : {k, -k}) {
                    tokens.push_back(m + "e" + std::to_string(sk + f));
                    tokens.push_back("-" + m + "E" + std::to_string(sk + f));
                }
            }
            tokens.push_back(m);
        }
    }
    return tokens;
}

std::vector<std::string> DifferentialTokens() {
    std::mt19937_64 rng(20240611);
    std::vector<std::string> tokens = {"0", "-0", ".", "e5", std::string(64, '9'), std::string(64, '1'),
                                       "18446744073709551615", "18446744073709551616", "184467440737095516150",
                                       "1844674407370955161.5", "1844674407370955162" + std::string(45, '0'),
                                       "0." + std::string(62, '0'), "." + std::string(63, '7'),
                                       "1e9999", "1e-9999", "1e10000", "1e0000", "-0.0e-0000"};
    for (const std::string& t : BoundaryTokens()) tokens.push_back(t);
    for (int i = 0; i < 200000; ++i) tokens.push_back(RandomToken(rng));
    return tokens;
}

TEST(RealConversion, FastPathGivesThePlainBits) {
    int64_t mismatches = 0;
    for (const std::string& t : DifferentialTokens()) {
        long double fast = -1, plain = -1;
        const int32_t n = static_cast<int32_t>(t.size());
        const bool fastValid = ConvertRealToken(t.data(), n, fast);
        const bool plainValid = ConvertRealTokenPlain(t.data(), n, plain);
        ASSERT_EQ(fastValid, plainValid) << t;
        if (fastValid && !(BitsOf(fast) == BitsOf(plain))) {
            if (++mismatches <= 10) ADD_FAILURE() << t << ": " << Hex(BitsOf(fast)) << " vs " << Hex(BitsOf(plain));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The in-place path: a token it takes must be a valid token that it takes
// whole, with the plain bits; one it leaves must be left untouched. Every
// token stands in a block before each byte that may end it, and once at the
// very end of the block, where the in-place path cannot know it has ended.
TEST(RealConversion, InPlacePathGivesThePlainBitsOrLeavesTheToken) {
    const std::string enders[] = {" ", "\r\n", "\t", std::string(1, '\0'), std::string(1, '\x1a'), "\x7f"};
    int64_t mismatches = 0, taken = 0;
    for (const std::string& t : DifferentialTokens()) {
        long double plain = -1;
        const bool plainValid = ConvertRealTokenPlain(t.data(), static_cast<int32_t>(t.size()), plain);
        for (const std::string& ender : enders) {
            const std::string block = t + ender + "7";
            const char* p = block.data();
            const long double value = ConvertShortRealToken(p, block.data() + block.size());
            if (p == block.data()) continue;
            ++taken;
            ASSERT_TRUE(plainValid && ender != "\x7f") << t;
            ASSERT_EQ(p, block.data() + t.size()) << t;
            if (!(BitsOf(value) == BitsOf(plain))) {
                if (++mismatches <= 10) ADD_FAILURE() << t << ": " << Hex(BitsOf(value)) << " vs " << Hex(BitsOf(plain));
            }
        }
        const char* p = t.data();
        ConvertShortRealToken(p, t.data() + t.size());
        EXPECT_EQ(p, t.data()) << t << " taken without the byte that ends it";
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(taken, 0);
}

// Which tokens the in-place path takes: the common short forms, and none that
// could need more than an exact 64-bit m or a four-digit exponent.
TEST(RealConversion, InPlacePathTakesTheShortForms) {
    struct Case {
        const char* token;
        bool taken;
    };
    const Case cases[] = {
        {"0.123456789", true},          {"-0.998000026", true},         {"+7", true},
        {"5.", true},                   {".5", true},                   {"1.23456789e-05", true},
        {"9999999999999999999", true},  {"999999999.9999999999", true}, {"1E+9999", true},
        {"99999999999999999999", false}, {"0.0000000000000000001", false}, {"1e10000", false},
        {".", false},                   {"-", false},                   {"e5", false},
        {"1e", false},                  {"1e+", false},                 {"1.2.3", false},
        {"1,5", false},                 {"0x10", false},                {"inf", false},
    };
    for (const Case& c : cases) {
        const std::string block = std::string(c.token) + " ";
        const char* p = block.data();
        ConvertShortRealToken(p, block.data() + block.size());
        EXPECT_EQ(p != block.data(), c.taken) << c.token;
    }
}

// The in-place integer path against the full conversion, over every shape of
// decimal token and the hexadecimal forms it must leave alone.
TEST(IntegerConversion, InPlacePathAgreesWithTheFullConversion) {
    std::vector<std::string> tokens = {"0",  "-0", "+0", "0042", "999999999", "-999999999", "1000000000",
                                       "2147483647", "-2147483648", "2147483648", "$1F", "x1f", "0x1F", "0X0",
                                       "-", "+", "12a", "1.0", "-$1F", "000000000", "0000000001"};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string t = i % 3 == 0 ? "-" : i % 3 == 1 ? "" : "+";
        const int digits = 1 + static_cast<int>(rng() % 11);
        for (int d = 0; d < digits; ++d) t += static_cast<char>('0' + rng() % 10);
        tokens.push_back(t);
    }
    for (const std::string& t : tokens) {
        int32_t full = 0;
        const bool valid = ConvertIntegerToken(t.data(), static_cast<int32_t>(t.size()), full);
        const std::string block = t + "\r\n";
        const char* p = block.data();
        const int32_t value = ConvertShortIntegerToken(p, block.data() + block.size());
        const size_t digits = t.size() - (t[0] == '-' || t[0] == '+' ? 1 : 0);
        const bool shortForm = valid && t.find_first_not_of("+-0123456789") == std::string::npos && digits <= 9;
        ASSERT_EQ(p != block.data(), shortForm) << t;
        if (shortForm) {
            EXPECT_EQ(p, block.data() + t.size()) << t;
            EXPECT_EQ(value, full) << t;
        }
        p = t.data();
        ConvertShortIntegerToken(p, t.data() + t.size());
        EXPECT_EQ(p, t.data()) << t << " taken without the byte that ends it";
    }
}

}  // namespace
