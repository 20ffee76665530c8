#include "tools/plom/cli/CommandLine.h"

#include <windows.h>

namespace plomtool {

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h" || word == "/?"; }

// No Windows file name holds '*' or '?': one left in an operand is a
// pattern the C runtime found nothing for.
bool IsUnmatchedPattern(const std::string& operand) { return operand.find_first_of("*?") != std::string::npos; }

bool OwnsConsoleAlone() {
    // GetConsoleProcessList is looked up: it is not in every Windows the
    // program loads on.
    typedef DWORD(WINAPI * TList)(LPDWORD, DWORD);
    const TList list =
        reinterpret_cast<TList>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetConsoleProcessList")));
    DWORD processes[2];
    if (!list || list(processes, 2) != 1) return false;
    // Enter can be pressed only where the input is that console, not a pipe.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace plomtool
