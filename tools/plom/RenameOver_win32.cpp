/*
 * Renames through MoveFileExA; write-through holds the return until the move has reached the disk,
 * and reason changes only on failure.
 */
#include <windows.h>

#include "tools/plom/RenameOver.h"
#include "tools/plom/SystemReason.h"

namespace plomtool {

bool RenameOver(const std::string& from, const std::string& to, std::string& reason) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    reason = SystemReason(static_cast<int32_t>(GetLastError()));
    return false;
}

}  // namespace plomtool
