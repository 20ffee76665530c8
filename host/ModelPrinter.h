#pragma once
// Prints a TTriStrips record the way a separately built host consumer sees
// it: by the byte offsets of the 77-byte record and the array layout.
// Each array shows its first few elements and says how many it left out;
// all shows every element.
#include <cstdio>

void PrintModel(std::FILE* out, const void* record, bool all = false);
