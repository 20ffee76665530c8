// plom check FILE...: loads each file with the module's own loader and says
// where it is broken, or what in it is probably not what its author meant.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/plom/CheckedLoad.h"
#include "tools/plom/Commands.h"
#include "tools/plom/QuotedText.h"
#include "tools/plom/Report.h"
#include "tools/plom/Warnings.h"

namespace {

const char Usage[] =
    "usage: plom check [--quiet] [--no-warnings] [--block-size N] FILE...\n"
    "\n"
    "Loads each FILE with the module's own loader (no message box) and prints\n"
    "  FILE:LINE:COLUMN: error: <the module's message> (code N): <expected>, found <found>\n"
    "for a file that does not load, with notes on typical causes, and warnings\n"
    "for a file that loads but is probably not what its author meant. Each\n"
    "file ends with one summary line.\n"
    "\n"
    "  --quiet        only the summary line of each file\n"
    "  --no-warnings  no warnings: a file that loads is clean\n"
    "  --block-size N read in blocks of N bytes (what is read does not change)\n"
    "\n"
    "exit status: 0 every file loads without warnings, 1 some file loads with\n"
    "warnings, 2 some file does not load (the module would show a message box),\n"
    "64 bad usage.\n";

struct TModelRelease {
    void operator()(TTriStrips* m) const { ReleaseTriStrips(m); }
};

}  // namespace

int RunCheck(int argc, char** argv) {
    bool quiet = false, warnings = true;
    int32_t blockSize = TLineReader::DefaultBlockSize;
    std::vector<std::string> files;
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
        } else if (options && a == "--block-size" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            blockSize = std::atoi(argv[++i]);
        } else if (options && a == "--") {
            options = false;
        } else if (options && a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "plom check: unknown option '%s'\n%s", a.c_str(), Usage);
            return ExitUsage;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }

    int status = ExitClean;
    for (const std::string& path : files) {
        std::unique_ptr<TTriStrips, TModelRelease> model(CreateTriStrips());
        plomtool::TCheckedLoad load;
        plomtool::ReadChecked(path, *model, load, blockSize);
        plomtool::TFileBytes file(path);
        if (load.Result != 0) {
            if (!quiet) plomtool::PrintFailure(load, *model, file, stdout);
            std::printf("%s: does not load (code %d)\n", path.c_str(), load.Result);
            status = ExitFailed;
            continue;
        }
        int64_t count = 0;
        if (warnings) {
            const std::vector<plomtool::TWarningKind> kinds = plomtool::CollectWarnings(load, *model, file);
            for (const plomtool::TWarningKind& k : kinds) count += k.Count;
            if (!quiet) plomtool::PrintWarnings(load, kinds, file, stdout);
        }
        if (count == 0) {
            std::printf("%s: loads (code 0)\n", path.c_str());
        } else {
            std::printf("%s: loads (code 0) with %s warning%s\n", path.c_str(), plomtool::Grouped(count).c_str(),
                        count == 1 ? "" : "s");
            if (status == ExitClean) status = ExitWarnings;
        }
    }
    return status;
}
