#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "tools/plom/check/MappedFile.h"

namespace plomtool {
namespace {

// A mapped file that another program cuts short faults on the pages past its
// new end: one clear line and the status of a file not read, not a crash.
void CutShortWhileMapped(int) {
    static const char message[] = "plom: error: a file was cut short by another program while it was checked\n";
    ssize_t ignored = ::write(2, message, sizeof message - 1);
    (void)ignored;
    ::_exit(2);
}

void HandleCutShortOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = CutShortWhileMapped;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

bool TMappedFile::Map(FileHandle file, int64_t size) {
    Unmap();
    if (size <= 0 || static_cast<uint64_t>(size) > SIZE_MAX) return false;
    HandleCutShortOnce();
    void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, static_cast<int>(file.Value), 0);
    if (p == MAP_FAILED) return false;
    data_ = static_cast<const char*>(p);
    size_ = size;
    return true;
}

void TMappedFile::Evict() {
    if (data_) ::madvise(const_cast<char*>(data_), static_cast<size_t>(size_), MADV_DONTNEED);
}

void TMappedFile::Unmap() {
    if (data_) ::munmap(const_cast<char*>(data_), static_cast<size_t>(size_));
    data_ = nullptr;
    size_ = 0;
}

}  // namespace plomtool
