/*
 * Renames through the C library, which on POSIX replaces an existing target in one step, and turns
 * errno into the reason on failure.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/plom/RenameOver.h"

namespace plomtool {

bool RenameOver(const std::string& from, const std::string& to, std::string& reason) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

}  // namespace plomtool
