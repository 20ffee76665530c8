#pragma once
// A byte source over another that fails on demand, for the reader's tests and
// the fuzz target: the nth read (that one, or every later one too) and the
// close, each with a chosen system code. A failed read reads nothing; a
// failed close still closes the source beneath.
#include <cstdint>

#include "loader/ByteSource.h"

class TFaultSource final : public TByteSource {
public:
    explicit TFaultSource(TByteSource& inner) : inner_(inner) {}

    // n = 1: the first read; 0: none.
    void FailReadsFrom(int32_t n, int32_t code, bool persistent = false) {
        failFrom_ = n;
        readCode_ = code;
        persistent_ = persistent;
    }
    void FailClose(int32_t code) { closeCode_ = code; }

    int32_t Read(uint8_t* buffer, int32_t size, int32_t& got) override {
        ++reads_;
        if (failFrom_ > 0 && (reads_ == failFrom_ || (persistent_ && reads_ > failFrom_))) {
            ++injected_;
            got = 0;
            return readCode_;
        }
        return inner_.Read(buffer, size, got);
    }
    int32_t Close() override {
        ++closes_;
        const int32_t code = inner_.Close();
        if (closeCode_ == 0) return code;
        ++injected_;
        return closeCode_;
    }

    int32_t Reads() const { return reads_; }
    int32_t Closes() const { return closes_; }
    int32_t InjectedFaults() const { return injected_; }

private:
    TByteSource& inner_;
    int32_t failFrom_ = 0;
    int32_t readCode_ = 0;
    bool persistent_ = false;
    int32_t closeCode_ = 0;
    int32_t reads_ = 0;
    int32_t closes_ = 0;
    int32_t injected_ = 0;
};
