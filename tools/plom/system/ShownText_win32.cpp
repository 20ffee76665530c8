/*
 * Copies text that is UTF-8 throughout; one invalid sequence sends the whole text through the ANSI
 * code page.
 */
#include "tools/plom/system/ShownText.h"

#include "tools/plom/system/Utf8.h"
#include "tools/plom/system/WideText.h"

namespace plomsys {

std::string DecodedText(std::string_view bytes) {
    return IsUtf8(bytes) ? std::string(bytes) : Utf8FromCodePage(bytes);
}

}  // namespace plomsys
