/*
 * Copies the twelve permission bits, set-id and sticky included, and ignores failures.
 */
#include <sys/stat.h>

#include "tools/plom/FileMode.h"

namespace plomtool {

void CopyFileMode(const std::string& from, const std::string& to) {
    struct stat st;
    if (stat(from.c_str(), &st) == 0) chmod(to.c_str(), st.st_mode & 07777);
}

}  // namespace plomtool
