#pragma once
// UTF-8 as plom tells it: the one rule for the JSON texts and for the texts
// shown natively.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plomsys {

// The length of the valid UTF-8 sequence at s[i], 0 for none.
inline size_t Utf8Length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t low = 0;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2, low = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, low = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, low = 0x10000;
    else return 0;
    if (i + n > s.size()) return 0;
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < low || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

inline bool IsUtf8(std::string_view s) {
    for (size_t i = 0, n; i < s.size(); i += n)
        if ((n = Utf8Length(s, i)) == 0) return false;
    return true;
}

}  // namespace plomsys
