#include "tools/plom/cli/ProgramArguments.h"

#include <windows.h>

#include <algorithm>

#include "tools/plom/system/WideText.h"

namespace plomtool {
namespace {

bool IsPattern(const std::wstring& argument) {
    return !argument.empty() && argument[0] != L'-' && argument.find_first_of(L"*?") != std::wstring::npos;
}

// The names pattern matches, with its folder before them, in name order.
std::vector<std::wstring> Matches(const std::wstring& pattern) {
    const size_t slash = pattern.find_last_of(L"\\/:");
    const std::wstring folder = slash == std::wstring::npos ? L"" : pattern.substr(0, slash + 1);
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(folder + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
    });
    return names;
}

// The system's splitting of the command line, taken from shell32.dll as the
// arguments are wanted: plom.exe imports nothing from it, so that its
// import child, which takes no arguments but its own word, starts without
// it and the libraries it draws in.
LPWSTR* SplitCommandLine(int& count) {
    using TSplit = LPWSTR*(WINAPI*)(LPCWSTR, int*);
    const HMODULE shell = LoadLibraryA("shell32.dll");
    const auto split =
        shell ? reinterpret_cast<TSplit>(reinterpret_cast<void*>(GetProcAddress(shell, "CommandLineToArgvW"))) : nullptr;
    return split ? split(GetCommandLineW(), &count) : nullptr;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = SplitCommandLine(count);
    if (!wide) {  // the C runtime's, in the ANSI code page
        std::vector<std::string> arguments;
        for (int i = 0; i < argc; ++i) arguments.push_back(plomsys::Utf8FromCodePage(argv[i]));
        return arguments;
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const std::wstring argument = wide[i];
        std::vector<std::wstring> matches;
        if (i > 0 && IsPattern(argument)) matches = Matches(argument);
        if (matches.empty()) matches.push_back(argument);
        for (const std::wstring& m : matches) arguments.push_back(plomsys::Utf8(m));
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace plomtool
