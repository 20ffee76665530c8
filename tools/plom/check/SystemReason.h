#pragma once
// Seam: the system's words for an error code of the file access (errno
// natively, GetLastError on Windows), and what kind of trouble it is.
#include <cstdint>
#include <string>

namespace plomtool {

enum class TFileTrouble { NotFound, Folder, InUseByWriter, AccessDenied, Other };

// The system's message for code, on one line, without a final full stop.
std::string SystemReason(int32_t code);
// The kind of trouble code stands for when path could not be opened or read.
TFileTrouble ClassifyFileError(int32_t code, const std::string& path);

}  // namespace plomtool
