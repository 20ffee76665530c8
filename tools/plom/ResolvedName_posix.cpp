/*
 * Resolves names with realpath, which needs every part of the path to exist, so a missing file
 * gives the empty name.
 */
#include "tools/plom/ResolvedName.h"

#include <cstdlib>

namespace convert {

std::string ResolvedName(const std::string& name) {
    char* real = realpath(name.c_str(), nullptr);
    if (!real) return "";
    std::string r(real);
    std::free(real);
    return r;
}

size_t LastSeparator(const std::string& name) { return name.rfind('/'); }

}  // namespace convert
