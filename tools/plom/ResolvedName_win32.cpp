#include "tools/plom/ResolvedName.h"

#include <windows.h>

#include <vector>

namespace convert {
namespace {

// A Windows call that fills a buffer and returns the length it needs.
template <class Call>
std::string Filled(Call call) {
    std::vector<char> room(MAX_PATH);
    for (int turn = 0; turn < 4; ++turn) {
        const DWORD n = call(room.data(), static_cast<DWORD>(room.size()));
        if (n == 0) return "";
        if (n < room.size()) return std::string(room.data(), n);
        room.resize(n + 1);
    }
    return "";
}

}  // namespace

std::string ResolvedName(const std::string& name) {
    if (name.empty()) return "";
    std::string full = Filled([&](char* out, DWORD size) { return GetFullPathNameA(name.c_str(), size, out, nullptr); });
    if (full.empty()) return "";
    // The long name of each folder and of the file; none when it does not exist.
    std::string r = Filled([&](char* out, DWORD size) { return GetLongPathNameA(full.c_str(), out, size); });
    if (r.empty()) return "";
    if (r.compare(0, 8, "\\\\?\\UNC\\") == 0) {
        r.erase(2, 6);
    } else if (r.compare(0, 4, "\\\\?\\") == 0 || r.compare(0, 4, "\\\\.\\") == 0) {
        r.erase(0, 4);
    }
    for (char& c : r)
        if (c == '\\') c = '/';
    CharLowerBuffA(r.data(), static_cast<DWORD>(r.size()));
    return r;
}

size_t LastSeparator(const std::string& name) {
    const size_t at = name.find_last_of("/\\");
    // "C:name" is "name" in C:'s current folder.
    if (at == std::string::npos && name.size() >= 2 && name[1] == ':') return 1;
    return at;
}

}  // namespace convert
