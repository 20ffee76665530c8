#pragma once
// Where our readers' failures stand in the file. The place travels in the
// reason's words ("line 4, column 9: ...") from the import child, which
// sends text, to the one line that names the file; that line puts it first,
// as compilers do: FILE:4:9: error: ...
#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

// column 0: not known, the line only.
std::string PlacedReason(uint64_t line, uint64_t column, const std::string& why);
// The place and the words of a reason that PlacedReason made; false for any
// other reason (the library's, a ceiling's), which names no place.
bool ReasonPlace(std::string_view reason, uint64_t& line, uint64_t& column, std::string_view& why);
// The column of the token at `at` (blanks skipped) on the line beginning at
// `line` of `length` bytes; 0 when at lies outside it.
uint64_t TokenColumn(const char* line, size_t length, const char* at);
// What stood where a reader looked for something: found "1.1.1", its bytes
// quoted as check quotes them, or found the line's end.
std::string Found(std::string_view token);

}  // namespace convert
