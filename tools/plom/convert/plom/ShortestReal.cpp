// The digits. The loader's conversion rounds up to three times in extended
// precision, so its verdict, not the C library's, decides; its error stays
// below a hundredth of the value's last binary place (11 more bits, a few
// roundings), so a decimal farther than half a place and a little from the
// value cannot read back as it.
//
// The sure way, which almost every value takes: correct rounding's shortest
// decimal, reckoned in integers from the loader's own powers of ten, where it
// and the decimals the search would try before it lie clear of the value's
// rounding bounds. Their places are reckoned in fixed point from the same
// powers, to within a few thousandths of a binary place; a margin beyond that
// and the loader's error leaves no doubt what the loader reads them as, so
// none is converted.
//
// The quick way, for the few values near a bound (one in 35 random bit
// patterns, fewer coordinates): correct rounding's shortest text by the C
// library (std::to_chars), put once to the loader's conversion; then the one
// decimal of one digit fewer that lies near enough to the value, when there
// is one. Where that text does not read back, or where the search below could
// choose otherwise (both decimals of one length near enough), the search
// decides.
//
// The search. Candidates come from the correctly rounded decimal of the value
// at full precision (17 digits for a Double, 9 for a Single): for each count
// of digits p from 1 up, the value cut to p digits and the next p-digit
// decimal above it are the two p-digit decimals around the value, and each is
// put to the loader's conversion as the very token the file will hold, the
// nearer first; one farther than two places from the value is not put to the
// conversion at all. Beyond 17 digits glibc's exact printing gives the
// candidates for a value that would need more.
#include "tools/plom/convert/plom/ShortestReal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "loader/RealConversion.h"
#include "platform/FpuControl.h"
#include "tools/plom/convert/plom/Wide128.h"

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

// The readable bytes from where a token's digits begin, whatever their count.
constexpr int TokenDigitsRoom = 33;

// The token for digits (no trailing zero) whose first digit stands at decimal
// exponent point: plain between 1e-5 and 1e17, otherwise with an exponent.
int FormatToken(bool negative, const char* digits, int count, int point, char* out) {
    // Signs and the exponent's digits are written without branches: they
    // vary from number to number.
    char* p = out;
    *p = '-';
    p += negative ? 1 : 0;
    // Up to 17 digits the copies are of fixed sizes, past the text's end
    // (digits has TokenDigitsRoom readable bytes, out MaxRealText).
    const bool fixed = count <= 17;
    auto copy = [fixed](char* to, const char* from, int n, int most) {
        if (fixed) std::memcpy(to, from, static_cast<size_t>(most));  // a size the compiler sees
        else std::memcpy(to, from, static_cast<size_t>(n));
    };
    if (point >= -5 && point < 17) {
        if (point < 0) {
            std::memcpy(p, "0.0000", 6);
            p += 1 - point;
            copy(p, digits, count, 17);
            p += count;
        } else {
            const int whole = count < point + 1 ? count : point + 1;
            copy(p, digits, whole, 17);
            if (fixed) std::memset(p + whole, '0', 17);
            else std::memset(p + whole, '0', static_cast<size_t>(point + 1 - whole));
            p += point + 1;
            if (count > point + 1) {
                *p++ = '.';
                copy(p, digits + point + 1, count - point - 1, 16);
                p += count - point - 1;
            }
        }
    } else {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            copy(p, digits + 1, count - 1, 16);
            p += count - 1;
        }
        p[0] = 'e';
        p[1] = '-';
        p += point < 0 ? 2 : 1;
        const int e = point < 0 ? -point : point;  // below 10000
        const char exponent[8] = {static_cast<char>('0' + e / 1000), static_cast<char>('0' + e / 100 % 10),
                                  static_cast<char>('0' + e / 10 % 10), static_cast<char>('0' + e % 10)};
        const int count = 1 + (e >= 10 ? 1 : 0) + (e >= 100 ? 1 : 0) + (e >= 1000 ? 1 : 0);
        std::memcpy(p, exponent + 4 - count, 4);
        p += count;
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

// Whether the loader reads token back as expected: its extended value stored
// as a Stored (as the record keeps it), then taken as a Real.
template <class Real, class Stored>
bool LoaderReads(const char* token, int length, Real expected) {
    long double value;
    if (!ConvertRealToken(token, length, value)) return false;
    const Real stored = static_cast<Real>(static_cast<Stored>(value));
    return std::memcmp(&stored, &expected, sizeof stored) == 0;
}

// Tries the candidate with digits v (of p digits, leading digit at point);
// on success leaves the token in out and returns its length, else 0.
template <class Real, class Stored>
int TryCandidate(bool negative, uint64_t v, int p, int point, Real x, char* out) {
    if (v == PowersOf10[p]) {  // 99..9 + 1: one digit more, the point moves up
        v = 1;
        ++point;
    }
    char digits[TokenDigitsRoom] = {};
    const int count = DigitsOf(v, digits);
    const int length = FormatToken(negative, digits, count, point, out);
    return LoaderReads<Real, Stored>(out, length, x) ? length : 0;
}

// Candidates of more digits than to_chars gives: glibc prints exactly.
template <class Real, class Stored>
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
            char d[TokenDigitsRoom] = {};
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
            if (LoaderReads<Real, Stored>(out, length, x)) return length;
        }
    }
    throw std::domain_error("no decimal text reads back as this value");
}

// Full is the number of digits that always identifies a value of the type
// under correct rounding (17 or 9). x is finite and not 0.
template <class Real, class Stored, int Full>
int Search(Real x, char* out) {
    const bool negative = std::signbit(x);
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
            if (int n = TryCandidate<Real, Stored>(negative, below, p, point, x, out)) return n;
            continue;
        }
        // The nearer of the two first.
        const bool upFirst = rest * 2 >= scale;
        const uint64_t first = upFirst ? below + 1 : below;
        const uint64_t second = upFirst ? below : below + 1;
        const double firstDistance = static_cast<double>(upFirst ? scale - rest : rest);
        const double secondDistance = static_cast<double>(upFirst ? rest : scale - rest);
        if (firstDistance <= reach)
            if (int n = TryCandidate<Real, Stored>(negative, first, p, point, x, out)) return n;
        if (secondDistance <= reach)
            if (int n = TryCandidate<Real, Stored>(negative, second, p, point, x, out)) return n;
    }
    return LongSearch<Real, Stored>(x, out);
}

// A decimal farther from the value than this many of its binary places
// cannot read back as it: half a place, the loader's error and room to spare.
constexpr double Near = 0.55;

// NaN, zeros and infinities have one text each; 0 for any other value.
template <class Real>
int SpecialText(Real x, char* out) {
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
    return 0;
}

template <class Real, class Stored, int Full>
int SearchShortest(Real x, char* out) {
    if (int n = SpecialText(x, out)) return n;
    return Search<Real, Stored, Full>(x, out);
}

// A decimal of p digits, the integer v, its first digit at decimal exponent
// point.
struct TDecimal {
    int P = 0;
    uint64_t V = 0;
    int Point = 0;
};

// The number that eight digit characters stand for, all at once.
inline uint64_t EightDigits(uint64_t bytes) {
    bytes -= 0x3030303030303030ull;
    bytes = (bytes * 10) + (bytes >> 8);  // pairs
    bytes = (((bytes & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
             (((bytes >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
            32;
    return bytes;
}

// The eight digit characters of v (below 10^8, leading zeros kept), the
// first in the lowest byte, which is the first in memory: two halves of four
// digits, then pairs, then single digits, each split in lanes of one word.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a word's lowest byte comes first");
inline uint64_t EightDigitText(uint32_t v) {
    const uint64_t fours = v / 10000 | static_cast<uint64_t>(v % 10000) << 32;
    const uint64_t hundreds = (fours * 10486 >> 20) & 0x0000007F0000007Full;  // x / 100 below 43,699
    const uint64_t pairs = (fours - 100 * hundreds) << 16 | hundreds;
    const uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000Full;  // x / 10 below 179
    return ((pairs - 10 * tens) << 8 | tens) + 0x3030303030303030ull;
}

// The 17 digit characters of v (below 10^17, leading zeros kept).
inline void SeventeenDigitText(uint64_t v, char* text) {
    const uint64_t high = v / 100000000;
    const uint64_t first = EightDigitText(static_cast<uint32_t>(high % 100000000));
    const uint64_t second = EightDigitText(static_cast<uint32_t>(v % 100000000));
    text[0] = static_cast<char>('0' + high / 100000000);
    std::memcpy(text + 1, &first, 8);
    std::memcpy(text + 9, &second, 8);
}

// The number of the first n (0 to 8) digit characters from text.
inline uint64_t LeadingDigits(const char* text, int n) {
    uint64_t bytes;
    std::memcpy(&bytes, text, sizeof bytes);
    // The n digits moved to the end of the eight, zeros before them.
    const uint64_t aligned = n == 0 ? 0 : bytes << (64 - 8 * n);
    const uint64_t zeros = n == 8 ? 0 : 0x3030303030303030ull >> (8 * n);
    return EightDigits(aligned | zeros);
}

// Correct rounding's shortest decimal of a value, by the C library; its
// digits are left in text from text + 1 on.
template <class Real>
void ShortestDecimal(Real magnitude, TDecimal& d, char (&text)[48]) {
    // d[.ddd]e±X, X of two or three digits.
    const char* end = std::to_chars(text, text + 32, magnitude, std::chars_format::scientific).ptr;
    const char* e = end[-4] == 'e' ? end - 4 : end - 5;
    const int after = e == text + 1 ? 0 : static_cast<int>(e - text) - 2;  // digits after the point
    text[1] = text[0];
    d.P = after + 1;
    const int first = after < 8 ? after : 8;
    d.V = ((static_cast<uint64_t>(text[0] - '0') * PowersOf10[first] + LeadingDigits(text + 2, first)) *
               PowersOf10[after - first] +
           LeadingDigits(text + 10, after - first));
    int point = 10 * (e[2] - '0') + (e[3] - '0');
    if (end - e == 5) point = point * 10 + (e[4] - '0');
    d.Point = e[1] == '-' ? -point : point;
}

// 10^q for every q a shortest decimal may take, as a 64-bit significand and
// a binary exponent, from the loader's tables: exact for q from 0 to 27, one
// rounding away for q from -27 to -1, a few beyond.
struct TPower {
    uint64_t Significand;
    int Exponent;  // 10^q = Significand * 2^Exponent
};
class TPowersOfTen {
public:
    static constexpr int Least = -360, Most = 324;
    TPowersOfTen() {
        const FpuControlScope extended(ModuleFpuControlWord);  // made before main sets it
        for (int q = Least; q <= Most; ++q) {
            const int a = q < 0 ? -q : q;
            long double power = PowersOfTen[a % 32];
            if ((a / 32) % 16 != 0) power *= PowersOfTen32[(a / 32) % 16];
            if (a / 512 != 0) power *= PowersOfTen512[a / 512];
            if (q < 0) power = 1.0L / power;
            int exponent = 0;
            const long double fraction = std::frexp(power, &exponent);  // [1/2, 1)
            powers_[q - Least] = {static_cast<uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
        }
    }
    const TPower& operator()(int q) const { return powers_[q - Least]; }

private:
    TPower powers_[Most - Least + 1];
};
const TPowersOfTen PowerOfTen;

// A finite value not 0 as its integer significand times 2^Exponent, the
// place of its last binary digit.
template <class Real>
int PlaceExponent(Real x) {
    constexpr int Bits = std::numeric_limits<Real>::digits - 1;
    constexpr int Bias = std::numeric_limits<Real>::max_exponent - 1;
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof x);
    const int biased = static_cast<int>(bits >> Bits & ((uint64_t(1) << (sizeof(Real) * 8 - 1 - Bits)) - 1));
    return (biased == 0 ? 1 : biased) - Bias - Bits;
}

// Distances below are in fixed point, in 2^-Fraction parts of the value's
// binary place, 128 bits wide: the compiler's integer where it has one, two
// 64-bit halves where not (the 32-bit Windows build), the same bits either way.
constexpr int Fraction = 20;
#ifdef __SIZEOF_INT128__
using TFixed = __int128;
inline TFixed Product(uint64_t a, uint64_t b) { return static_cast<TFixed>(static_cast<unsigned __int128>(a) * b); }
// The bits of m moved left, or right with zeros coming in where shift is negative.
inline TFixed ShiftedBits(TFixed m, int shift) {
    const auto u = static_cast<unsigned __int128>(m);
    return static_cast<TFixed>(shift >= 0 ? u << shift : u >> -shift);
}
inline uint64_t LowBits(TFixed m) { return static_cast<uint64_t>(m); }
#else
using TFixed = TWide128;
inline TFixed Product(uint64_t a, uint64_t b) { return TWide128::Product(a, b); }
inline TFixed ShiftedBits(TFixed m, int shift) { return shift >= 0 ? m << shift : m.ShiftedRightUnsigned(-shift); }
inline uint64_t LowBits(TFixed m) { return m.Low(); }
#endif
inline TFixed Magnitude(TFixed x) {
    const TFixed sign = x >> 127;
    return (x ^ sign) - sign;
}

// The number of decimal digits of v, not 0.
inline int DigitCount(uint64_t v) {
    const int bits = 64 - __builtin_clzll(v);
    const int guess = (bits * 1233) >> 12;  // bits * log10(2), at most one short
    return guess + (v >= PowersOf10[guess] ? 1 : 0);
}

// The high 64 bits of the product of a and b, the last of them set where
// the low ones are not all 0: rounded to odd, it stays on the right side of
// every multiple of two.
inline uint64_t HighProductToOdd(uint64_t a, uint64_t b) {
    const TFixed product = Product(a, b);
    return LowBits(ShiftedBits(product, -64)) | (LowBits(product) != 0 ? 1 : 0);
}

// Correct rounding's shortest decimal, reckoned from the loader's powers of
// ten without the C library: the value scaled by 10^-k so that its binary
// place spans one to ten units, hence 16 or 17 digits for a normal Double;
// the one multiple of ten units inside the rounding interval where there is
// one (no shorter decimal lies inside then), else the unit inside, or the
// nearer of those inside. The reckoning is off by thousandths of a unit and
// ties are not told apart, so near a bound or a midpoint it may name another
// decimal: the check that follows it decides, never this. False where it
// names none.
template <class Real>
[[gnu::always_inline]] inline bool ReckonedDecimal(Real magnitude, TDecimal& d) {
    constexpr int SignificandBits = std::numeric_limits<Real>::digits - 1;
    const uint64_t significand = Significand(magnitude);
    const int place = PlaceExponent(magnitude);
    const int k = (place * 78913) >> 18;  // floor(place * log10(2))
    if (-k > TPowersOfTen::Most) return false;
    const TPower& power = PowerOfTen(-k);
    // Four times the scaled value and its interval's ends, whole units in
    // the high half of the product: the significand is moved up by the 1 to
    // 4 bits the power leaves.
    const int up = 64 + place + power.Exponent;
    const bool powerOfTwo = significand == uint64_t(1) << SignificandBits && magnitude > std::numeric_limits<Real>::min();
    const uint64_t quarter = significand << 2;
    const uint64_t value = HighProductToOdd(quarter << up, power.Significand);
    const uint64_t low = HighProductToOdd((quarter - (powerOfTwo ? 1 : 2)) << up, power.Significand);
    const uint64_t high = HighProductToOdd((quarter + 2) << up, power.Significand);
    const uint64_t whole = value >> 2;
    const uint64_t tens = whole / 10;
    const bool tensIn = low <= 40 * tens, nextTensIn = 40 * tens + 40 <= high;
    const bool unitIn = low <= 4 * whole, nextUnitIn = 4 * whole + 4 <= high;
    // Chosen without branches: which way it goes varies from value to value.
    const bool byTens = tensIn != nextTensIn;
    const uint64_t byUnits = whole + (unitIn != nextUnitIn ? nextUnitIn : value > 4 * whole + 2);
    uint64_t v = byTens ? tens + nextTensIn : byUnits;
    int q = k + byTens;
    if (v == 0) return false;
    while (v % 10000 == 0) {
        v /= 10000;
        q += 4;
    }
    if (v % 100 == 0) {
        v /= 100;
        q += 2;
    }
    if (v % 10 == 0) {
        v /= 10;
        q += 1;
    }
    d.V = v;
    d.P = DigitCount(v);
    d.Point = q + d.P - 1;
    return true;
}

// What the search writes, where it can be told without the loader's
// conversion: d lies clear inside the value's rounding interval, the
// decimals of one digit fewer on either side clear outside it, and the
// search tries d first of its length, or the decimal of its length above it,
// clear inside too. Clear: by more than the loader's error and the
// reckoning's together: by 1/512 of a place where the token's exponent is
// at most 27 either way (one rounding of extended precision each, 1/4096 and
// 1/2048 of a place at most), by 1/128 beyond (a few roundings each, under
// 6/1000 together). magnitude is finite and not 0.
enum class TSure { Unsure, Decimal, OneAbove };

// A decimal v * 10^q against a value: how far it lies from the value, how
// far one step of 10^q goes, and where the value's rounding interval ends,
// in fixed point, with the clearance a bound needs (below).
struct TOffsets {
    TFixed T, Step, Low, High, Clear;
    int Place;  // the exponent of the value's last binary place
};

// m * 10^q (m a multiple of the power's significand) in parts of the place.
inline TFixed Scaled(const TPower& power, TFixed m, int place) {
    return ShiftedBits(m, power.Exponent - place + Fraction);
}

// Inline: the result stays in registers, which counts on the quick path.
template <class Real>
[[gnu::always_inline]] inline TOffsets OffsetsOf(Real magnitude, uint64_t v, int q) {
    constexpr int SignificandBits = std::numeric_limits<Real>::digits - 1;
    const uint64_t significand = Significand(magnitude);
    TOffsets o;
    o.Place = PlaceExponent(magnitude);
    // Below a power of two (not the least normal one) the values lie twice
    // as close: the interval reaches a quarter place down, not a half.
    const bool powerOfTwo = significand == uint64_t(1) << SignificandBits && magnitude > std::numeric_limits<Real>::min();
    constexpr int64_t One = int64_t(1) << Fraction;
    o.Clear = q >= -27 && q <= 27 ? TFixed(One / 512) : TFixed(One / 128);
    o.High = TFixed(One / 2);
    o.Low = powerOfTwo ? TFixed(-One / 4) : TFixed(-One / 2);
    const TPower& power = PowerOfTen(q);
    o.Step = Scaled(power, TFixed(power.Significand), o.Place);
    o.T = Scaled(power, Product(v, power.Significand), o.Place) -
          (static_cast<TFixed>(significand) << Fraction);
    return o;
}

// 2^-shift parts of m, a power's significand (at least 2^63), or cap where
// that is more.
inline int64_t CappedPart(uint64_t m, int shift, int64_t cap) {
    if (shift >= 0) return cap;
    const uint64_t part = shift <= -64 ? 0 : m >> -shift;
    return part < static_cast<uint64_t>(cap) ? static_cast<int64_t>(part) : cap;
}

// Inline with the reckoning: the two share the value's parts.
template <class Real, int Full>
[[gnu::always_inline]] inline TSure SurelySearchWrites(Real magnitude, const TDecimal& d) {
    constexpr int SignificandBits = std::numeric_limits<Real>::digits - 1;
    const uint64_t significand = Significand(magnitude);
    const int place = PlaceExponent(magnitude);
    const int q = d.Point - (d.P - 1);
    // Below a power of two (not the least normal one) the values lie twice
    // as close: the interval reaches a quarter place down, not a half.
    const bool powerOfTwo = significand == uint64_t(1) << SignificandBits && magnitude > std::numeric_limits<Real>::min();
    constexpr int64_t One = int64_t(1) << Fraction;
    const int64_t clear = q >= -27 && q <= 27 ? One / 512 : One / 128;
    const int64_t high = One / 2, low = powerOfTwo ? -One / 4 : -One / 2;
    // How far d lies from the value, reckoned at full width; only a decimal
    // within two places can be sure, and from there on the distances are
    // reckoned in 64 bits. One step of 10^q, and one unit of the Full digits,
    // are capped: beyond the caps every test below comes out as it would
    // without them (a neighbour that far lies outside, a midpoint that far
    // is none).
    const TPower& power = PowerOfTen(q);
    const int shift = power.Exponent - place + Fraction;
    const TFixed wide =
        ShiftedBits(Product(d.V, power.Significand), shift) - (static_cast<TFixed>(significand) << Fraction);
    if (!(wide < TFixed(2 * One)) || !(TFixed(-2 * One) < wide)) return TSure::Unsure;
    const int64_t t = static_cast<int64_t>(LowBits(wide));
    const int64_t step = CappedPart(power.Significand, shift, int64_t(1) << 40);
    const TPower& fullPower = PowerOfTen(q - (Full - d.P));
    const int64_t fullUnit = CappedPart(fullPower.Significand, fullPower.Exponent - place + Fraction, int64_t(1) << 36);
    auto outside = [&](int64_t s) { return (s < low - clear) | (s > high + clear); };
    auto magnitudeOf = [](int64_t x) {
        const int64_t sign = x >> 63;
        return (x ^ sign) - sign;
    };
    // The tests are combined without branches: which of them fail varies
    // from value to value.
    const int64_t last = static_cast<int64_t>(d.V % 10);
    const bool sure = (t > low + clear) & (t < high - clear) &
                      ((d.P == 1) | (outside(t - last * step) & outside(t + (10 - last) * step)));
    // The other decimal of p digits around the value, and the order in
    // which the search tries the two. With all Full digits it tries only
    // the nearest decimal; with fewer, the one that the value cut to Full
    // digits lies nearer to first, the upper where that cut is their very
    // midpoint (a decimal of Full digits), as it is when the value lies
    // within half a unit of the Full digits from it. Where the other lies
    // clear outside, the order does not matter. The one above, where the
    // search takes it, is no decimal of one digit fewer: they lie outside.
    const int64_t below = t >> 63;  // all ones where d lies below the value
    const int64_t other = t - step + (2 * step & below);
    const int64_t a = magnitudeOf(t), b = magnitudeOf(other);
    const int64_t fromMiddle = magnitudeOf(t + other);
    const bool full = d.P == Full, otherOutside = outside(other);
    const bool offMiddle = fromMiddle > fullUnit + 2 * clear, onMiddle = fromMiddle < fullUnit - 2 * clear;
    const bool decimal = full ? a + clear < b : otherOutside | (offMiddle & (a < b)) | (onMiddle & (t > 0));
    const bool above = !full & !otherOutside & onMiddle & (t < 0) & (other < high - clear);
    return !sure ? TSure::Unsure : decimal ? TSure::Decimal : above ? TSure::OneAbove : TSure::Unsure;
}

// The quick way, for the values the sure way leaves.
template <class Real, class Stored, int Full>
int WriteNearBound(Real x, char* out) {
    const bool negative = std::signbit(x);
    TDecimal d;
    char text[48] = {};
    ShortestDecimal(std::fabs(x), d, text);
    const char* digits = text + 1;
    const int p = d.P;
    const uint64_t v = d.V;
    const int point = d.Point;
    const int length = FormatToken(negative, digits, p, point, out);
    switch (SurelySearchWrites<Real, Full>(std::fabs(x), d)) {
    case TSure::Decimal: return length;
    case TSure::OneAbove: {
        char above[TokenDigitsRoom] = {};
        return FormatToken(negative, above, DigitsOf(v + 1, above), point, out);
    }
    case TSure::Unsure: break;
    }
    if (!LoaderReads<Real, Stored>(out, length, x)) return Search<Real, Stored, Full>(x, out);

    // One binary place of the value in units of the last digit. The other
    // decimal of p digits is at least half a unit away; where that is near
    // enough to read back too, the search tries the one its Full digits round
    // to first, which is this one unless they end in 5 and zeros after p.
    const double place = static_cast<double>(v) / static_cast<double>(Significand(x));
    if (p < Full && 0.5 <= Near * place) {
        char full[48];
        std::to_chars(full, full + sizeof full, std::fabs(x), std::chars_format::scientific, Full - 1);
        // d.ddd: digit k (from 0) stands at full[k + 1] for k > 0.
        bool half = full[p + 1] == '5';
        for (int k = p + 1; half && k < Full; ++k) half = full[k + 1] == '0';
        if (half) return Search<Real, Stored, Full>(x, out);
    }
    if (p == 1) return length;
    // The decimals of p - 1 digits on either side, at least their distance
    // less half a unit away. Where one of them is near enough it is the only
    // shorter text that can read back: a decimal of fewer digits still is one
    // of these two, or farther.
    const uint64_t last = v % 10;
    const bool below = static_cast<double>(last) - 0.5 <= Near * place;
    const bool above = 9.5 - static_cast<double>(last) <= Near * place;
    if (!below && !above) return length;
    bool upFirst = above;
    if (below && above) {
        // Both: the search's order, a text of fewer digits first, else the
        // nearer by the Full digits, which are the p digits when p is Full.
        // Unless the decimals of p - 1 digits lie farther apart than the
        // reach, two on one side could both be near: the search decides.
        if (p < Full || 10.0 <= Near * place) return Search<Real, Stored, Full>(x, out);
        const bool belowShorter = (v / 10) % 10 == 0, aboveShorter = (v / 10 + 1) % 10 == 0;
        upFirst = belowShorter == aboveShorter ? last >= 5 : aboveShorter;
    }
    char shorter[MaxRealText];
    for (int k = 0; k < (below && above ? 2 : 1); ++k) {
        const bool up = k == 0 ? upFirst : !upFirst;
        if (int n = TryCandidate<Real, Stored>(negative, v / 10 + (up ? 1 : 0), p - 1, point, x, shorter)) {
            std::memcpy(out, shorter, static_cast<size_t>(n));
            return n;
        }
    }
    return length;
}

template <class Real, class Stored, int Full>
int WriteShortest(Real x, char* out) {
    const Real magnitude = std::fabs(x);
    if (!(magnitude > 0) || !(magnitude <= std::numeric_limits<Real>::max())) return SpecialText(x, out);
    TDecimal d;
    if (ReckonedDecimal(magnitude, d)) {
        const TSure sure = SurelySearchWrites<Real, Full>(magnitude, d);
        if (sure != TSure::Unsure) {
            // The one above has as many digits, none of them a trailing zero:
            // it is no decimal of one digit fewer.
            char digits[17 + TokenDigitsRoom];
            SeventeenDigitText(sure == TSure::OneAbove ? d.V + 1 : d.V, digits);
            return FormatToken(std::signbit(x), digits + 17 - d.P, d.P, d.Point, out);
        }
    }
    return WriteNearBound<Real, Stored, Full>(x, out);
}

}  // namespace

int WriteShortestDouble(double x, char* out) { return WriteShortest<double, double, 17>(x, out); }
int WriteShortestSingle(float x, char* out) { return WriteShortest<float, float, 9>(x, out); }
int WriteShortestSingleAsDouble(float x, char* out) { return WriteShortest<float, double, 9>(x, out); }
bool SingleTextReadsAs(float f, double x) {
    const float magnitude = std::fabs(f);
    if (magnitude != 0 && std::isfinite(f) && std::isfinite(x) && std::signbit(f) == std::signbit(x)) {
        // The decimal the writer writes, where it is sure of it without the
        // loader, and where that lies against x's rounding interval.
        TDecimal d;
        const TSure sure = ReckonedDecimal(magnitude, d) ? SurelySearchWrites<float, 9>(magnitude, d) : TSure::Unsure;
        if (sure != TSure::Unsure) {
            const TOffsets o = OffsetsOf(std::fabs(x), sure == TSure::OneAbove ? d.V + 1 : d.V, d.Point - (d.P - 1));
            if (o.T > o.Low + o.Clear && o.T < o.High - o.Clear) return true;
            if (o.T < o.Low - o.Clear || o.T > o.High + o.Clear) return false;
        }
    }
    char text[MaxRealText];
    const int length = WriteShortestSingleAsDouble(f, text);
    long double back = 0;
    return ConvertRealToken(text, length, back) && static_cast<double>(back) == x;
}

bool SurelyWritesDouble(double x) {
    const double magnitude = std::fabs(x);
    if (!(magnitude > 0) || !(magnitude <= std::numeric_limits<double>::max())) return true;  // one text each
    TDecimal d;
    return ReckonedDecimal(magnitude, d) && SurelySearchWrites<double, 17>(magnitude, d) != TSure::Unsure;
}

int SearchShortestDouble(double x, char* out) { return SearchShortest<double, double, 17>(x, out); }
int SearchShortestSingle(float x, char* out) { return SearchShortest<float, float, 9>(x, out); }
int SearchShortestSingleAsDouble(float x, char* out) { return SearchShortest<float, double, 9>(x, out); }

}  // namespace convert
