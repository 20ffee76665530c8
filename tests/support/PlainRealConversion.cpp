#include "tests/support/PlainRealConversion.h"

#include <limits>

#include "loader/RealConversion.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// m times 10^k, one rounding per step of the module's power tables; beyond
// 10^+-5120 the value is infinity or zero whatever m is.
long double Scale(long double m, int64_t k) {
    constexpr int64_t Limit = 5120;
    if (k >= Limit) return std::numeric_limits<long double>::infinity();
    if (k <= -Limit) return 0.0L;
    const int32_t a = static_cast<int32_t>(k < 0 ? -k : k);
    const long double steps[3] = {PowersOfTen[a % 32], PowersOfTen32[(a / 32) % 16], PowersOfTen512[a / 512]};
    const bool used[3] = {true, (a / 32) % 16 != 0, a / 512 != 0};
    for (int s = 0; s < 3; ++s)
        if (used[s]) m = k > 0 ? m * steps[s] : m / steps[s];
    return m;
}

}  // namespace

bool ConvertRealTokenPlain(const char* token, int32_t length, long double& value) {
    if (length <= 0) return false;
    int32_t i = 0;
    const bool negative = token[0] == '-';
    if (token[0] == '+' || token[0] == '-') ++i;
    if (i == length) return false;  // a sign alone

    long double m = 0.0L;
    for (; i < length && IsDigit(token[i]); ++i) m = m * 10.0L + (token[i] - '0');
    int64_t fraction = 0;
    if (i < length && token[i] == '.')
        for (++i; i < length && IsDigit(token[i]); ++i, ++fraction) m = m * 10.0L + (token[i] - '0');

    // The exponent, taken at its full value up to where it no longer matters.
    int64_t e = 0;
    if (i < length) {
        if (token[i] != 'E' && token[i] != 'e') return false;
        ++i;
        const bool negativeExponent = i < length && token[i] == '-';
        if (i < length && (token[i] == '+' || token[i] == '-')) ++i;
        if (i == length) return false;
        for (; i < length; ++i) {
            if (!IsDigit(token[i])) return false;
            if (e < (int64_t(1) << 40)) e = e * 10 + (token[i] - '0');
        }
        if (negativeExponent) e = -e;
    }
    const long double result = Scale(m, e - fraction);
    value = negative ? -result : result;
    return true;
}
