#pragma once
// Byte offsets that never decrease, as the reader's position gives them, in
// two bytes each: the step from the offset before, every 256th offset kept
// whole, and a step too long for two bytes in a short list of its own. The
// places of a large file cost a quarter of whole offsets, and the pages a
// check touches with them as few.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace plomtool {

class TPlaceList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        steps_.clear();
        whole_.clear();
        long_.clear();
        size_ = 0;
    }
    void reserve(size_t n) {
        steps_.reserve(n);
        whole_.reserve(n / Every + 1);
    }
    // offset: no less than back(). May throw std::bad_alloc, and then keeps
    // what it held.
    void push_back(int64_t offset) {
        const int64_t step = offset - last_;
        if (size_ % Every != 0 && step < Long) steps_.push_back(static_cast<uint16_t>(step));
        else PushRare(offset, step);
        last_ = offset;
        ++size_;
    }
    int64_t front() const { return whole_.front(); }
    int64_t back() const { return last_; }
    // Counted on from the whole offset before it: at most 255 steps.
    int64_t operator[](size_t i) const {
        int64_t offset = whole_[i / Every];
        for (size_t j = i / Every * Every + 1; j <= i; ++j) offset += Step(j);
        return offset;
    }
    // see(i, offset) for each offset in order.
    template <class See>
    void ForEach(See see) const {
        int64_t offset = 0;
        for (size_t i = 0; i < size_; ++i) {
            offset = i % Every == 0 ? whole_[i / Every] : offset + Step(i);
            see(i, offset);
        }
    }

private:
    // A whole offset or a long step, out of the common path.
    void PushRare(int64_t offset, int64_t step) {
        if (size_ % Every == 0) {
            whole_.push_back(offset);
            try {
                steps_.push_back(0);
            } catch (...) {
                whole_.pop_back();
                throw;
            }
        } else {
            long_.push_back({size_, step});
            try {
                steps_.push_back(Long);
            } catch (...) {
                long_.pop_back();
                throw;
            }
        }
    }
    static constexpr size_t Every = 256;
    static constexpr uint16_t Long = 65535;
    int64_t Step(size_t i) const {
        if (steps_[i] != Long) return steps_[i];
        const auto at = std::lower_bound(long_.begin(), long_.end(), std::pair<size_t, int64_t>(i, INT64_MIN));
        return at->second;
    }
    std::vector<uint16_t> steps_;                  // per offset; 0 where it is kept whole
    std::vector<int64_t> whole_;                   // offsets 0, Every, 2 Every, ...
    std::vector<std::pair<size_t, int64_t>> long_;  // by offset, the steps of Long bytes or more
    size_t size_ = 0;
    int64_t last_ = 0;
};

}  // namespace plomtool
