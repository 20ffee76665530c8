/*
 * Lets callers pass printf-style variable arguments to PrintArguments.
 */
#include "tools/plom/system/ConsoleText.h"

namespace plomsys {

int Print(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // Kept in n, since va_end must run before the return.
    const int n = PrintArguments(stream, format, arguments);
    va_end(arguments);
    return n;
}

}  // namespace plomsys
