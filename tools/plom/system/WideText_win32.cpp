/*
 * Converts between UTF-8, UTF-16 and the ANSI code page. Each conversion calls Windows twice,
 * first for the length and then to fill a string of that size.
 */
#include "tools/plom/system/WideText.h"

#include <windows.h>

namespace plomsys {

std::wstring Wide(std::string_view utf8) {
    // Windows fails a conversion of length zero, so empty text is answered here.
    if (utf8.empty()) return {};
    // With an explicit length no terminator is needed or counted: the bytes C3 A9 give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Utf8FromCodePage(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    // Windows converts a code page only to or from UTF-16, hence the second step.
    return Utf8(wide);
}

}  // namespace plomsys
