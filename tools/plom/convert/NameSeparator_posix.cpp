/*
 * Splits names at '/' alone; LastSeparator gives npos without one.
 */
#include "tools/plom/convert/NameSeparator.h"

namespace convert {

size_t LastSeparator(const std::string& name) { return name.rfind('/'); }

bool IsSeparator(char c) { return c == '/'; }

}  // namespace convert
