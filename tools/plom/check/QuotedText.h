#pragma once
// Bytes of a file shown in a diagnostic: in double quotes, every byte that
// is not printable ASCII escaped (\r \n \t \" \\ \xNN), cut to about 40
// bytes of the file with "..." after the closing quote.
#include <string>
#include <string_view>

namespace plomtool {

constexpr size_t QuotedLimit = 40;

std::string Quote(std::string_view bytes, bool cut = false, size_t limit = QuotedLimit);
// A text of the file (a name, a description) quoted as Quote does, but its
// bytes from 0x80 up shown as the characters they stand for
// (tools/plom/system/ShownText.h).
std::string QuoteText(std::string_view bytes, size_t limit);
// A file name for a line of text: each control byte (below 32, and 127) as
// \xNN, so that a newline or an escape sequence in a name neither splits
// nor colours the output; every other byte as it is.
std::string ControlBytesEscaped(std::string_view name);
// A number with thousands separators: 1,996,002.
std::string Grouped(long long n);
// The word for n of a thing, the one choice of singular and plural in every
// message: Plural(1, "triangle", "triangles") is "triangle".
constexpr const char* Plural(long long n, const char* one, const char* many) { return n == 1 ? one : many; }
// n and its word, grouped: "1 triangle", "1,996,002 triangles".
inline std::string Counted(long long n, const char* one, const char* many) {
    return Grouped(n) + " " + Plural(n, one, many);
}

}  // namespace plomtool
