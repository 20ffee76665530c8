// plom.exe's file seam for the module's loader: the module's own calls, but
// the name is UTF-8, as every name inside plom (FileNames.h), opened by its
// wide form. The DLL keeps its seam (platform/FileIo_direct.cpp) and the
// host's ANSI names.
#include <windows.h>

#include "platform/FileIoSystem.h"
#include "tools/plom/system/WideText.h"

int32_t FileOpenRead(const char* name, FileHandle& out) {
    // As the module's: an empty name names no file; others may read it too.
    // A writer is still kept out, but not a delete: the check of a
    // temporary file reads it while Ctrl+C's handler may remove it.
    if (!name || !*name) return ERROR_FILE_NOT_FOUND;
    const HANDLE h = CreateFileW(plomsys::Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code ? static_cast<int32_t>(code) : ERROR_FILE_NOT_FOUND;
    }
    out.Value = reinterpret_cast<intptr_t>(h);
    return 0;
}

int32_t FileRead(FileHandle file, void* buffer, int32_t size, int32_t& got) {
    return SystemFileRead(file, buffer, size, got);
}

int32_t FileClose(FileHandle file) { return SystemFileClose(file); }
