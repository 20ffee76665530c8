#pragma once
// Bytes already in memory as a byte source (the tests, the fuzz target). The
// bytes stay the caller's and must outlive the reading.
#include <cstddef>
#include <cstring>

#include "loader/ByteSource.h"

class TMemorySource final : public TByteSource {
public:
    TMemorySource(const void* data, size_t size) : next_(static_cast<const uint8_t*>(data)), left_(size) {}

    int32_t Read(uint8_t* buffer, int32_t size, int32_t& got) override {
        const size_t n = left_ < static_cast<size_t>(size) ? left_ : static_cast<size_t>(size);
        if (n > 0) std::memcpy(buffer, next_, n);
        next_ += n;
        left_ -= n;
        got = static_cast<int32_t>(n);
        return 0;
    }
    int32_t Close() override {
        ++closes_;
        return 0;
    }
    int32_t Closes() const { return closes_; }  // how often Close was called

private:
    const uint8_t* next_;
    size_t left_;
    int32_t closes_ = 0;
};
