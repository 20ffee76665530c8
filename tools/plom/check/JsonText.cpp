/*
 * Builds a quoted JSON string in one pass over the bytes, with each branch moving i past what it
 * wrote.
 */
#include "tools/plom/check/JsonText.h"

#include <cstdio>

#include "tools/plom/system/Utf8.h"

namespace plomtool {

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // An escape is six characters and a terminating null, so eight bytes hold it.
        char esc[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(esc, sizeof esc, "\\u%04X", c);
            out += esc;
            ++i;
        } else if (const size_t n = plomsys::Utf8Length(bytes, i)) {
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
