// Native file access for the reader: POSIX calls, errno as the error code.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/FileIoSystem.h"

int32_t SystemFileOpenRead(const char* name, FileHandle& out) {
    if (!name || !*name) return ENOENT;
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    out.Value = fd;
    return 0;
}

int32_t SystemFileRead(FileHandle file, void* buffer, int32_t size, int32_t& got) {
    got = 0;
    for (;;) {
        ssize_t n = ::read(static_cast<int>(file.Value), buffer, static_cast<size_t>(size));
        if (n >= 0) {
            got = static_cast<int32_t>(n);
            return 0;
        }
        if (errno == EINTR) continue;
        if (errno == EPIPE) return 0;  // a broken pipe is the end of the file
        return errno;
    }
}

int32_t SystemFileClose(FileHandle file) {
    return ::close(static_cast<int>(file.Value)) == 0 ? 0 : errno;
}
