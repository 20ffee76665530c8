// plom check FILE...: loads each file with the module's own loader and says
// where it is broken, or what in it is probably not what its author meant.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/plom/CheckedFile.h"
#include "tools/plom/Commands.h"
#include "tools/plom/DiagnosticKinds.h"
#include "tools/plom/DiagnosticPrinter.h"
#include "tools/plom/QuotedText.h"

namespace {

const char Usage[] =
    "usage: plom check [--quiet] [--no-warnings] [--json] FILE...\n"
    "       plom check --list\n"
    "\n"
    "Loads each FILE with the module's own loader (no message box) and prints\n"
    "  FILE:LINE:COLUMN: error: <the module's message> (code N): <expected>, found <found>\n"
    "for a file that does not load, with notes on typical causes, and warnings\n"
    "for a file that loads but is probably not what its author meant. Each\n"
    "file ends with one summary line; several files end with a summary of all.\n"
    "\n"
    "  --quiet        only the summary line of each file\n"
    "  --no-warnings  no warnings: a file that loads is clean\n"
    "  --json         one JSON report on stdout (keys: see docs/plom-format.md)\n"
    "  --list         every kind of diagnostic with its severity and meaning\n"
    "\n"
    "exit status: 0 every file loads without warnings, 1 some file loads with\n"
    "warnings, 2 some file does not load (the module would show a message box),\n"
    "64 bad usage.\n";

void PrintKinds() {
    for (const plomtool::TDiagnosticKind& k : plomtool::DiagnosticKinds())
        std::printf("%-26s %-8s %s\n", k.Name, plomtool::SeverityName(k.Severity), k.Description);
}

}  // namespace

// Reads the whole command line first and only then loads files, so a bad option ends the run
// before any file is opened. --help and --list act at the moment they are met: an unknown option
// before them ends with ExitUsage, one after them is not looked at.
int RunCheck(int argc, char** argv) {
    bool quiet = false, warnings = true, json = false;
    int32_t blockSize = TLineReader::DefaultBlockSize;
    std::vector<std::string> files;
    // Cleared by "--"; from then on each argument is a file name, even one that begins with '-'.
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (options && (a == "--help" || a == "-h")) {
            std::fputs(Usage, stdout);
            return ExitClean;
        } else if (options && a == "--quiet") {
            quiet = true;
        } else if (options && a == "--no-warnings") {
            warnings = false;
        } else if (options && a == "--json") {
            json = true;
        } else if (options && a == "--list") {
            PrintKinds();
            return ExitClean;
        } else if (options && a == "--block-size" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            // Taken only with a value above 0, and ++i steps over that value. Without one,
            // "--block-size" falls to the '-' test below and is refused as an unknown option.
            blockSize = std::atoi(argv[++i]);
        } else if (options && a == "--") {
            options = false;
        } else if (options && a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "plom check: unknown option '%s'\n%s", a.c_str(), Usage);
            return ExitUsage;
        } else {
            // A lone "-" lands here because the option test asks for more than one character; the
            // load takes that name as standard input.
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }

    int status = ExitClean;
    plomtool::TCheckSummary summary;
    if (json) plomtool::PrintJsonBegin(stdout);
    for (const std::string& path : files) {
        const plomtool::TCheckedFile checked = plomtool::LoadAndCheck(path, {blockSize, warnings});
        // Added before anything is printed, since PrintJsonFile is told of the first file by
        // summary.Files being 1.
        summary.Add(checked);
        if (json) {
            plomtool::PrintJsonFile(checked, summary.Files == 1, stdout);
        } else {
            if (!quiet) plomtool::PrintText(checked, stdout);
            const std::string name = checked.ShownName();
            // With --no-warnings a loading file has no totals, so this is 0 and the file is
            // reported, and counted in the exit status, as one without warnings.
            const int64_t count = checked.WarningCount();
            if (!checked.Loads())
                std::printf("%s: does not load (code %d)\n", name.c_str(), checked.Result);
            else if (count == 0)
                std::printf("%s: loads (code 0)\n", name.c_str());
            else
                std::printf("%s: loads (code 0) with %s warning%s\n", name.c_str(), plomtool::Grouped(count).c_str(),
                            count == 1 ? "" : "s");
        }
        // The status only gets worse: a failure overrides whatever stands, and warnings count only
        // while it is still ExitClean. Three files that warn, fail and warn give ExitWarnings,
        // ExitFailed and again ExitFailed.
        if (!checked.Loads()) status = ExitFailed;
        else if (checked.WarningCount() > 0 && status == ExitClean) status = ExitWarnings;
    }
    // In JSON mode the summary closes the report whatever the number of files; as text it is left
    // out for a single file, whose own line already says it.
    if (json) plomtool::PrintJsonEnd(summary, stdout);
    else if (summary.Files > 1)
        std::printf("%lld files: %lld clean, %lld with warnings, %lld not loading\n",
                    static_cast<long long>(summary.Files), static_cast<long long>(summary.Clean),
                    static_cast<long long>(summary.WithWarnings), static_cast<long long>(summary.NotLoading));
    return status;
}
