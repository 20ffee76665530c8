#pragma once
// How the PLOM reader takes bytes, written once: the loader reads by these
// rules, and the tools that say where things stand ask them instead of
// writing the bytes and widths again.
#include <cstdint>
#include <string_view>

namespace plomrule {

// A CR ends a line; an LF right after it belongs to that line end, an LF
// anywhere else is only a blank. Byte 26 ends the text wherever it stands.
constexpr int CR = 13;
constexpr int LF = 10;
constexpr int EndOfText = 26;
// Bytes 0 to LastBlank, other than EndOfText, are blanks between tokens.
constexpr int LastBlank = 32;

// For a byte read as unsigned: true for a blank and for EndOfText, the bytes
// that end a token.
constexpr bool EndsToken(int c) { return c <= LastBlank; }
constexpr bool IsBlank(int c) { return c <= LastBlank && c != EndOfText; }
// True for the two bytes that end what a line read takes.
constexpr bool EndsLine(int c) { return c == CR || c == EndOfText; }

// The header's lines: a key of KeyWidth bytes, SeparatorWidth bytes that are
// not examined, then the value; ValueColumn is the value's 1-based column.
constexpr int32_t KeyWidth = 10;
constexpr int32_t SeparatorWidth = 2;
constexpr int32_t ValueOffset = KeyWidth + SeparatorWidth;
constexpr int32_t ValueColumn = ValueOffset + 1;
// The tags "dim=", "col=", "len=" take this many bytes of their line.
constexpr int32_t TagWidth = 4;

// Tokens are collected up to these many bytes; what follows a full token
// begins the next one.
constexpr int32_t IntegerTokenSize = 32;
constexpr int32_t RealTokenSize = 64;

// A file name is taken up to its first byte 0 and cut to MaxNameLength bytes.
constexpr int32_t MaxNameLength = 259;
constexpr std::string_view CutName(std::string_view name) {
    const size_t zero = name.find('\0');
    if (zero != std::string_view::npos) name = name.substr(0, zero);
    if (name.size() > static_cast<size_t>(MaxNameLength)) name = name.substr(0, MaxNameLength);
    return name;
}

// A tool quotes at most this many bytes of a line in a message: as much as
// the longest token the reader collects.
constexpr int32_t QuotedLineCap = RealTokenSize;

}  // namespace plomrule
