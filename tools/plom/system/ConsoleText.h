#pragma once
// What plom prints on its standard output and error: UTF-8 text. On a
// Windows console it is shown in the console's own characters (the wide
// console call, whatever the console's code page); to a file or a pipe the
// bytes go as they are, UTF-8, as JSON already is. Text for any other
// stream (an output file) goes straight to the C library.
#include <cstdarg>
#include <cstdio>
#include <string_view>

#if defined(__GNUC__) && !defined(_WIN32)
#define PLOM_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define PLOM_PRINTF_LIKE(f, a)
#endif

namespace plomsys {

// As std::fprintf and std::fputs; 0 or more on success, negative on failure.
int Print(std::FILE* stream, const char* format, ...) PLOM_PRINTF_LIKE(2, 3);
int PrintArguments(std::FILE* stream, const char* format, std::va_list arguments);
int Put(std::string_view text, std::FILE* stream);

}  // namespace plomsys
