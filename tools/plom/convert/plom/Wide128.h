// A two's-complement 128-bit integer of two 64-bit halves, for compilers that
// have none (32-bit mingw): the operations the digits' quick path asks of
// __int128, with its results bit for bit (wrapping, arithmetic right shift).
#pragma once

#include <cstdint>

namespace convert {

class TWide128 {
public:
    constexpr TWide128() = default;
    constexpr TWide128(int v) : TWide128(static_cast<int64_t>(v)) {}
    constexpr TWide128(int64_t v) : hi_(v < 0 ? ~uint64_t(0) : 0), lo_(static_cast<uint64_t>(v)) {}
    constexpr TWide128(uint64_t v) : hi_(0), lo_(v) {}
    static constexpr TWide128 FromHalves(uint64_t hi, uint64_t lo) {
        TWide128 w;
        w.hi_ = hi;
        w.lo_ = lo;
        return w;
    }
    constexpr uint64_t High() const { return hi_; }
    constexpr uint64_t Low() const { return lo_; }

    // The full product of two 64-bit numbers, from 32-bit limbs.
    static constexpr TWide128 Product(uint64_t a, uint64_t b) {
        const uint64_t a0 = static_cast<uint32_t>(a), a1 = a >> 32;
        const uint64_t b0 = static_cast<uint32_t>(b), b1 = b >> 32;
        const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const uint64_t middle = (p00 >> 32) + static_cast<uint32_t>(p01) + static_cast<uint32_t>(p10);
        return FromHalves(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                          middle << 32 | static_cast<uint32_t>(p00));
    }

    friend constexpr TWide128 operator+(TWide128 a, TWide128 b) {
        const uint64_t lo = a.lo_ + b.lo_;
        return FromHalves(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
    }
    friend constexpr TWide128 operator-(TWide128 a, TWide128 b) {
        return FromHalves(a.hi_ - b.hi_ - (a.lo_ < b.lo_ ? 1 : 0), a.lo_ - b.lo_);
    }
    friend constexpr TWide128 operator-(TWide128 a) { return TWide128() - a; }
    friend constexpr TWide128 operator*(TWide128 a, TWide128 b) {
        const TWide128 low = Product(a.lo_, b.lo_);
        return FromHalves(low.hi_ + a.hi_ * b.lo_ + a.lo_ * b.hi_, low.lo_);
    }
    friend constexpr TWide128 operator&(TWide128 a, TWide128 b) { return FromHalves(a.hi_ & b.hi_, a.lo_ & b.lo_); }
    friend constexpr TWide128 operator^(TWide128 a, TWide128 b) { return FromHalves(a.hi_ ^ b.hi_, a.lo_ ^ b.lo_); }
    friend constexpr bool operator<(TWide128 a, TWide128 b) {
        const int64_t ah = static_cast<int64_t>(a.hi_), bh = static_cast<int64_t>(b.hi_);
        return ah < bh || (ah == bh && a.lo_ < b.lo_);
    }
    friend constexpr bool operator>(TWide128 a, TWide128 b) { return b < a; }
    friend constexpr bool operator==(TWide128 a, TWide128 b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }

    // Shifts by 0 to 127 places; the right shift copies the sign.
    constexpr TWide128 operator<<(int s) const {
        if (s == 0) return *this;
        if (s >= 64) return FromHalves(lo_ << (s - 64), 0);
        return FromHalves(hi_ << s | lo_ >> (64 - s), lo_ << s);
    }
    constexpr TWide128 operator>>(int s) const {
        const int64_t hi = static_cast<int64_t>(hi_);
        if (s == 0) return *this;
        if (s >= 64) return FromHalves(static_cast<uint64_t>(hi >> 63), static_cast<uint64_t>(hi >> (s - 64)));
        return FromHalves(static_cast<uint64_t>(hi >> s), lo_ >> s | hi_ << (64 - s));
    }
    // The bits taken as unsigned, moved right with zeros coming in.
    constexpr TWide128 ShiftedRightUnsigned(int s) const {
        if (s == 0) return *this;
        if (s >= 64) return FromHalves(0, hi_ >> (s - 64));
        return FromHalves(hi_ >> s, lo_ >> s | hi_ << (64 - s));
    }

private:
    uint64_t hi_ = 0, lo_ = 0;
};

}  // namespace convert
