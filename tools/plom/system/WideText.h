#pragma once
// Windows only: text inside plom is UTF-8; the system's wide calls take and
// give UTF-16. These two are the one place where the one becomes the other.
#include <string>
#include <string_view>

namespace plomsys {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// Bytes in the ANSI code page (what the host shows of a text) as UTF-8.
std::string Utf8FromCodePage(std::string_view bytes);

}  // namespace plomsys
