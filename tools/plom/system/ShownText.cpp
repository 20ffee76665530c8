/*
 * Gets the text as UTF-8 from the platform's DecodedText, then spells out the control characters
 * U+0080 to U+009F left in it.
 */
#include "tools/plom/system/ShownText.h"

#include <cstdio>

namespace plomsys {

std::string ShownText(std::string_view bytes) {
    const std::string text = DecodedText(bytes);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // At the last byte, text[i + 1] is the string's terminating null, which is no control's
        // second byte.
        const unsigned char c = static_cast<unsigned char>(text[i]), next = static_cast<unsigned char>(text[i + 1]);
        // After C2 the second byte equals the character's code, so C2 9B becomes \x9B.
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", next);
            out += hex;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace plomsys
