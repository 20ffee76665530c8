/*
 * Only '/' ends a folder part here; backslash and colon are ordinary characters.
 */
#include "tools/plom/system/NameSeparator.h"

namespace plomsys {

size_t LastSeparator(const std::string& name) { return name.rfind('/'); }

bool IsSeparator(char c) { return c == '/'; }

}  // namespace plomsys
