/*
 * Copies valid UTF-8 sequences whole and writes each other byte as \xNN.
 */
#include "tools/plom/system/ShownText.h"

#include <cstdio>

#include "tools/plom/system/Utf8.h"

namespace plomsys {

std::string DecodedText(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        if (const size_t n = Utf8Length(bytes, i)) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            char hex[5];
            // Only one byte is consumed, so the scan resumes right after it: E9 41 gives \xE9 and
            // then A.
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bytes[i++]));
            out += hex;
        }
    }
    return out;
}

}  // namespace plomsys
