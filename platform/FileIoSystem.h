#pragma once
// The system's own file calls behind the FileIo seam (FileIo_posix.cpp,
// FileIo_win32.cpp). The seam reaches them directly (FileIo_direct.cpp) or,
// in the probe builds, counted and failing on demand (FileIo_probe.cpp).
#include "platform/FileIo.h"

int32_t SystemFileOpenRead(const char* name, FileHandle& out);
int32_t SystemFileRead(FileHandle file, void* buffer, int32_t size, int32_t& got);
int32_t SystemFileClose(FileHandle file);
