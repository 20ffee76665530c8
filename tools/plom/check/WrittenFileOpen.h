#pragma once
// Seam: a file that another thread of this program still writes, opened for
// reading as the module's file access opens a file (its error codes the
// same), but sharing it with the writer: the module's own opening shares a
// file only with readers, which on Windows refuses one that is being written.
#include "platform/FileIo.h"

namespace plomtool {

int32_t OpenWhileWritten(const char* name, FileHandle& out);

}  // namespace plomtool
