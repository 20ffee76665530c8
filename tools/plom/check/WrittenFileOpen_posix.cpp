// POSIX files are shared however they are opened: the module's own opening.
#include "tools/plom/check/WrittenFileOpen.h"

namespace plomtool {

int32_t OpenWhileWritten(const char* name, FileHandle& out) { return FileOpenRead(name, out); }

}  // namespace plomtool
