#pragma once
// Seam: a file takes another's name in one step, replacing the file of that
// name if there is one (rename natively; Windows' rename refuses an existing
// target, so there MoveFileEx is asked to replace it).
#include <string>

namespace plomtool {

// false with the system's reason when the rename fails.
bool RenameOver(const std::string& from, const std::string& to, std::string& reason);

}  // namespace plomtool
