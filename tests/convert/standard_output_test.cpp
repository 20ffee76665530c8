// Every command of plom fails (exit 2, one line) when what it prints cannot
// be written to standard output, a full device here.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/convert/convert_fixture.h"

namespace {

using namespace convert_test;

TEST(PlomStandardOutput, AFullDeviceIsAFailureInEveryCommand) {
    const std::string obj = PathOf("full.obj"), plom = PathOf("full.plom");
    WriteFile(obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The commands below read this file, so the test stops here if the ordinary conversion fails.
    ASSERT_EQ(RunPlom("convert '" + obj + "' '" + plom + "'").Status, 0);
    const std::string commands[] = {
        "--version",
        "--help",
        "check '" + plom + "'",
        "check --json '" + plom + "'",
        "info '" + plom + "'",
        "info --json '" + plom + "'",
        "fix --dry-run '" + plom + "'",
        "fix --help",
        "convert --list-formats",
        "convert '" + obj + "' '" + PathOf("again.plom") + "'",
    };
    const std::string err = PathOf("full.err");
    for (const std::string& command : commands) {
        // Writes to /dev/full fail with ENOSPC. The shell empties the error file anew for each
        // command, so no earlier message can satisfy the check below.
        const int raw = std::system(("'" PLOM_PROGRAM "' " + command + " >/dev/full 2>'" + err + "'").c_str());
        // system() gives a wait status, not the exit code: exit 2 arrives as 512 on Linux, hence
        // the macros.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << command << ": " << raw;
        const std::string said = ReadFile(err);
        // The search accepts other text around the line, but the newline must directly follow the
        // system's reason.
        EXPECT_NE(said.find("plom: error: cannot write the standard output: No space left on device\n"),
                  std::string::npos)
            << command << ": " << said;
    }
}

}  // namespace
