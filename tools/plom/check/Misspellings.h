#pragma once
// What a writer probably meant by a line or a header group the loader passed
// over: the letters are compared, folded, with blanks and quotes left out.
#include <string>
#include <string_view>

namespace plomtool {

// A line that is bracketed, or that spells a section's name.
bool LooksLikeSectionHeader(std::string_view line);
// The section header line it was probably meant to be, or "".
std::string MeantSectionHeader(std::string_view line);
// The header key (ten bytes) a group of ten bytes was probably meant to be, or "".
std::string MeantHeaderKey(std::string_view group);

}  // namespace plomtool
