#pragma once
// Where a file name's folder part ends, by the system's separators: '/'
// (and on Windows '\\' too, and the ':' of a drive letter).
#include <string>

namespace plomsys {

// The last folder separator of name, or std::string::npos.
size_t LastSeparator(const std::string& name);

// Whether c separates folders in a name.
bool IsSeparator(char c);

}  // namespace plomsys
