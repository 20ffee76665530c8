/*
 * Reads a command line against the command's option table, writing through the table's pointers
 * and collecting the operands in order. Arguments are taken left to right and the first help
 * request or usage error ends the parse, so what came before it is already stored.
 */
#include "tools/plom/Options.h"

#include <cstdio>

#include "tools/plom/Commands.h"
#include "tools/plom/NearestWord.h"

namespace plomtool {

int UsageError(const char* command, const std::string& what) {
    std::fprintf(stderr, "plom %s: %s (see 'plom %s --help')\n", command, what.c_str(), command);
    return ExitUsage;
}

TParsed ParseArguments(const char* command, int argc, char** argv, const std::vector<TOption>& options,
                       std::vector<std::string>& operands) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The emptiness test guards a[0]. After "--" even "--help" is an operand.
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            operands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") return TParsed::Help;
        // Only the first '=' splits, so "--name=a=b" gives the value "a=b" and "--name=" an empty
        // one. Without '=', substr(0, npos) is the whole argument.
        const size_t equals = a.find('=');
        // -q is --quiet wherever a command has it.
        const std::string name = a.substr(0, equals) == "-q" ? "--quiet" : a.substr(0, equals);
        const TOption* option = nullptr;
        for (const TOption& o : options)
            if (name == o.Name) option = &o;
        if (!option) {
            std::vector<std::string> names = {"--help"};
            for (const TOption& o : options) names.push_back(o.Name);
            const std::string nearest = NearestWord(name, names);
            UsageError(command, "unknown option '" + name + "'" +
                                    (nearest.empty() ? std::string() : "; did you mean '" + nearest + "'?"));
            return TParsed::UsageError;
        }
        if (option->Given) *option->Given = true;
        // An entry without a Flag must have a Value, which is written unchecked below. The next
        // argument is taken as the value even when it begins with '-'.
        if (option->Flag) {
            if (equals != std::string::npos) {
                UsageError(command, name + " takes no value");
                return TParsed::UsageError;
            }
            *option->Flag = true;
        } else if (equals != std::string::npos) {
            *option->Value = a.substr(equals + 1);
        } else if (i + 1 < argc) {
            *option->Value = argv[++i];
        } else {
            UsageError(command, name + " needs a value");
            return TParsed::UsageError;
        }
    }
    return TParsed::Run;
}

bool ParsePositive(const std::string& text, int32_t& value) {
    // Ten digits reach at most 9999999999, so n cannot overflow 64 bits before the range test.
    // value is left alone on false.
    if (text.empty() || text.size() > 10) return false;
    int64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 2147483647) return false;
    value = static_cast<int32_t>(n);
    return true;
}

}  // namespace plomtool
