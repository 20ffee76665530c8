#include "tools/plom/convert/NewFolder.h"

#include <direct.h>

namespace convert {

bool MakeFolder(const char* name) { return _mkdir(name) == 0; }

}  // namespace convert
