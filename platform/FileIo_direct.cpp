// The file access of the module: the system's calls as they are.
#include "platform/FileIoSystem.h"

int32_t FileOpenRead(const char* name, FileHandle& out) { return SystemFileOpenRead(name, out); }
int32_t FileRead(FileHandle file, void* buffer, int32_t size, int32_t& got) {
    return SystemFileRead(file, buffer, size, got);
}
int32_t FileClose(FileHandle file) { return SystemFileClose(file); }
