#include "tools/plom/system/NameSeparator.h"

namespace plomsys {

size_t LastSeparator(const std::string& name) {
    const size_t at = name.find_last_of("/\\");
    // "C:name" is "name" in C:'s current folder.
    if (at == std::string::npos && name.size() >= 2 && name[1] == ':') return 1;
    return at;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace plomsys
