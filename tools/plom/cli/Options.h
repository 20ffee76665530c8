#pragma once
// The one option parser of every plom command, from a table in the manner of
// git's parse-options: "--name", "--name VALUE" or "--name=VALUE" anywhere
// before "--"; "-" is an operand (standard input); "-h" and "--help" ask for
// the command's help; an option's Alias (as "-q") is the option. A usage
// error is one line on stderr that points to --help, and names the nearest
// option when the one given looks mistyped. Each option carries its help
// line, so that the command's usage lists the table itself, and an option
// whose value is one of some words carries the words.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plomtool {

struct TOption {
    const char* Name;              // "--quiet"
    bool* Flag = nullptr;          // set for an option without a value
    std::string* Value = nullptr;  // filled for an option with one
    bool* Given = nullptr;         // set when the option is given at all
    // The usage: the value's placeholder, and the help, lines after the
    // first separated by '\n'; an option without help is not listed.
    const char* Placeholder = nullptr;
    const char* Help = nullptr;
    // A value of these words only: Choice receives the index of the one
    // given (the words are the placeholder, "keep|smooth|none"). An empty
    // value leaves Choice as it is where EmptyIsDefault.
    std::vector<const char*> Words = {};
    int* Choice = nullptr;
    bool EmptyIsDefault = false;
    const char* Alias = nullptr;   // a short name listed before it ("-q")
    const char* SaidAs = nullptr;  // the name its usage errors give (a spelling of another option)
};

// The three sorts of option, with their help.
inline TOption FlagOption(const char* name, bool* flag, const char* help) {
    TOption o{name, flag};
    o.Help = help;
    return o;
}
inline TOption ValueOption(const char* name, std::string* value, const char* placeholder, const char* help,
                           bool* given = nullptr) {
    TOption o{name, nullptr, value, given};
    o.Placeholder = placeholder;
    o.Help = help;
    return o;
}
inline TOption WordOption(const char* name, std::vector<const char*> words, int* choice, const char* help,
                          bool* given = nullptr) {
    TOption o{name, nullptr, nullptr, given};
    o.Words = std::move(words);
    o.Choice = choice;
    o.Help = help;
    return o;
}

enum class TParsed { Run, Help, UsageError };

// The operands in order; on a usage error its line is printed already.
TParsed ParseArguments(const char* command, int argc, char** argv, const std::vector<TOption>& options,
                       std::vector<std::string>& operands);

// The options with help, one per line: the name and placeholder, then the
// help from column `column` (on the next line when they reach it).
std::string OptionsUsage(const std::vector<TOption>& options, size_t column);

// Prints "plom COMMAND: WHAT (see 'plom COMMAND --help')" and returns the
// usage exit status.
int UsageError(const char* command, const std::string& what);

// A whole decimal number from 1 to 2147483647, nothing else; false otherwise.
bool ParsePositive(const std::string& text, int32_t& value);

}  // namespace plomtool
