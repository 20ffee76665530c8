#pragma once
// The module's byte source: a file opened read-only through the platform's
// file access.
#include "loader/ByteSource.h"
#include "platform/FileIo.h"

class TFileSource final : public TByteSource {
public:
    // 0, or the system's code for a file that cannot be opened.
    int32_t Open(const char* name) { return FileOpenRead(name, file_); }
    int32_t Read(uint8_t* buffer, int32_t size, int32_t& got) override {
        return FileRead(file_, buffer, size, got);
    }
    int32_t Close() override { return FileClose(file_); }

private:
    FileHandle file_;
};
