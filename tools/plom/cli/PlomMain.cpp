// plom: tools for people who write and convert PLOM files. Each command lives
// in a file of its own; this file only picks one by its name.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "contract/Version.h"
#include "platform/FpuControl.h"
#ifndef _WIN32
#include "platform/SharedMemProbe.h"
#include "tools/plom/check/HostMemory.h"
#endif
#include "tools/plom/cli/CommandLine.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/cli/NearestWord.h"
#include "tools/plom/cli/ProgramArguments.h"
#include "tools/plom/convert/import/ImportChild.h"
#include "tools/plom/system/ConsoleText.h"

namespace {

struct TCommand {
    const char* Name;
    int (*Run)(int argc, char** argv);  // argv[0] is the command's name
    const char* Summary;
};

const TCommand Commands[] = {
    // One row per command, in the order --help lists them.
    {"check", RunCheck, "say where PLOM files are broken, with the module's own verdict"},
    {"info", RunInfo, "what a PLOM file holds (--json for scripts)"},
    {"fix", RunFix, "repair what check finds and can mend mechanically"},
    {"convert", RunConvert, "convert meshes into PLOM and PLOM files into OBJ, PLY, STL, glTF"},
};

void PrintUsage(std::FILE* out) {
    plomsys::Put("usage: plom COMMAND [ARGS...]\n       plom COMMAND --help\n       plom FILE... [--force]\n"
               "       plom --version | -V\n\ncommands:\n",
               out);
    for (const TCommand& c : Commands)
        plomsys::Print(out, "  %-9s %s\n", c.Name, c.Summary);
    plomsys::Put("\nFiles with no command (as when dropped on the program): a PLOM file is\n"
               "checked, any other model converted into a PLOM file beside it; an existing\n"
               "one is replaced only with --force.\n",
               out);
#ifdef _WIN32
    plomsys::Put("\nFile names may be in any script. What is printed shows in the console's own\n"
                 "characters; sent to a file or a pipe it is UTF-8.\n",
                 out);
#endif
    plomsys::Put("\nEvery command exits with 2 when its standard output cannot be written.\n", out);
}

int Run(int argc, char** argv) {
#ifndef _WIN32
    // No block a 32-bit host could not have: the module's verdict, not gigabytes.
    SharedMemProbe::LimitBlockSize(plomtool::HostLargestBlock);
#endif
    if (argc < 2) {
        plomsys::Put("plom: no COMMAND given (see 'plom --help')\n", stderr);
        return ExitUsage;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0) {
        plomsys::Print(stdout, "plom %s (%s)\n", PLOM_VERSION_TEXT, PLOM_MODULE_FILE_NAME);
        return ExitClean;
    }
    if (plomtool::IsHelpWord(argv[1]) || std::strcmp(argv[1], "help") == 0) {
        PrintUsage(stdout);
        return ExitClean;
    }
    for (const TCommand& c : Commands)
        if (std::strcmp(argv[1], c.Name) == 0) return c.Run(argc - 1, argv + 1);
    if (AreGivenFiles(argc, argv)) return RunGivenFiles(argc, argv);
    std::vector<std::string> names;
    for (const TCommand& c : Commands)
        names.push_back(c.Name);
    const std::string nearest = plomtool::NearestWord(argv[1], names);
    plomsys::Print(stderr, "plom: unknown command '%s'%s (see 'plom --help')\n", argv[1],
                 nearest.empty() ? "" : ("; did you mean '" + nearest + "'?").c_str());
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // The module's floating-point setting, so that numbers read as in the DLL.
    SetFpuControlWord(ModuleFpuControlWord);
    // The import child's one word is plain ASCII: it needs none of the
    // work of the wide arguments below.
    convert::RunImportChildIfAsked(argc, argv);
    std::vector<std::string> arguments = plomtool::ProgramArguments(argc, argv);
    std::vector<char*> words;
    for (std::string& a : arguments) words.push_back(a.data());
    words.push_back(nullptr);
    const int status = Run(static_cast<int>(arguments.size()), words.data());
    // What could not be written to standard output (a full device, a closed
    // one) was not told: the command failed, whatever it did besides.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        plomsys::Print(stderr, "plom: error: cannot write the standard output: %s\n", std::strerror(errno));
        return status == ExitUsage ? status : ExitFailed;
    }
    return status;
}
