// plom check FILE...: loads each file with the module's own loader and says
// where it is broken, or what in it is probably not what its author meant.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/plom/check/CheckedFile.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/check/DiagnosticKinds.h"
#include "tools/plom/check/DiagnosticPrinter.h"
#include "tools/plom/cli/Options.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/system/ConsoleText.h"

namespace {

// The help text comes in two halves because the option list, generated from the same table that
// parses the arguments, is printed between them.
const char Usage[] =
    "usage: plom check [-q|--quiet] [--no-warnings] [--json] [--all] FILE...\n"
    "       plom check --list\n"
    "\n"
    "Loads each FILE with the module's own loader (no message box) and prints\n"
    "  FILE:LINE:COLUMN: error: <the module's message> (code N): <expected>, found <found>\n"
    "for a file that does not load, with notes on typical causes, and warnings\n"
    "for a file that loads but is probably not what its author meant. Each\n"
    "file ends with one summary line; several files end with a summary of all.\n"
    "A FILE of - is standard input.\n"
    "\n";
const char UsageEnd[] =
    "\n"
    "exit status: 0 every file loads without warnings, 1 some file loads with\n"
    "warnings, 2 some file does not load (the module would show a message box),\n"
    "64 bad usage.\n";

void PrintKinds() {
    for (const plomtool::TDiagnosticKind& k : plomtool::DiagnosticKinds())
        plomsys::Print(stdout, "%-26s %-8s %s\n", k.Name, plomtool::SeverityName(k.Severity), k.Summary);
}

}  // namespace

// Parses and validates everything first, then loads, checks and reports the files one at a time. A
// file's result is dropped before the next is loaded; only the summary and the exit status carry
// over.
int RunCheck(int argc, char** argv) {
    bool quiet = false, noWarnings = false, json = false, list = false, all = false;
    std::string blockText;
    std::vector<std::string> files;
    plomtool::TOption quietOption = plomtool::FlagOption("--quiet", &quiet, "only the summary line of each file");
    quietOption.Alias = "-q";
    // The options hold pointers to the locals above, and ParseArguments delivers its results
    // through them, so those variables must outlive the parse.
    const std::vector<plomtool::TOption> options = {
        quietOption,
        plomtool::FlagOption("--no-warnings", &noWarnings, "no warnings: a file that loads is clean"),
        plomtool::FlagOption("--json", &json, "one JSON report on stdout (keys: see docs/plom-format.md)"),
        plomtool::FlagOption("--all", &all, "every warning, not the first three of each kind"),
        plomtool::FlagOption("--list", &list, "every kind of diagnostic with its severity and meaning"),
        {"--block-size", nullptr, &blockText},  // for tests: the reader's block size
    };
    switch (plomtool::ParseArguments("check", argc, argv, options, files)) {
        case plomtool::TParsed::Help:
            plomsys::Put((Usage + plomtool::OptionsUsage(options, 17) + UsageEnd).c_str(), stdout);
            return ExitClean;
        case plomtool::TParsed::UsageError: return ExitUsage;
        default: break;
    }
    // Handled before the test for a missing FILE, so --list works alone; files given along with it
    // are not loaded.
    if (list) {
        PrintKinds();
        return ExitClean;
    }
    // An empty text keeps the reader's default, so --block-size with an empty value acts as if it
    // were not given.
    int32_t blockSize = TLineReader::DefaultBlockSize;
    if (!blockText.empty() && !plomtool::ParsePositive(blockText, blockSize))
        return plomtool::UsageError("check", "--block-size takes a whole number of bytes from 1, not '" + blockText + "'");
    if (files.empty()) return plomtool::UsageError("check", "no FILE given");
    const bool warnings = !noWarnings;

    int status = ExitClean;
    plomtool::TCheckSummary summary;
    // Opened only after the last usage error could return, so bad usage leaves no half-written
    // report on stdout.
    if (json) plomtool::PrintJsonBegin(stdout);
    for (const std::string& path : files) {
        plomtool::TCheckOptions checkOptions;
        checkOptions.BlockSize = blockSize;
        checkOptions.Warnings = warnings;
        checkOptions.AllWarnings = all;
        const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(path, checkOptions);
        // Added before printing, because the JSON branch recognises the first file by
        // summary.Files being 1.
        summary.Add(checked);
        if (json) {
            plomtool::PrintJsonFile(checked, summary.Files == 1, stdout);
        } else {
            // Quiet drops the diagnostics but not the summary line below; with --json it has no
            // effect, as that branch does not look at it.
            if (!quiet) plomtool::PrintText(checked, stdout);
            const std::string name = checked.TextName();
            const int64_t count = checked.WarningCount();
            if (!checked.Loads())
                plomsys::Print(stdout, "%s: does not load (code %d)\n", name.c_str(), checked.Result);
            else if (count == 0)
                plomsys::Print(stdout, "%s: loads (code 0)\n", name.c_str());
            else
                plomsys::Print(stdout, "%s: loads (code 0) with %s\n", name.c_str(),
                            plomtool::Counted(count, "warning", "warnings").c_str());
        }
        // The status only climbs: a failed load sets 2 whatever came before, while warnings raise
        // it only from 0. Files with warnings, a failed load and warnings again give 1, 2 and 2,
        // so the order of the files does not change the result.
        if (!checked.Loads()) status = ExitFailed;
        else if (checked.WarningCount() > 0 && status == ExitClean) status = ExitWarnings;
    }
    // The JSON report is closed whatever the number of files, while the text total appears only
    // for more than one, since a single file's own line already says it all. The casts match %lld
    // on systems where int64_t is long.
    if (json) plomtool::PrintJsonEnd(summary, stdout);
    else if (summary.Files > 1)
        plomsys::Print(stdout, "%lld files: %lld clean, %lld with warnings, %lld not loading\n",
                    static_cast<long long>(summary.Files), static_cast<long long>(summary.Clean),
                    static_cast<long long>(summary.WithWarnings), static_cast<long long>(summary.NotLoading));
    return status;
}
