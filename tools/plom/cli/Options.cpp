/*
 * Turns a command's argv into results by way of a table of TOption rows. ParseArguments matches
 * arguments against the rows, writes through the pointers they carry and collects the operands; a
 * value limited to fixed words is held back and checked after the loop. The same table feeds
 * OptionsUsage, which lays out the help text. Mistakes in the arguments go through UsageError,
 * which prints one line and gives the exit status.
 */
#include "tools/plom/cli/Options.h"

#include <cstdio>

#include "tools/plom/cli/CommandLine.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/cli/NearestWord.h"
#include "tools/plom/system/ConsoleText.h"

namespace plomtool {

namespace {

// "keep, smooth or none".
std::string Alternatives(const std::vector<const char*>& words) {
    std::string text;
    // The last word gets " or " even when there are just two: "material or drawn".
    for (size_t i = 0; i < words.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return text;
}

std::string Placeholder(const TOption& o) {
    if (o.Placeholder) return o.Placeholder;
    std::string text;
    for (size_t i = 0; i < o.Words.size(); ++i) text += std::string(i ? "|" : "") + o.Words[i];
    return text;
}

}  // namespace

int UsageError(const char* command, const std::string& what) {
    plomsys::Print(stderr, "plom %s: %s (see 'plom %s --help')\n", command, what.c_str(), command);
    return ExitUsage;
}

TParsed ParseArguments(const char* command, int argc, char** argv, const std::vector<TOption>& options,
                       std::vector<std::string>& operands) {
    // Both vectors run parallel to options, so a row's index finds its pending word.
    std::vector<std::string> words(options.size());  // the values of the options of words
    std::vector<bool> wordsGiven(options.size());
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A value taken by ++i below is not seen here: "--name --help" makes "--help" the name.
        if (!optionsEnded && IsHelpWord(a)) return TParsed::Help;
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            if (IsUnmatchedPattern(a)) {
                UsageError(command, "no file matches " + a);
                return TParsed::UsageError;
            }
            operands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        // Without '=' the position is npos, and substr then takes the whole argument as the name.
        const size_t equals = a.find('=');
        std::string name = a.substr(0, equals);
        size_t index = options.size();
        for (size_t k = 0; k < options.size(); ++k)
            if (name == options[k].Name || (options[k].Alias && name == options[k].Alias)) index = k;
        // An alias is replaced by the full name, so that later messages speak of "--quiet" and not
        // "-q".
        if (index < options.size()) name = options[index].Name;
        if (index == options.size()) {
            std::vector<std::string> names = {"--help"};
            for (const TOption& o : options) names.push_back(o.Name);
            const std::string nearest = NearestWord(name, names);
            UsageError(command, "unknown option '" + name + "'" +
                                    (nearest.empty() ? std::string() : "; did you mean '" + nearest + "'?"));
            return TParsed::UsageError;
        }
        const TOption& option = options[index];
        // A Choice row has no Value of its own; its text waits in words until the loop below turns
        // it into an index.
        std::string* value = option.Choice ? &words[index] : option.Value;
        if (option.Given) *option.Given = true;
        if (option.Choice) wordsGiven[index] = true;
        if (option.Flag) {
            if (equals != std::string::npos) {
                UsageError(command, name + " takes no value");
                return TParsed::UsageError;
            }
            *option.Flag = true;
        } else if (equals != std::string::npos) {
            *value = a.substr(equals + 1);
        } else if (i + 1 < argc) {
            *value = argv[++i];
        } else {
            UsageError(command, name + " needs a value");
            return TParsed::UsageError;
        }
    }
    // The words, once every option is read: a usage error of the command
    // line's form comes first.
    for (size_t k = 0; k < options.size(); ++k) {
        const TOption& o = options[k];
        // An empty value passes over the row where EmptyIsDefault, leaving Choice at whatever the
        // caller set beforehand.
        if (!o.Choice || !wordsGiven[k] || (o.EmptyIsDefault && words[k].empty())) continue;
        int chosen = -1;
        for (size_t w = 0; w < o.Words.size(); ++w)
            if (words[k] == o.Words[w]) chosen = static_cast<int>(w);
        if (chosen < 0) {
            UsageError(command, std::string(o.SaidAs ? o.SaidAs : o.Name) + " takes " + Alternatives(o.Words) +
                                    ", not '" + words[k] + "'");
            return TParsed::UsageError;
        }
        *o.Choice = chosen;
    }
    return TParsed::Run;
}

std::string OptionsUsage(const std::vector<TOption>& options, size_t column) {
    std::string text;
    for (const TOption& o : options) {
        if (!o.Help) continue;
        std::string left = std::string("  ") + (o.Alias ? std::string(o.Alias) + ", " : "") + o.Name;
        const std::string placeholder = Placeholder(o);
        if (!placeholder.empty()) left += " " + placeholder;
        // At least two spaces part the name from its help. With column 25, a left part of 23
        // characters stays on the line and one of 24 sends the help to the next.
        if (left.size() + 2 > column) left += "\n" + std::string(column, ' ');
        else left += std::string(column - left.size(), ' ');
        text += left;
        for (const char* h = o.Help; *h; ++h) {
            text += *h;
            if (*h == '\n') text += std::string(column, ' ');
        }
        text += '\n';
    }
    return text;
}

bool ParsePositive(const std::string& text, int32_t& value) {
    // 2147483647 has ten digits, so a longer text is refused at once, leading zeros included. Ten
    // digits cannot overflow the int64_t sum, which leaves the range check below exact.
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
