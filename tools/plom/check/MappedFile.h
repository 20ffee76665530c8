#pragma once
// Seam: the bytes of a file the caller opened, seen read-only through the
// system's file cache, so that a check of a large file keeps no copy of it.
// Where nothing is mapped (Windows, where a mapped file cannot be cut short
// while it is checked; an empty file; a system that refuses), Data() is null
// and the caller keeps a copy of what it reads instead.
#include <cstdint>

#include "platform/FileIo.h"

namespace plomtool {

class TMappedFile {
public:
    TMappedFile() = default;
    ~TMappedFile() { Unmap(); }
    TMappedFile(TMappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    TMappedFile& operator=(TMappedFile&& other) noexcept {
        if (this != &other) {
            Unmap();
            data_ = other.data_;
            size_ = other.size_;
            other.data_ = nullptr;
            other.size_ = 0;
        }
        return *this;
    }
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    // The first size bytes of file (size > 0); false when they are not mapped.
    // The mapping stays after the file is closed.
    bool Map(FileHandle file, int64_t size);
    void Unmap();
    // Gives the pages read back to the system, which reads them from the
    // file again when they are wanted: the bytes stay the same.
    void Evict();
    const char* Data() const { return data_; }
    int64_t Size() const { return size_; }

private:
    const char* data_ = nullptr;
    int64_t size_ = 0;
};

}  // namespace plomtool
