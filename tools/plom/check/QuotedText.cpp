/*
 * Turns file bytes, names and numbers into text for a message. Quote and QuoteText share one
 * escaping routine and differ in the bytes from 0x80 up: Quote writes them as \xNN, while
 * QuoteText lets them through and hands the result to ShownText. ControlBytesEscaped neither adds
 * quotes nor cuts.
 */
#include "tools/plom/check/QuotedText.h"

#include <cstdio>

#include "tools/plom/system/ShownText.h"

namespace plomtool {

namespace {

std::string Quoted(std::string_view bytes, bool cut, size_t limit, bool keepHigh) {
    // The limit counts input bytes, not output: one byte can become four characters. A caller that
    // has cut the text already passes cut to get the dots as well.
    if (bytes.size() > limit) {
        bytes = bytes.substr(0, limit);
        cut = true;
    }
    std::string out = "\"";
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 32 || c == 127 || (c > 127 && !keepHigh)) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    if (cut) out += "...";
    return out;
}

}  // namespace

std::string Quote(std::string_view bytes, bool cut, size_t limit) { return Quoted(bytes, cut, limit, false); }

// The escapes are ASCII: only the file's own bytes from 0x80 up change.
std::string QuoteText(std::string_view bytes, size_t limit) {
    return plomsys::ShownText(Quoted(bytes, false, limit, true));
}

std::string ControlBytesEscaped(std::string_view name) {
    std::string out;
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string Grouped(long long n) {
    const bool negative = n < 0;
    // Negating as unsigned also works for the smallest long long, whose negative does not fit the
    // signed type.
    unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string digits = std::to_string(u);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits is left: 1996002 gets one at i = 1 (6
        // left) and at i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace plomtool
