#pragma once
// The numbers of the text mesh formats, read from a line as tokens: reals
// correctly rounded to the nearest float (fast_float), integers exactly.
// Each reader skips the spaces and tabs before its token and leaves the
// position after it; false when no such number begins there.
#include <fast_float/fast_float.h>

#include <charconv>
#include <cstdint>
#include <string_view>

namespace convert {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

inline const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && IsBlank(*p)) ++p;
    return p;
}

// The end of the token at p (the next blank or the line's end).
inline const char* TokenEnd(const char* p, const char* end) {
    while (p < end && !IsBlank(*p)) ++p;
    return p;
}

// A real (a leading '+' too), which must end at a blank or the line's end.
inline bool ReadReal(const char*& p, const char* end, float& value) {
    const char* at = SkipBlanks(p, end);
    if (at + 1 < end && *at == '+' && ((at[1] >= '0' && at[1] <= '9') || at[1] == '.')) ++at;
    const auto r = fast_float::from_chars(at, end, value);
    if (r.ec != std::errc() || (r.ptr < end && !IsBlank(*r.ptr))) return false;
    p = r.ptr;
    return true;
}

// A decimal integer, with its sign.
inline bool ReadInteger(const char*& p, const char* end, int64_t& value) {
    const char* at = SkipBlanks(p, end);
    if (at < end && *at == '+') ++at;
    const auto r = std::from_chars(at, end, value);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
}

// The token at p (blanks before it skipped), for messages; at most 40 bytes.
inline std::string_view TokenAt(const char* p, const char* end) {
    p = SkipBlanks(p, end);
    const char* e = TokenEnd(p, end);
    return std::string_view(p, size_t(e - p > 40 ? 40 : e - p));
}

}  // namespace convert
