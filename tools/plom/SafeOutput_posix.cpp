/*
 * Makes temporary files, gives them their mode and moves them into place with POSIX and Linux
 * calls. CreateTemporary enters each file in a slot of pendingNames, from which OnSignal unlinks
 * it should a signal end the process; ForgetTemporary frees the slot once the file is renamed or
 * removed. Both change the slots under TSignalsHeld, so the handler does not run in that thread
 * halfway through a change. SetMode and IsFile compare device and inode with the TFileId taken at
 * creation, because a name alone does not prove that it is still the same file.
 */
#include "tools/plom/SafeOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace convert {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// The temporaries a signal handler removes: fixed slots, so that the
// handler only reads memory that is there.
constexpr int Slots = 16;
char pendingNames[Slots][PATH_MAX];
// Set after the name is copied and read first by the handler, so a slot in use holds a whole name.
volatile sig_atomic_t pendingUsed[Slots];
bool handlersSet = false;

const int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// Runs in signal context, so it keeps to unlink and raise, which are async-signal-safe, and
// allocates nothing.
void OnSignal(int signal) {
    for (int i = 0; i < Slots; ++i)
        if (pendingUsed[i]) unlink(pendingNames[i]);
    raise(signal);  // delivered with the default action once this returns
}

// Installs the handlers once. The flag is also what KeepSignalHandlers sets, which makes this
// return before it touches any signal.
void SetHandlers() {
    if (handlersSet) return;
    handlersSet = true;
    for (int s : Signals) {
        struct sigaction old;
        // An ignored signal, such as SIGHUP under nohup, stays ignored.
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction a = {};
        a.sa_handler = OnSignal;
        // The action falls back to the default on entry, so the raise in OnSignal ends the process
        // instead of calling the handler again.
        a.sa_flags = SA_RESETHAND;
        sigemptyset(&a.sa_mask);
        // All four signals wait while the handler runs, so a second one cannot cut the removal
        // short.
        for (int other : Signals) sigaddset(&a.sa_mask, other);
        sigaction(s, &a, nullptr);
    }
}

}  // namespace

void KeepSignalHandlers() { handlersSet = true; }

namespace {

// The slots change with the signals held back.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : Signals) sigaddset(&held, s);
        sigprocmask(SIG_BLOCK, &held, &old_);
    }
    // Puts back the former mask rather than unblocking, so signals the caller had blocked stay
    // blocked. One that arrived meanwhile is delivered now, when the slots are consistent.
    ~TSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

bool InspectTarget(const std::string& name, TTarget& target, std::string& reason) {
    struct stat st;
    target = TTarget();
    // lstat looks at a link itself, so a link is reported as Link whatever it points to.
    if (lstat(name.c_str(), &st) != 0) {
        // A missing target is an answer, not a failure: Kind is still Missing from the reset
        // above.
        if (errno == ENOENT) return true;
        reason = Reason(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        target.Kind = TTargetKind::Link;
    } else if (!S_ISREG(st.st_mode)) {
        target.Kind = TTargetKind::Other;
        target.What = KindOf(st.st_mode);
    } else {
        target.Kind = TTargetKind::Regular;
        target.Mode = st.st_mode & 07777;
        target.User = st.st_uid;
        target.Group = st.st_gid;
        // By the bits that apply to us (the super-user passes access()).
        const mode_t bit = st.st_uid == geteuid() ? S_IWUSR : st.st_gid == getegid() ? S_IWGRP : S_IWOTH;
        target.ReadOnly = (st.st_mode & bit) == 0;
    }
    return true;
}

// Held signals: the file is never there without its slot.
std::FILE* CreateTemporary(const std::string& folder, bool isPrivate, std::string& temporary, TFileId& id,
                           std::string& reason) {
    TSignalsHeld held;
    SetHandlers();
    int slot = 0;
    while (slot < Slots && pendingUsed[slot]) ++slot;
    // At most 16 temporaries can be pending. A seventeenth is refused, since no slot would be left
    // to remove it from.
    if (slot == Slots) {
        reason = "too many files at once";
        return nullptr;
    }
    // The name adds 14 characters and the final NUL to folder, so whatever passes here fits a slot
    // of PATH_MAX bytes.
    if (folder.size() + 16 >= PATH_MAX) {
        reason = Reason(ENAMETOOLONG);
        return nullptr;
    }
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            reason = Reason(errno);
            return nullptr;
        }
        // The folder is joined as it stands, so it has to end with its separator or be empty.
        std::string name = folder + ".plom-";
        // Each byte picks one of 62 characters, the NUL of Letters left out: 255 % 62 is 7, an
        // "h".
        for (unsigned char r : random) name += Letters[r % (sizeof Letters - 1)];
        const int fd =
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, isPrivate ? 0600 : 0666);
        // O_EXCL refuses a name that is taken, even by a dangling link. That is the one error
        // worth another draw.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            reason = Reason(errno);
            return nullptr;
        }
        struct stat st;
        if (fstat(fd, &st) == 0) id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
        std::FILE* f = fdopen(fd, "wb");
        if (!f) {
            reason = Reason(errno);
            close(fd);
            unlink(name.c_str());
            return nullptr;
        }
        temporary = name;
        std::memcpy(pendingNames[slot], name.c_str(), name.size() + 1);
        pendingUsed[slot] = 1;
        return f;
    }
    reason = "no free temporary name";
    return nullptr;
}

// Through a descriptor of the file itself, so that a name swapped in the
// meantime is never changed.
bool SetMode(const std::string& name, const TFileId& id, const TFileMode& mode, std::string& reason) {
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO now has this name.
    const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_dev) != id.Device ||
        static_cast<uint64_t>(st.st_ino) != id.Inode) {
        if (fd >= 0) close(fd);
        reason = "not replaced: the temporary file was changed by someone else";
        return false;
    }
    mode_t bits = mode.Mode & 07777;
    if (mode.Owner) {
        // The group alone where the owner may not be given away.
        if (fchown(fd, mode.User, mode.Group) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), mode.Group);
        // Looks at what the owner and group really became. With mode 04755 and an owner that could
        // not be set, the file gets 0755, so it never runs with the rights of the wrong user.
        fstat(fd, &st);
        if (st.st_uid != mode.User) bits &= ~S_ISUID;
        if (st.st_gid != mode.Group) bits &= ~S_ISGID;
    } else {
        bits &= ~(S_ISUID | S_ISGID);
    }
    // Comes after fchown, because a change of owner can clear the set-ID bits.
    const bool set = fchmod(fd, bits) == 0;
    // Kept before close, which may overwrite errno.
    const int error = errno;
    close(fd);
    if (!set) reason = "cannot write: " + Reason(error);
    return set;
}

bool IsFile(const std::string& name, const TFileId& id) {
    struct stat st;
    return lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_dev) == id.Device &&
           static_cast<uint64_t>(st.st_ino) == id.Inode;
}

bool MoveIntoPlace(const std::string& temporary, const std::string& finalName, bool noReplace,
                   std::string& reason) {
    // RENAME_NOREPLACE makes the check and the move one step, so a file created in between is not
    // overwritten. Plain rename replaces the target.
    const int moved = noReplace ? renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, finalName.c_str(),
                                            RENAME_NOREPLACE)
                                : rename(temporary.c_str(), finalName.c_str());
    if (moved == 0) return true;
    reason = errno == EEXIST ? "not replaced: it exists (--no-clobber)" : "cannot write: " + Reason(errno);
    return false;
}

// A name without a slot is ignored, so forgetting the same file twice does no harm.
void ForgetTemporary(const std::string& temporary) {
    TSignalsHeld held;
    for (int i = 0; i < Slots; ++i)
        if (pendingUsed[i] && temporary == pendingNames[i]) pendingUsed[i] = 0;
}

bool TemporaryReadableWhileWritten() { return true; }

}  // namespace convert
