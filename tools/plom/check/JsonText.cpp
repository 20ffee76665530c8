#include "tools/plom/check/JsonText.h"

#include <cstdint>
#include <cstdio>

namespace plomtool {

namespace {

// The length of the valid UTF-8 sequence at s[i], 0 for none.
size_t Utf8Length(std::string_view s, size_t i) {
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

}  // namespace

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        char esc[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(esc, sizeof esc, "\\u%04X", c);
            out += esc;
            ++i;
        } else if (const size_t n = Utf8Length(bytes, i)) {
            out.append(bytes.data() + i, n);
            i += n;
        } else {
            std::snprintf(esc, sizeof esc, "\\u%04X", 0xDC00 + c);
            out += esc;
            ++i;
        }
    }
    return out + "\"";
}

}  // namespace plomtool
