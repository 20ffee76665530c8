/*
 * Copies argv into strings one for one, with no wildcard expansion.
 */
#include "tools/plom/cli/ProgramArguments.h"

namespace plomtool {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace plomtool
