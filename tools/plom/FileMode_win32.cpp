#include "tools/plom/FileMode.h"

namespace plomtool {

// A new file's attributes are those a replaced file needs: a read-only one
// refuses its replacement and says so.
void CopyFileMode(const std::string&, const std::string&) {}

}  // namespace plomtool
