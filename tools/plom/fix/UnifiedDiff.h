#pragma once
// The difference between a file and its repaired text as a unified diff,
// lines split after each LF (what diff and patch take), three lines of
// context.
#include <string>
#include <string_view>

namespace plomtool {

// Empty when the two are equal.
std::string UnifiedDiff(std::string_view before, std::string_view after, const std::string& beforeName,
                        const std::string& afterName);

}  // namespace plomtool
