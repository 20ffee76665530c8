#pragma once
// Readable names for parameterised cases: the words of a description run
// together, each capitalised, with everything but letters and digits dropped.
#include <cctype>
#include <string>

namespace plomtest {

inline std::string CaseName(const std::string& description) {
    std::string name;
    bool wordStart = true;
    for (unsigned char c : description) {
        if (!std::isalnum(c)) {
            wordStart = true;
            continue;
        }
        name += static_cast<char>(wordStart ? std::toupper(c) : c);
        wordStart = false;
    }
    return name;
}

}  // namespace plomtest
