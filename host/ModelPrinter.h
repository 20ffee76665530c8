#pragma once
// Prints a TTriStrips record the way a separately built host consumer sees
// it: by the byte offsets of the 77-byte record and the array layout.
#include <cstdio>

void PrintModel(std::FILE* out, const void* record);
