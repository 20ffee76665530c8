#include "loader/RealConversion.h"

#include <limits>

// clang-format off
// 10^i, i = 0..31
const long double PowersOfTen[32] = {
    0x8000000000000000p-63L,  // 1e0
    0xA000000000000000p-60L,  // 1e1
    0xC800000000000000p-57L,  // 1e2
    0xFA00000000000000p-54L,  // 1e3
    0x9C40000000000000p-50L,  // 1e4
    0xC350000000000000p-47L,  // 1e5
    0xF424000000000000p-44L,  // 1e6
    0x9896800000000000p-40L,  // 1e7
    0xBEBC200000000000p-37L,  // 1e8
    0xEE6B280000000000p-34L,  // 1e9
    0x9502F90000000000p-30L,  // 1e10
    0xBA43B74000000000p-27L,  // 1e11
    0xE8D4A51000000000p-24L,  // 1e12
    0x9184E72A00000000p-20L,  // 1e13
    0xB5E620F480000000p-17L,  // 1e14
    0xE35FA931A0000000p-14L,  // 1e15
    0x8E1BC9BF04000000p-10L,  // 1e16
    0xB1A2BC2EC5000000p-7L,  // 1e17
    0xDE0B6B3A76400000p-4L,  // 1e18
    0x8AC7230489E80000p+0L,  // 1e19
    0xAD78EBC5AC620000p+3L,  // 1e20
    0xD8D726B7177A8000p+6L,  // 1e21
    0x878678326EAC9000p+10L,  // 1e22
    0xA968163F0A57B400p+13L,  // 1e23
    0xD3C21BCECCEDA100p+16L,  // 1e24
    0x84595161401484A0p+20L,  // 1e25
    0xA56FA5B99019A5C8p+23L,  // 1e26
    0xCECB8F27F4200F3Ap+26L,  // 1e27
    0x813F3978F8940984p+30L,  // 1e28
    0xA18F07D736B90BE5p+33L,  // 1e29
    0xC9F2C9CD04674EDFp+36L,  // 1e30
    0xFC6F7C4045812296p+39L,  // 1e31
};
// 10^(32 i), i = 0..15 (entry 0 is never used)
const long double PowersOfTen32[16] = {
    0x8000000000000000p-63L,  // 1e0
    0x9DC5ADA82B70B59Ep+43L,  // 1e32
    0xC2781F49FFCFA6D5p+149L,  // 1e64
    0xEFB3AB16C59B14A3p+255L,  // 1e96
    0x93BA47C980E98CE0p+362L,  // 1e128
    0xB616A12B7FE617AAp+468L,  // 1e160
    0xE070F78D3927556Bp+574L,  // 1e192
    0x8A5296FFE33CC930p+681L,  // 1e224
    0xAA7EEBFB9DF9DE8Ep+787L,  // 1e256
    0xD226FC195C6A2F8Cp+893L,  // 1e288
    0x81842F29F2CCE376p+1000L,  // 1e320
    0x9FA42700DB900AD2p+1106L,  // 1e352
    0xC4C5E310AEF8AA17p+1212L,  // 1e384
    0xF28A9C07E9B09C59p+1318L,  // 1e416
    0x957A4AE1EBF7F3D4p+1425L,  // 1e448
    0xB83ED8DC0795A262p+1531L,  // 1e480
};
// 10^(512 i), i = 0..9 (entry 0 is never used)
const long double PowersOfTen512[10] = {
    0x8000000000000000p-63L,  // 1e0
    0xE319A0AEA60E91C7p+1637L,  // 1e512
    0xC976758681750C17p+3338L,  // 1e1024
    0xB2B8353B3993A7E4p+5039L,  // 1e1536
    0x9E8B3B5DC53D5DE5p+6740L,  // 1e2048
    0x8CA554C020A1F0A6p+8441L,  // 1e2560
    0xF9895D25D88B5A8Bp+10141L,  // 1e3072
    0xDD5DC8A2BF27F3F8p+11842L,  // 1e3584
    0xC46052028A20979Bp+13543L,  // 1e4096
    0xAE3511626ED559F0p+15244L,  // 1e4608
};
// clang-format on

namespace {

// Beyond these the value is infinity or zero whatever the digits are.
constexpr int64_t ScaleLimit = 5120;
// The exponent is taken at its full value; past this it no longer matters.
constexpr int64_t ExponentCap = int64_t(1) << 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// m times 10^k, one rounding per table step.
inline long double Scale(long double m, int64_t k) {
    if (k >= ScaleLimit) return std::numeric_limits<long double>::infinity();
    if (k <= -ScaleLimit) return 0.0L;
    const int32_t a = static_cast<int32_t>(k < 0 ? -k : k);
    const int32_t mid = (a / 32) % 16;
    const int32_t high = a / 512;
    if (k > 0) {
        m *= PowersOfTen[a % 32];
        if (mid != 0) m *= PowersOfTen32[mid];
        if (high != 0) m *= PowersOfTen512[high];
    } else {
        m /= PowersOfTen[a % 32];
        if (mid != 0) m /= PowersOfTen32[mid];
        if (high != 0) m /= PowersOfTen512[high];
    }
    return m;
}

// The optional exponent part from token[i]; false when it is malformed or
// anything follows it.
bool ParseExponent(const char* token, int32_t length, int32_t i, int64_t& e) {
    e = 0;
    if (i == length) return true;
    if (token[i] != 'E' && token[i] != 'e') return false;
    ++i;
    bool negative = false;
    if (i < length && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    if (i == length) return false;
    for (; i < length; ++i) {
        if (!IsDigit(token[i])) return false;
        if (e < ExponentCap) e = e * 10 + (token[i] - '0');
    }
    if (negative) e = -e;
    return true;
}

// Where the sign ends: 1 after "+" or "-", else 0. false for a sign alone.
bool ParseSign(const char* token, int32_t length, int32_t& i, bool& negative) {
    i = 0;
    negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        i = 1;
    }
    return i < length;
}

// While the digits fit in 64 bits every step of the extended accumulation is
// exact, so an integer accumulation gives the same m. Beyond this value one
// more digit might not fit.
constexpr uint64_t ExactLimit = (std::numeric_limits<uint64_t>::max() - 9) / 10;

// Accumulates the digits from token[i]: in the integer while it is exact,
// then on as an extended real, as the plain algorithm would.
struct Accumulator {
    uint64_t exact = 0;
    long double rounded = 0.0L;
    bool inexact = false;

    void Add(int digit) {
        if (!inexact) {
            if (exact <= ExactLimit) {
                exact = exact * 10 + static_cast<uint64_t>(digit);
                return;
            }
            rounded = static_cast<long double>(exact);
            inexact = true;
        }
        rounded = rounded * 10.0L + digit;
    }
    long double Value() const { return inexact ? rounded : static_cast<long double>(exact); }
};

}  // namespace

bool ConvertRealToken(const char* token, int32_t length, long double& value) {
    if (length <= 0) return false;
    int32_t i;
    bool negative;
    if (!ParseSign(token, length, i, negative)) return false;
    Accumulator m;
    for (; i < length && IsDigit(token[i]); ++i) m.Add(token[i] - '0');
    int64_t fraction = 0;
    if (i < length && token[i] == '.') {
        for (++i; i < length && IsDigit(token[i]); ++i, ++fraction) m.Add(token[i] - '0');
    }
    int64_t e;
    if (!ParseExponent(token, length, i, e)) return false;
    long double result = Scale(m.Value(), e - fraction);
    value = negative ? -result : result;
    return true;
}

namespace {

// 10^19 - 1 < 2^64: nineteen digits never leave the exact range.
constexpr int32_t ShortRealDigits = 19;
constexpr int32_t ShortExponentDigits = 4;
// 999999999 < 2^31: nine digits are never out of range, whatever the sign.
constexpr int32_t ShortIntegerDigits = 9;

// A byte that ends a token: 0..32, 26 included.
bool EndsToken(char c) { return static_cast<unsigned char>(c) <= 32; }

// The end of a run of at most n bytes from p that stays before limit.
const char* RunEnd(const char* p, const char* limit, int32_t n) { return limit - p > n ? p + n : limit; }

}  // namespace

long double ConvertShortRealToken(const char*& token, const char* limit) {
    const char* p = token;
    bool negative = false;
    if (p < limit && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // Digits are taken up to one more than the short form holds, which is
    // enough to see that a token is longer.
    uint64_t m = 0;
    const char* start = p;
    for (const char* stop = RunEnd(p, limit, ShortRealDigits + 1); p < stop && IsDigit(*p); ++p)
        m = m * 10 + static_cast<uint64_t>(*p - '0');
    int32_t digits = static_cast<int32_t>(p - start);
    int32_t fraction = 0;
    if (p < limit && *p == '.') {
        start = ++p;
        for (const char* stop = RunEnd(p, limit, ShortRealDigits + 1 - digits); p < stop && IsDigit(*p); ++p)
            m = m * 10 + static_cast<uint64_t>(*p - '0');
        fraction = static_cast<int32_t>(p - start);
        digits += fraction;
    }
    if (digits == 0 || digits > ShortRealDigits) return 0.0L;
    int32_t e = 0;
    if (p < limit && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p < limit && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        start = p;
        for (const char* stop = RunEnd(p, limit, ShortExponentDigits + 1); p < stop && IsDigit(*p); ++p)
            e = e * 10 + (*p - '0');
        const int32_t exponentDigits = static_cast<int32_t>(p - start);
        if (exponentDigits == 0 || exponentDigits > ShortExponentDigits) return 0.0L;
        if (negativeExponent) e = -e;
    }
    if (p == limit || !EndsToken(*p)) return 0.0L;
    token = p;
    const long double result = Scale(static_cast<long double>(m), int64_t(e) - fraction);
    return negative ? -result : result;
}

int32_t ConvertShortIntegerToken(const char*& token, const char* limit) {
    const char* p = token;
    bool negative = false;
    if (p < limit && (*p == '+' || *p == '-')) negative = *p++ == '-';
    uint32_t magnitude = 0;  // a tenth digit may wrap it: such a token is left
    const char* start = p;
    for (const char* stop = RunEnd(p, limit, ShortIntegerDigits + 1); p < stop && IsDigit(*p); ++p)
        magnitude = magnitude * 10 + static_cast<uint32_t>(*p - '0');
    const int32_t digits = static_cast<int32_t>(p - start);
    if (digits == 0 || digits > ShortIntegerDigits || p == limit || !EndsToken(*p)) return 0;
    token = p;
    const int32_t value = static_cast<int32_t>(magnitude);
    return negative ? -value : value;
}

bool ConvertIntegerToken(const char* token, int32_t length, int32_t& value) {
    if (length <= 0) return false;
    int32_t i = 0;
    if (token[0] == '$' || token[0] == 'x' || token[0] == 'X') {
        i = 1;
    } else if (length >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        i = 2;
    }
    if (i > 0) {
        if (i == length) return false;
        uint32_t bits = 0;
        int32_t significant = 0;
        for (; i < length; ++i) {
            const char c = token[i];
            uint32_t digit;
            if (IsDigit(c)) digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
            else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
            else return false;
            if (significant > 0 || digit != 0) ++significant;
            if (significant > 8) return false;
            bits = (bits << 4) | digit;
        }
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        i = 1;
    }
    if (i == length) return false;
    int64_t magnitude = 0;
    const int64_t limit = negative ? int64_t(2147483648) : int64_t(2147483647);
    for (; i < length; ++i) {
        if (!IsDigit(token[i])) return false;
        magnitude = magnitude * 10 + (token[i] - '0');
        if (magnitude > limit) return false;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}
