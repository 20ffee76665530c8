/*
 * Identifies a file by its device and inode numbers, taken from a name or from an open stream.
 */
#include "tools/plom/output/FileId.h"

#include <sys/stat.h>

namespace plomoutput {

bool FileIdOf(const std::string& name, TFileId& id) {
    struct stat st;
    // stat follows links, so a link whose target is gone gives false and leaves id alone.
    if (stat(name.c_str(), &st) != 0) return false;
    id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return true;
}

bool FileIdOf(std::FILE* file, TFileId& id, uint64_t& size) {
    struct stat st;
    if (fstat(fileno(file), &st) != 0) return false;
    id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

}  // namespace plomoutput
