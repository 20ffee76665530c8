#pragma once
// The reference the module's real conversion is compared against: the
// reading rules step by step, every digit accumulated as an extended real,
// without the integer fast path. Used by the tests and the conversion
// benchmark only; the module does not carry it.
#include <cstdint>

// As ConvertRealToken: false when the token is not a valid number. Needs the
// x87 at 64-bit precision, round to nearest.
bool ConvertRealTokenPlain(const char* token, int32_t length, long double& value);
