/*
 * Writes a line and column at the front of a failure's text and parses them back out, so the
 * wording PlacedReason builds and the literals ReasonPlace matches must change together.
 */
#include "tools/plom/convert/import/ReaderPlace.h"

#include <charconv>

#include "tools/plom/check/QuotedText.h"
#include "tools/plom/convert/import/TextNumbers.h"

namespace convert {

std::string PlacedReason(uint64_t line, uint64_t column, const std::string& why) {
    std::string placed = "line " + std::to_string(line);
    if (column) placed += ", column " + std::to_string(column);
    return placed + ": " + why;
}

namespace {

// Takes word and the digits after it off the front of s; on failure, a number beyond 64 bits
// included, s is left whole.
bool Number(std::string_view& s, std::string_view word, uint64_t& n) {
    if (s.substr(0, word.size()) != word) return false;
    const char* p = s.data() + word.size();
    const auto r = std::from_chars(p, s.data() + s.size(), n);
    if (r.ec != std::errc() || r.ptr == p) return false;
    s.remove_prefix(size_t(r.ptr - s.data()));
    return true;
}

}  // namespace

bool ReasonPlace(std::string_view reason, uint64_t& line, uint64_t& column, std::string_view& why) {
    std::string_view s = reason;
    column = 0;
    if (!Number(s, "line ", line)) return false;
    if (s.substr(0, 2) == ", " && !Number(s, ", column ", column)) return false;
    if (s.substr(0, 2) != ": ") return false;
    // Points into reason's own bytes, so it lasts only as long as they do.
    why = s.substr(2);
    return true;
}

uint64_t TokenColumn(const char* line, size_t length, const char* at) {
    if (at < line || at > line + length) return 0;
    // Bytes counted from 1: for "v 1.5" with at on the blank, the column is 3.
    return uint64_t(SkipBlanks(at, line + length) - line) + 1;
}

std::string Found(std::string_view token) {
    return token.empty() ? "found the line's end" : "found " + plomtool::Quote(token);
}

}  // namespace convert
