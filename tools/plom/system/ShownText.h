#pragma once
// A text of a file (a model's name, its description) as UTF-8 for showing.
// The module keeps such texts as the file's bytes, with no code page; the
// host shows them in Windows' ANSI code page, so plom.exe reads them in it.
// Natively the bytes that make UTF-8 are taken as such and any other
// byte from 0x80 up is shown as \xNN. Bytes below 0x80 stay as they are.
#include <string>
#include <string_view>

namespace plomsys {

std::string ShownText(std::string_view bytes);

}  // namespace plomsys
