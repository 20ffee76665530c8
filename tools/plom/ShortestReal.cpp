// The digit search. Candidates come from the correctly rounded decimal of the
// value at full precision (17 digits for a Double, 9 for a Single): for each
// count of digits p from 1 up, the value cut to p digits and the next p-digit
// decimal above it are the two p-digit decimals around the value, and each is
// put to the loader's conversion as the very token the file will hold. The
// loader's conversion rounds up to three times in extended precision, so its
// verdict, not the C library's, decides. Its error stays below a hundredth of
// the value's last binary place (11 more bits, a few roundings), so a decimal
// farther than two places from the value cannot read back as it, and is not
// put to the conversion at all; that is what keeps the search fast. Beyond
// 17 digits glibc's exact printing gives the candidates for a value that
// would need more.
#include "tools/plom/ShortestReal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "loader/RealConversion.h"

namespace convert {
namespace {

constexpr uint64_t PowersOf10[20] = {1ull,
                                     10ull,
                                     100ull,
                                     1000ull,
                                     10000ull,
                                     100000ull,
                                     1000000ull,
                                     10000000ull,
                                     100000000ull,
                                     1000000000ull,
                                     10000000000ull,
                                     100000000000ull,
                                     1000000000000ull,
                                     10000000000000ull,
                                     100000000000000ull,
                                     1000000000000000ull,
                                     10000000000000000ull,
                                     100000000000000000ull,
                                     1000000000000000000ull,
                                     10000000000000000000ull};

// The longest digit string the fallback tries; the loader takes tokens of up
// to 64 bytes, and no Double has been seen to need more than 17 digits.
constexpr int MaxDigits = 25;

// The token for digits (no trailing zero) whose first digit stands at decimal
// exponent point: plain between 1e-5 and 1e17, otherwise with an exponent.
int FormatToken(bool negative, const char* digits, int count, int point, char* out) {
    char* p = out;
    if (negative) *p++ = '-';
    if (point >= -5 && point < 17) {
        if (point < 0) {
            *p++ = '0';
            *p++ = '.';
            for (int i = -1; i > point; --i) *p++ = '0';
            std::memcpy(p, digits, static_cast<size_t>(count));
            p += count;
        } else {
            for (int i = 0; i <= point; ++i) *p++ = i < count ? digits[i] : '0';
            if (count > point + 1) {
                *p++ = '.';
                std::memcpy(p, digits + point + 1, static_cast<size_t>(count - point - 1));
                p += count - point - 1;
            }
        }
    } else {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, static_cast<size_t>(count - 1));
            p += count - 1;
        }
        *p++ = 'e';
        p = std::to_chars(p, out + MaxRealText, point).ptr;
    }
    return static_cast<int>(p - out);
}

// The decimal digits of v without its trailing zeros (the first digit keeps
// its place).
int DigitsOf(uint64_t v, char* digits) {
    char text[20];
    int n = 0;
    do {
        text[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    int first = 0;
    while (first < n - 1 && text[first] == '0') ++first;  // trailing zeros, reversed
    const int count = n - first;
    for (int i = 0; i < count; ++i) digits[i] = text[n - 1 - i];
    return count;
}

// The integer significand of a finite value not 0: the value is it times its
// last binary place.
inline uint64_t Significand(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    return (bits >> 52 & 0x7FF) != 0 ? fraction | uint64_t(1) << 52 : fraction;
}
inline uint64_t Significand(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t fraction = bits & ((uint32_t(1) << 23) - 1);
    return (bits >> 23 & 0xFF) != 0 ? fraction | uint32_t(1) << 23 : fraction;
}

template <class Real>
bool LoaderReads(const char* token, int length, Real expected) {
    long double value;
    if (!ConvertRealToken(token, length, value)) return false;
    const Real stored = static_cast<Real>(value);
    return std::memcmp(&stored, &expected, sizeof stored) == 0;
}

// Tries the candidate with digits v (of p digits, leading digit at point);
// on success leaves the token in out and returns its length, else 0.
template <class Real>
int TryCandidate(bool negative, uint64_t v, int p, int point, Real x, char* out) {
    if (v == PowersOf10[p]) {  // 99..9 + 1: one digit more, the point moves up
        v = 1;
        ++point;
    }
    char digits[24];
    const int count = DigitsOf(v, digits);
    const int length = FormatToken(negative, digits, count, point, out);
    return LoaderReads(out, length, x) ? length : 0;
}

// Candidates of more digits than to_chars gives: glibc prints exactly.
template <class Real>
int LongSearch(Real x, char* out) {
    const bool negative = std::signbit(x);
    for (int p = 18; p <= MaxDigits; ++p) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*Le", p - 1, std::fabs(static_cast<long double>(x)));
        // d.ddd...e±X: the digits without the point, then the exponent.
        char digits[MaxDigits + 2];
        digits[0] = text[0];
        std::memcpy(digits + 1, text + 2, static_cast<size_t>(p - 1));
        const int point = std::atoi(text + p + 2);
        // The nearest p-digit decimal and its two neighbours in the last digit.
        for (int step : {0, -1, 1}) {
            char d[MaxDigits + 2];
            std::memcpy(d, digits, static_cast<size_t>(p));
            int i = p - 1;
            if (step > 0) {
                while (i >= 0 && d[i] == '9') d[i--] = '0';
                if (i < 0) continue;
                ++d[i];
            } else if (step < 0) {
                while (i >= 0 && d[i] == '0') d[i--] = '9';
                if (i <= 0 && d[0] == '1') continue;
                --d[i];
            }
            int count = p;
            while (count > 1 && d[count - 1] == '0') --count;
            const int length = FormatToken(negative, d, count, point, out);
            if (LoaderReads(out, length, x)) return length;
        }
    }
    throw std::domain_error("no decimal text reads back as this value");
}

// Full is the number of digits that always identifies a value of the type
// under correct rounding (17 or 9).
template <class Real, int Full>
int WriteShortest(Real x, char* out) {
    if (std::isnan(x)) throw std::domain_error("a number is not a number (NaN): a PLOM file has no text for it");
    const bool negative = std::signbit(x);
    if (x == 0) {
        const int length = negative ? 2 : 1;
        std::memcpy(out, negative ? "-0" : "0", static_cast<size_t>(length));
        return length;
    }
    if (std::isinf(x)) {
        const int length = negative ? 7 : 6;
        std::memcpy(out, negative ? "-1e5120" : "1e5120", static_cast<size_t>(length));
        return length;
    }
    // The value correctly rounded to Full digits: d.dddde±X.
    char text[48];
    const char* end = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, Full - 1).ptr;
    uint64_t all = static_cast<uint64_t>(text[0] - '0');
    for (int i = 2; i < Full + 1; ++i) all = all * 10 + static_cast<uint64_t>(text[i] - '0');
    int point = 0;
    std::from_chars(text + Full + 2 + (text[Full + 2] == '+' ? 1 : 0), end, point);

    // Distances in units of the last of the Full digits. One binary place of
    // the value is all / significand units; a candidate farther than two
    // places (plus the unit the Full-digit rounding may be off) cannot read
    // back as the value.
    const double reach = 2.0 * static_cast<double>(all) / static_cast<double>(Significand(x)) + 2.0;
    for (int p = 1; p <= Full; ++p) {
        const uint64_t scale = PowersOf10[Full - p];
        const uint64_t below = all / scale;
        const uint64_t rest = all % scale;
        if (rest == 0) {  // an exact cut: the one candidate of this length
            if (int n = TryCandidate(negative, below, p, point, x, out)) return n;
            continue;
        }
        // The nearer of the two first.
        const bool upFirst = rest * 2 >= scale;
        const uint64_t first = upFirst ? below + 1 : below;
        const uint64_t second = upFirst ? below : below + 1;
        const double firstDistance = static_cast<double>(upFirst ? scale - rest : rest);
        const double secondDistance = static_cast<double>(upFirst ? rest : scale - rest);
        if (firstDistance <= reach)
            if (int n = TryCandidate(negative, first, p, point, x, out)) return n;
        if (secondDistance <= reach)
            if (int n = TryCandidate(negative, second, p, point, x, out)) return n;
    }
    return LongSearch(x, out);
}

}  // namespace

int WriteShortestDouble(double x, char* out) { return WriteShortest<double, 17>(x, out); }
int WriteShortestSingle(float x, char* out) { return WriteShortest<float, 9>(x, out); }

}  // namespace convert
