/*
 * Passes UTF-8 names byte for byte to the C and POSIX calls, with no conversion on the way.
 */
#include "tools/plom/system/FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace plomsys {

std::FILE* OpenFile(const std::string& name, const char* mode) { return std::fopen(name.c_str(), mode); }

bool FactsOf(const std::string& name, TFileFacts& facts) {
    struct stat st;
    // Reset before the call, so that a failed stat leaves no facts of an earlier name.
    facts = TFileFacts();
    if (stat(name.c_str(), &st) != 0) return false;
    facts.Regular = S_ISREG(st.st_mode);
    facts.Folder = S_ISDIR(st.st_mode);
    facts.Size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool CanRead(const std::string& name) { return access(name.c_str(), R_OK) == 0; }

std::string TemporaryFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    // Joining an empty name adds a separator only where none ends the path: "/tmp" and "/tmp/"
    // both give "/tmp/".
    return error ? std::string("./") : (folder / "").string();
}

}  // namespace plomsys
