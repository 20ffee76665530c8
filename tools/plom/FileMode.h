#pragma once
// Seam: a file written to take another's place gets that file's permissions
// (mode bits natively; on Windows a new file's attributes serve).
#include <string>

namespace plomtool {

// Best effort: a mode that cannot be read or set leaves the new file's own.
void CopyFileMode(const std::string& from, const std::string& to);

}  // namespace plomtool
