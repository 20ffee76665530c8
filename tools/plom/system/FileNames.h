#pragma once
// File names inside plom are UTF-8 on every system: natively the bytes the
// command line gave, on Windows the wide command line made UTF-8. They
// become the system's own only at its calls: here, in the *_win32.cpp files
// beside the other code (through WideText.h), and in the file seam plom.exe
// gives the module's loader (FileIo_utf8_win32.cpp).
#include <cstdint>
#include <cstdio>
#include <string>

namespace plomsys {

// As std::fopen.
std::FILE* OpenFile(const std::string& name, const char* mode);

struct TFileFacts {
    bool Regular = false;  // a file, not a folder, a device or a FIFO
    bool Folder = false;
    uint64_t Size = 0;
};
// As stat, following links: false when name is not there.
bool FactsOf(const std::string& name, TFileFacts& facts);
// As access(name, R_OK).
bool CanRead(const std::string& name);
// The system's folder for temporary files, with its separator at the end.
std::string TemporaryFolder();
// True when it opens for reading.
inline bool Exists(const std::string& name) {
    std::FILE* f = OpenFile(name, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

}  // namespace plomsys
