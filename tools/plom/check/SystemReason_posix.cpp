// The system's reason for an errno value.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tools/plom/check/SystemReason.h"

namespace plomtool {

std::string SystemReason(int32_t code) { return std::strerror(code); }

// The path goes unused because errno already tells a folder (EISDIR) from a refused access
// (EACCES, EPERM); a code outside these cases, such as EIO, comes back as Other.
TFileTrouble ClassifyFileError(int32_t code, const std::string&) {
    switch (code) {
        case ENOENT:
        case ENOTDIR: return TFileTrouble::NotFound;
        case EISDIR: return TFileTrouble::Folder;
        case EACCES:
        case EPERM: return TFileTrouble::AccessDenied;
        case ETXTBSY: return TFileTrouble::InUseByWriter;
        default: return TFileTrouble::Other;
    }
}

}  // namespace plomtool
