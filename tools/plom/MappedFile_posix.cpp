/*
 * Maps a file read-only, one mapping at a time; data_ is null while there is none.
 */
#include <sys/mman.h>

#include "tools/plom/MappedFile.h"

namespace plomtool {

bool TMappedFile::Map(FileHandle file, int64_t size) {
    Unmap();
    // mmap refuses a length of 0, so an empty file gives false.
    if (size <= 0 || static_cast<uint64_t>(size) > SIZE_MAX) return false;
    void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, static_cast<int>(file.Value), 0);
    if (p == MAP_FAILED) return false;
    data_ = static_cast<const char*>(p);
    size_ = size;
    return true;
}

void TMappedFile::Unmap() {
    // munmap needs the mapped length, so size_ is cleared afterwards.
    if (data_) ::munmap(const_cast<char*>(data_), static_cast<size_t>(size_));
    data_ = nullptr;
    size_ = 0;
}

}  // namespace plomtool
