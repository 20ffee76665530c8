// Files given to plom with no command, as when they are dropped on plom.exe
// or opened with it: a PLOM file is checked; any other model is converted
// into a PLOM file beside it, which replaces an existing one only with
// --force. A program alone on its console (started from Explorer) waits
// for Enter at the end, so that what it said can be read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/plom/cli/CommandLine.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/convert/ConvertFormats.h"
#include "tools/plom/system/ConsoleText.h"
#include "tools/plom/system/FileNames.h"

namespace {

// The command's own run, as if typed.
int RunAs(int (*command)(int, char**), std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return command(static_cast<int>(words.size()), argv.data());
}

int Worse(int a, int b) { return a == ExitFailed || b == ExitFailed ? ExitFailed : a > b ? a : b; }

int OneFile(const std::string& file, bool force) {
    if (convert::Extension(file) == "plom") return RunAs(RunCheck, {"check", file});
    const std::string out = convert::WithoutExtension(file) + ".plom";
    if (!force && plomsys::Exists(out)) {
        plomsys::Print(stderr, "%s: error: %s exists and is not replaced (--force replaces it)\n", file.c_str(),
                     out.c_str());
        return ExitFailed;
    }
    std::vector<std::string> words = {"convert", file, out};
    words.push_back(force ? "--force" : "--no-clobber");
    return RunAs(RunConvert, words);
}

}  // namespace

bool AreGivenFiles(int argc, char** argv) {
    bool file = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--force") == 0) continue;
        if (argv[i][0] == '-' || !plomsys::Exists(argv[i])) return false;
        file = true;
    }
    return file;
}

int RunGivenFiles(int argc, char** argv) {
    bool force = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--force") == 0) force = true;
        else files.push_back(argv[i]);
    }
    // Asked before the work: the import child shares the console while it
    // runs, and so may someone who looks at the window.
    const bool waits = plomtool::OwnsConsoleAlone();
    int status = ExitClean;
    for (const std::string& file : files) {
        status = Worse(status, OneFile(file, force));
        std::fflush(stdout);
    }
    if (waits) {
        plomsys::Put("\nPress Enter to close this window.\n", stderr);
        std::getchar();
    }
    return status;
}
