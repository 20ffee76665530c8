// Win32 file access for the reader; GetLastError as the error code.
#include <windows.h>

#include "platform/FileIoSystem.h"

int32_t SystemFileOpenRead(const char* name, FileHandle& out) {
    // An empty name names no file, rather than a path that cannot be found.
    if (!name || !*name) return ERROR_FILE_NOT_FOUND;
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        return code ? static_cast<int32_t>(code) : ERROR_FILE_NOT_FOUND;
    }
    out.Value = reinterpret_cast<intptr_t>(h);
    return 0;
}

int32_t SystemFileRead(FileHandle file, void* buffer, int32_t size, int32_t& got) {
    got = 0;
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(file.Value), buffer, static_cast<DWORD>(size), &n, nullptr)) {
        DWORD code = GetLastError();
        if (code == ERROR_BROKEN_PIPE) return 0;  // the writer has gone: end of file
        return code ? static_cast<int32_t>(code) : ERROR_READ_FAULT;
    }
    got = static_cast<int32_t>(n);
    return 0;
}

int32_t SystemFileClose(FileHandle file) {
    if (!CloseHandle(reinterpret_cast<HANDLE>(file.Value))) {
        DWORD code = GetLastError();
        return code ? static_cast<int32_t>(code) : ERROR_INVALID_HANDLE;
    }
    return 0;
}
