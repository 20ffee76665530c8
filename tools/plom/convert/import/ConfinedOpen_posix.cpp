#include "tools/plom/convert/import/ConfinedOpen_posix.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <vector>

namespace convert {
namespace {

constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // a FIFO must not block the open

// The folder descriptors walked into, the folder itself at the bottom;
// closed with the walk.
class TDirStack {
public:
    ~TDirStack() {
        for (int fd : fds_) close(fd);
    }
    void Push(int fd) { fds_.push_back(fd); }
    int Top() const { return fds_.back(); }
    size_t Depth() const { return fds_.size(); }
    void Pop() {
        close(fds_.back());
        fds_.pop_back();
    }

private:
    std::vector<int> fds_;
};

// The components of name, in order, without empty ones. "." stays: "f/."
// is no file, though "." steps nowhere.
void Split(const std::string& name, std::deque<std::string>& into, bool front) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty()) parts.push_back(std::move(part));
        start = end + 1;
    }
    if (front) into.insert(into.begin(), parts.begin(), parts.end());
    else into.insert(into.end(), parts.begin(), parts.end());
}

// fd is a regular file, or it is closed and the outcome says why not.
TConfinedOutcome KeepRegular(int& fd, std::string& reason) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        reason = "not a regular file";
        return TConfinedOutcome::Failed;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return TConfinedOutcome::Opened;
}

TConfinedOutcome Unopened(int error, std::string& reason) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return TConfinedOutcome::Missing;
    case EXDEV:  // out of the folder, or through an absolute link
    case ELOOP:
    case ENAMETOOLONG: return TConfinedOutcome::Outside;
    default: reason = std::strerror(error); return TConfinedOutcome::Failed;
    }
}

TConfinedOutcome ByKernel(int folderFd, const std::string& reference, int& fd, std::string& reason) {
    open_how how = {};
    how.flags = ReadFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0; attempt < 8; ++attempt) {
        fd = static_cast<int>(syscall(SYS_openat2, folderFd, reference.c_str(), &how, sizeof how));
        if (fd >= 0) return KeepRegular(fd, reason);
        // A rename in the folder while ".." was resolved: the kernel asks again.
        if (errno == EAGAIN || errno == EINTR) continue;
        // No openat2, or a sandbox that forbids it.
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG || errno == EINVAL) {
            reason = "unsupported";
            return TConfinedOutcome::Failed;
        }
        return Unopened(errno, reason);
    }
    reason = "the folder keeps changing";
    return TConfinedOutcome::Failed;
}

// Each component opened as it is, link or not, from the folder it stands
// in; a link is read from the very descriptor it was opened as.
TConfinedOutcome ByHand(int folderFd, const std::string& reference, int& fd, std::string& reason) {
    TDirStack dirs;
    const int folder = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) return Unopened(errno, reason);
    dirs.Push(folder);
    std::deque<std::string> left;
    Split(reference, left, false);
    if (left.empty()) {
        reason = "not a regular file";
        return TConfinedOutcome::Failed;
    }
    int links = 0;
    while (!left.empty()) {
        const std::string part = left.front();
        left.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            if (dirs.Depth() == 1) return TConfinedOutcome::Outside;
            dirs.Pop();
            continue;
        }
        const int at = openat(dirs.Top(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (at < 0) return Unopened(errno, reason);
        struct stat st;
        if (fstat(at, &st) != 0) {
            const int error = errno;
            close(at);
            return Unopened(error, reason);
        }
        if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t n = readlinkat(at, "", target, sizeof target);
            const int error = errno;
            close(at);
            if (n < 0) return Unopened(error, reason);
            if (n == static_cast<ssize_t>(sizeof target) || ++links > MaxLinks || target[0] == '/')
                return TConfinedOutcome::Outside;
            Split(std::string(target, static_cast<size_t>(n)), left, true);
            if (left.empty()) break;  // a link to its own folder, last: no file
            continue;
        }
        if (S_ISDIR(st.st_mode) && !left.empty()) {
            dirs.Push(at);
            continue;
        }
        if (!left.empty()) {
            close(at);
            return TConfinedOutcome::Missing;
        }
        close(at);
        if (!S_ISREG(st.st_mode)) {
            reason = "not a regular file";
            return TConfinedOutcome::Failed;
        }
        // The open for reading, again without following: it must be the
        // file just looked at, or the name changed in between.
        fd = openat(dirs.Top(), part.c_str(), ReadFlags | O_NOFOLLOW);
        if (fd < 0) return Unopened(errno, reason);
        struct stat opened;
        if (fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
            close(fd);
            fd = -1;
            reason = "the file changed while it was opened";
            return TConfinedOutcome::Failed;
        }
        return KeepRegular(fd, reason);
    }
    reason = "not a regular file";
    return TConfinedOutcome::Failed;
}

}  // namespace

TConfinedOutcome OpenBeneath(int folderFd, const std::string& reference, TResolver resolver, int& fd,
                             std::string& reason) {
    fd = -1;
    if (reference.empty()) return TConfinedOutcome::Missing;
    if (reference[0] == '/') return TConfinedOutcome::Outside;
    if (reference.back() == '/') return TConfinedOutcome::Missing;  // a folder's name
    return resolver == TResolver::Kernel ? ByKernel(folderFd, reference, fd, reason)
                                         : ByHand(folderFd, reference, fd, reason);
}

struct TConfinedFolder::TFolder {
    int Fd = -1;
    int Error = 0;  // why Fd did not open
};

TConfinedFolder::TConfinedFolder(const std::string& inputName) : folder_(new TFolder) {
    const size_t slash = inputName.rfind('/');
    const std::string name = slash == std::string::npos ? "." : slash == 0 ? "/" : inputName.substr(0, slash);
    folder_->Fd = open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_->Fd < 0) folder_->Error = errno;
}

TConfinedFolder::~TConfinedFolder() {
    if (folder_->Fd >= 0) close(folder_->Fd);
}

TConfinedOutcome TConfinedFolder::Open(const std::string& reference, TConfinedFile& file, std::string& reason) const {
    file = TConfinedFile();
    if (folder_->Fd < 0) {
        reason = std::strerror(folder_->Error);
        return TConfinedOutcome::Failed;
    }
    static bool kernelResolves = true;  // until the kernel says it does not
    int fd = -1;
    TConfinedOutcome outcome = TConfinedOutcome::Failed;
    if (kernelResolves) {
        outcome = OpenBeneath(folder_->Fd, reference, TResolver::Kernel, fd, reason);
        if (outcome == TConfinedOutcome::Failed && reason == "unsupported") kernelResolves = false;
    }
    if (!kernelResolves) outcome = OpenBeneath(folder_->Fd, reference, TResolver::ByHand, fd, reason);
    if (outcome != TConfinedOutcome::Opened) return outcome;
    struct stat st;
    fstat(fd, &st);
    file.File = fdopen(fd, "rb");
    if (!file.File) {
        reason = std::strerror(errno);
        close(fd);
        return TConfinedOutcome::Failed;
    }
    file.Device = static_cast<uint64_t>(st.st_dev);
    file.Inode = static_cast<uint64_t>(st.st_ino);
    file.Size = static_cast<uint64_t>(st.st_size);
    return TConfinedOutcome::Opened;
}

}  // namespace convert
