#pragma once
// The program's arguments as the commands take them: narrow names that the
// C runtime's narrow calls open.
#include <string>
#include <vector>

namespace plomtool {

// POSIX: argv as given. Windows: the command line read in wide characters,
// so that a name outside the ANSI code page is not lost to "?"; wildcards
// expanded (cmd.exe leaves them to the program), matches in name order, a
// pattern that matches nothing kept as it is; and a name the ANSI code page
// cannot spell given by its short (8.3) form, which opens the same file.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace plomtool
