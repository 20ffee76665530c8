#pragma once
// Names as the file system takes them, for the confinement of an import's
// reads (ConfinedIoSystem): one spelling per file, so that a name is inside
// a folder exactly when it starts with the folder's.
#include <string>

namespace convert {

// The full name with links, "." and ".." resolved, '/' between folders (on
// Windows also: long names for short 8.3 ones, "\\?\" forms and drive
// letters as plain names, lower case since names match in any case);
// empty when it names nothing.
std::string ResolvedName(const std::string& name);

// Where the folder part of a name ends: its last folder separator, or
// std::string::npos.
size_t LastSeparator(const std::string& name);

}  // namespace convert
