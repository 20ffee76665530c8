#pragma once
// Ascending byte offsets kept small: each as its distance from the one
// before, seven bits a byte. A file whose every line ends in LF alone has
// one such place per line, and short lines take a byte each.
#include <cstdint>
#include <string>

namespace plomtool {

class TOffsetList {
public:
    // offset: not below the last one added.
    void Add(int64_t offset) {
        uint64_t step = static_cast<uint64_t>(offset - last_);
        for (; step >= 0x80; step >>= 7) bytes_.push_back(static_cast<char>(0x80 | (step & 0x7F)));
        bytes_.push_back(static_cast<char>(step));
        last_ = offset;
        if (count_++ == 0) first_ = offset;
    }
    int64_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    int64_t First() const { return first_; }  // -1 when empty
    int64_t Last() const { return count_ ? last_ : -1; }
    // f(offset) for each, in order.
    template <class F>
    void ForEach(F f) const {
        int64_t at = 0;
        for (size_t i = 0; i < bytes_.size();) {
            uint64_t step = 0;
            for (int shift = 0;; shift += 7) {
                const unsigned char b = static_cast<unsigned char>(bytes_[i++]);
                step |= static_cast<uint64_t>(b & 0x7F) << shift;
                if (b < 0x80) break;
            }
            at += static_cast<int64_t>(step);
            f(at);
        }
    }
    bool operator==(const TOffsetList& o) const { return count_ == o.count_ && bytes_ == o.bytes_; }

private:
    std::string bytes_;
    int64_t last_ = 0;
    int64_t first_ = -1;
    int64_t count_ = 0;
};

}  // namespace plomtool
