/*
 * Makes one folder with mkdir; the umask trims the mode 0777.
 */
#include "tools/plom/convert/NewFolder.h"

#include <sys/stat.h>

namespace convert {

bool MakeFolder(const char* name) { return mkdir(name, 0777) == 0; }

}  // namespace convert
