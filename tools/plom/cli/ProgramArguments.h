#pragma once
// The program's arguments as the commands take them: UTF-8 text, the one
// form of a name inside plom (tools/plom/system/FileNames.h).
#include <string>
#include <vector>

namespace plomtool {

// POSIX: argv as given. Windows: the command line read in wide characters
// and made UTF-8, so that a name outside the ANSI code page is not lost to
// "?"; wildcards expanded (cmd.exe leaves them to the program), matches in
// name order, a pattern that matches nothing kept as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace plomtool
