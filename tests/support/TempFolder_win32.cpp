// The temporary folder under GetTempPathW: a new name made exclusively by
// CreateDirectoryW (a name that exists belongs to someone else, and the next
// is tried), handed out in the ANSI code page that the tests' file calls take.
#include "tests/support/TempFolder.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plomtest {

namespace {

std::wstring& WidePath() {
    static std::wstring path;
    return path;
}
std::string& Path() {
    static std::string path;
    return path;
}

[[noreturn]] void Fail(const char* what, DWORD code) {
    std::fprintf(stderr, "cannot make a folder for the test's files (%s): system code %lu\n", what,
                 static_cast<unsigned long>(code));
    std::exit(70);
}

bool RemoveNow() {
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(WidePath()), error);
    if (!error) return true;
    std::fprintf(stderr, "cannot remove %s: %s\n", Path().c_str(), error.message().c_str());
    return false;
}

// At exit; a folder that will not go (a file still held open) fails the program.
void Remove() {
    if (!RemoveNow()) std::_Exit(1);
}

// The wide path in the ANSI code page, which must hold every character of it.
std::string Narrow(const std::wstring& wide) {
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      &lost);
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), narrow.data(), n, nullptr, &lost);
    if (n == 0 || lost) Fail("the temporary folder's name is not in the ANSI code page", GetLastError());
    return narrow;
}

}  // namespace

const std::string& TempFolder() {
    if (Path().empty()) {
        wchar_t base[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, base);
        if (length == 0 || length > MAX_PATH) Fail("GetTempPathW", GetLastError());
        // Process id, clock and a sequence: foreseeable names only cost retries.
        unsigned sequence = GetCurrentProcessId() ^ GetTickCount();
        for (int attempt = 0;; ++attempt, ++sequence) {
            wchar_t name[32];
            swprintf(name, 32, L"plom-test-%08x", sequence);
            const std::wstring path = std::wstring(base, length) + name;
            if (CreateDirectoryW(path.c_str(), nullptr)) {
                WidePath() = path;
                break;
            }
            const DWORD code = GetLastError();
            if (code != ERROR_ALREADY_EXISTS || attempt == 1000) Fail("CreateDirectoryW", code);
        }
        Path() = Narrow(WidePath());
        std::atexit(Remove);
    }
    return Path();
}

std::string TempPath(const std::string& name) { return TempFolder() + "\\" + name; }

void RemoveTempFolder() {
    if (!WidePath().empty()) RemoveNow();
}

}  // namespace plomtest
