#pragma once
// The one option parser of every plom command, from a table in the manner of
// git's parse-options: "--name", "--name VALUE" or "--name=VALUE" anywhere
// before "--"; "-" is an operand (standard input); "-h" and "--help" ask for
// the command's help; "-q" is "--quiet" where the table has it. A usage
// error is one line on stderr that points to --help, and names the nearest
// option when the one given looks mistyped.
#include <cstdint>
#include <string>
#include <vector>

namespace plomtool {

struct TOption {
    const char* Name;         // "--quiet"
    bool* Flag = nullptr;     // set for an option without a value
    std::string* Value = nullptr;  // filled for an option with one
    bool* Given = nullptr;         // set when the option is given at all
};

enum class TParsed { Run, Help, UsageError };

// The operands in order; on a usage error its line is printed already.
TParsed ParseArguments(const char* command, int argc, char** argv, const std::vector<TOption>& options,
                       std::vector<std::string>& operands);

// Prints "plom COMMAND: WHAT (see 'plom COMMAND --help')" and returns the
// usage exit status.
int UsageError(const char* command, const std::string& what);

// A whole decimal number from 1 to 2147483647, nothing else; false otherwise.
bool ParsePositive(const std::string& text, int32_t& value);

}  // namespace plomtool
