#pragma once
// A readable GoogleTest parameter name from the description of a table's
// case: "strip index past the array" -> "StripIndexPastTheArray". ctest
// lists each case under it.
#include <cctype>
#include <string>

namespace plomtest {

inline std::string CaseName(const std::string& description) {
    std::string name;
    bool startWord = true;
    for (unsigned char c : description) {
        if (!std::isalnum(c)) {
            startWord = true;
            continue;
        }
        name += startWord ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
        startWord = false;
    }
    return name;
}

}  // namespace plomtest
