#pragma once
// Seam: the file access the text reader needs. Every call returns 0 or the
// system's error code (win32: GetLastError; native: errno). The probe builds
// count and fail these calls on demand (platform/FileIoProbe.h).
#include <cstdint>

struct FileHandle {
    intptr_t Value = -1;
};

// Opens an existing file read-only; others may read it but not write it.
int32_t FileOpenRead(const char* name, FileHandle& out);
// Reads up to size bytes; got = 0 at the end of the file. A broken pipe is the end.
int32_t FileRead(FileHandle file, void* buffer, int32_t size, int32_t& got);
int32_t FileClose(FileHandle file);
