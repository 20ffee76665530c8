// The x87 control word, the same instructions on every x86 platform we build.
#include "platform/FpuControl.h"

void SetFpuControlWord(uint16_t word) {
    __asm__ __volatile__("fclex\n\tfldcw %0" : : "m"(word));
}

uint16_t GetFpuControlWord() {
    uint16_t word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}
