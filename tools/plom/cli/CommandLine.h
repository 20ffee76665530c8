#pragma once
// What a command line means on the system plom runs on: Windows programs
// take "/?" for help, and its C runtime leaves a wildcard that matched no
// file as it was, where a shell would have expanded it.
#include <string>

namespace plomtool {

// "--help", "-h", and on Windows "/?".
bool IsHelpWord(const std::string& word);

// An operand that is a wildcard no file matched; false where the shell
// expands wildcards (there a '*' is a name's own character).
bool IsUnmatchedPattern(const std::string& operand);

// Whether the program is alone on its console, which closes when it ends,
// and reads its input from it (Windows: started from Explorer, not from a
// command prompt or with its input from a pipe).
bool OwnsConsoleAlone();

}  // namespace plomtool
