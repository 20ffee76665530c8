#include "tools/plom/system/ConsoleText.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "tools/plom/system/WideText.h"

namespace plomsys {
namespace {

// The console behind stdout or stderr, asked once each; null for a file,
// a pipe or any other stream.
HANDLE ConsoleOf(std::FILE* stream) {
    static int known[2];  // 0 not asked, 1 a console, -1 not
    static HANDLE handles[2];
    const int i = stream == stdout ? 0 : stream == stderr ? 1 : -1;
    if (i < 0) return nullptr;
    if (known[i] == 0) {
        const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
        DWORD mode = 0;
        const bool console = h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
        known[i] = console ? 1 : -1;
        handles[i] = h;
    }
    return known[i] > 0 ? handles[i] : nullptr;
}

int ToConsole(HANDLE console, std::FILE* stream, std::string_view text) {
    // Whatever the C library still holds for it goes first, in order.
    std::fflush(stream);
    const std::wstring wide = Wide(text);
    for (size_t done = 0; done < wide.size();) {
        // Small pieces: older consoles refuse a large one.
        DWORD piece = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
        if (done + piece < wide.size() && IS_HIGH_SURROGATE(wide[done + piece - 1])) --piece;  // a pair stays whole
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, piece, &written, nullptr) || written == 0) return EOF;
        done += written;
    }
    return static_cast<int>(text.size());
}

}  // namespace

int PrintArguments(std::FILE* stream, const char* format, std::va_list arguments) {
    const HANDLE console = ConsoleOf(stream);
    if (!console) return std::vfprintf(stream, format, arguments);
    std::va_list again;
    va_copy(again, arguments);
    const int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (n < 0) return n;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(n));
    return ToConsole(console, stream, text);
}

int Put(std::string_view text, std::FILE* stream) {
    const HANDLE console = ConsoleOf(stream);
    if (console) return ToConsole(console, stream, text);
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() ? 0 : EOF;
}

}  // namespace plomsys
