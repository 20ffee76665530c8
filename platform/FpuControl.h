#pragma once
// Seam: the x87 control word of the calling thread.
#include <cstdint>

#include "contract/vexo_host.h"

// The module's setting, as the host is told of it: all exceptions masked,
// 64-bit mantissa, round to nearest.
constexpr uint16_t ModuleFpuControlWord = PLOM_FPU_CONTROL_WORD;

void SetFpuControlWord(uint16_t word);
uint16_t GetFpuControlWord();

// Holds the module's control word for a scope and gives the caller's back at
// its end, so that a host that changed its thread's setting after loading
// still gets exact extended-precision results and no floating-point faults.
class FpuControlScope {
public:
    explicit FpuControlScope(uint16_t word) : saved_(GetFpuControlWord()) { SetFpuControlWord(word); }
    ~FpuControlScope() { SetFpuControlWord(saved_); }
    FpuControlScope(const FpuControlScope&) = delete;
    FpuControlScope& operator=(const FpuControlScope&) = delete;

private:
    uint16_t saved_;
};
