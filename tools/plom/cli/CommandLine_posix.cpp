/*
 * Recognises two help words and answers the wildcard and console questions with a constant false.
 */
#include "tools/plom/cli/CommandLine.h"

namespace plomtool {

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

bool IsUnmatchedPattern(const std::string&) { return false; }

bool OwnsConsoleAlone() { return false; }

}  // namespace plomtool
