#include "tools/plom/cli/ProgramArguments.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

namespace plomtool {
namespace {

// text in the ANSI code page; false when some character has no spelling there.
bool InCodePage(const std::wstring& text, std::string& out) {
    if (text.empty()) {
        out.clear();
        return true;
    }
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, &lost);
    out.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, &lost);
    return !lost;
}

std::wstring ShortName(const std::wstring& name) {
    std::wstring out(MAX_PATH, L'\0');
    DWORD n = GetShortPathNameW(name.c_str(), out.data(), static_cast<DWORD>(out.size()));
    if (n >= out.size()) {
        out.resize(n);
        n = GetShortPathNameW(name.c_str(), out.data(), static_cast<DWORD>(out.size()));
    }
    out.resize(n < out.size() ? n : 0);
    return out;
}

// The argument as a narrow name that opens the same file: each folder and
// the file as it is where the code page spells it, else by its short form
// (a file still to be made has none, and keeps the code page's stand-ins).
std::string Narrow(const std::wstring& argument) {
    std::string out;
    if (InCodePage(argument, out)) return out;
    out.clear();
    size_t start = 0;
    while (start <= argument.size()) {
        size_t end = argument.find_first_of(L"\\/", start);
        if (end == std::wstring::npos) end = argument.size();
        const std::wstring component = argument.substr(start, end - start);
        std::string spelt;
        if (!InCodePage(component, spelt)) {
            // The short form of the name up to this component is the short
            // form of each before it too: its last component is this one's.
            const std::wstring shortened = ShortName(argument.substr(0, end));
            const size_t last = shortened.find_last_of(L"\\/");
            std::string shortSpelt;
            if (!shortened.empty() && InCodePage(shortened.substr(last == std::wstring::npos ? 0 : last + 1), shortSpelt))
                spelt = shortSpelt;
        }
        out += spelt;
        if (end == argument.size()) break;
        out += static_cast<char>(argument[end]);
        start = end + 1;
    }
    return out;
}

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

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const std::wstring argument = wide[i];
        std::vector<std::wstring> matches;
        if (i > 0 && IsPattern(argument)) matches = Matches(argument);
        if (matches.empty()) matches.push_back(argument);
        for (const std::wstring& m : matches) arguments.push_back(Narrow(m));
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace plomtool
