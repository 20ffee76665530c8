/*
 * Turns each UTF-8 name into UTF-16 just before a wide system call, and the temporary folder's
 * name back into UTF-8.
 */
#include "tools/plom/system/FileNames.h"

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "tools/plom/system/WideText.h"

namespace plomsys {

std::FILE* OpenFile(const std::string& name, const char* mode) {
    return _wfopen(Wide(name).c_str(), Wide(mode).c_str());
}

bool FactsOf(const std::string& name, TFileFacts& facts) {
    facts = TFileFacts();
    const std::wstring wide = Wide(name);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return false;
    facts.Folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301. The high half is
    // widened first, since a 32-bit value cannot be shifted by 32.
    facts.Size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // Folders must leave here: CreateFileW without FILE_FLAG_BACKUP_SEMANTICS does not open them,
    // and a failed open counts as Regular below.
    if (facts.Folder) return true;
    // NUL, CON and the like answer with attributes too: a file is on a disk.
    const HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    facts.Regular = h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_DISK;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return true;
}

bool CanRead(const std::string& name) { return _waccess(Wide(name).c_str(), 4) == 0; }

std::string TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);  // it ends in "\\"
    // On success n leaves out the terminator; for too small a buffer it is the size needed, and
    // the buffer must not be read.
    return n == 0 || n > MAX_PATH ? std::string(".\\") : Utf8(std::wstring_view(folder, n));
}

}  // namespace plomsys
