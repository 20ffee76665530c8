/*
 * Makes one folder by the wide-character call, its name widened first.
 */
#include "tools/plom/convert/NewFolder.h"

#include <direct.h>

#include "tools/plom/system/WideText.h"

namespace convert {

bool MakeFolder(const char* name) { return _wmkdir(plomsys::Wide(name).c_str()) == 0; }

}  // namespace convert
