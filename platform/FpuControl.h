#pragma once
// Seam: the x87 control word of the calling thread.
#include <cstdint>

// All exceptions masked, 64-bit mantissa, round to nearest.
constexpr uint16_t ModuleFpuControlWord = 0x133F;

void SetFpuControlWord(uint16_t word);
uint16_t GetFpuControlWord();
