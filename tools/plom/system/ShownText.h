#pragma once
// A text of a file (a model's name, its description) as UTF-8 for showing.
// The module keeps such texts as the file's bytes, with no code page. A
// text that is UTF-8 throughout (as plom convert writes names) is shown as
// such; any other on Windows in the ANSI code page, as the host shows it,
// and natively with each byte that is not UTF-8 as \xNN. A control
// character among them (U+0080 to U+009F, which a terminal may obey) is
// shown as \xNN of its code. Bytes below 0x80 stay as they are.
#include <string>
#include <string_view>

namespace plomsys {

std::string ShownText(std::string_view bytes);

// The platform's part (ShownText_posix.cpp, ShownText_win32.cpp): the text
// as UTF-8, controls and all.
std::string DecodedText(std::string_view bytes);

}  // namespace plomsys
