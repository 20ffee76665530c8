/*
 * Hands text to the C library's stream unchanged; Put reports a short write as EOF and empty text
 * as success.
 */
#include "tools/plom/system/ConsoleText.h"

namespace plomsys {

int PrintArguments(std::FILE* stream, const char* format, std::va_list arguments) {
    return std::vfprintf(stream, format, arguments);
}

int Put(std::string_view text, std::FILE* stream) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() ? 0 : EOF;
}

}  // namespace plomsys
