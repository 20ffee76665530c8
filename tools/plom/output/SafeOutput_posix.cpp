#include "tools/plom/output/SafeOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace plomoutput {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// The pending temporaries: fixed slots, so that a signal handler only reads
// memory that is there. Each holds its folder and the file open; a named
// one (Name not empty) is what the handler removes.
constexpr int Slots = 16;
struct TSlot {
    int Folder = -1;  // O_PATH descriptor of the folder it was made in
    int File = -1;    // the file itself, kept open until it is moved or removed
    bool Unnamed = false;
    char Name[NAME_MAX + 1] = "";  // its name in Folder; empty while it has none
};
TSlot slots[Slots];
volatile sig_atomic_t slotUsed[Slots];
bool unnamedAllowed = true;

// Every signal whose default action ends the process and that may be
// caught. The faults come last: they are not held back, and a real one
// returns to fault again under the handler the process had.
const int EndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                             SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT, SIGABRT};
const int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
struct sigaction previous[NSIG];
bool handlersSet = false;

bool IsFault(int signal) {
    for (int s : FaultSignals)
        if (s == signal) return true;
    return false;
}

template <class F>
void ForEachEnding(F f) {
    for (int s : EndingSignals) f(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}

void OnSignal(int signal, siginfo_t* info, void*) {
    for (int i = 0; i < Slots; ++i)
        if (slotUsed[i] && slots[i].Name[0]) unlinkat(slots[i].Folder, slots[i].Name, 0);
    sigaction(signal, &previous[signal], nullptr);
    // A fault the processor raised comes again when this returns; any other
    // signal is sent again, to end the process as it would have.
    if (IsFault(signal) && info && info->si_code > 0) return;
    raise(signal);
}

void Catch(int signal) {
    struct sigaction old;
    if (sigaction(signal, nullptr, &old) != 0 || (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)) return;
    previous[signal] = old;
    struct sigaction a = {};
    a.sa_sigaction = OnSignal;
    a.sa_flags = SA_SIGINFO;
    sigfillset(&a.sa_mask);
    sigaction(signal, &a, nullptr);
}

void SetHandlers() {
    if (handlersSet) return;
    handlersSet = true;
    ForEachEnding(Catch);
    for (int s : FaultSignals) Catch(s);
}


// The slots change with the signals held back.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        ForEachEnding([&](int s) { sigaddset(&held, s); });
        sigprocmask(SIG_BLOCK, &held, &old_);
    }
    ~TSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

void FreeSlot(int slot) {
    TSlot& s = slots[slot];
    {
        TSignalsHeld held;
        slotUsed[slot] = 0;
    }
    if (s.File >= 0) close(s.File);
    if (s.Folder >= 0) close(s.Folder);
    s = TSlot();
}

// A random name for a temporary, ".plom-" and eight letters.
bool RandomName(char (&name)[NAME_MAX + 1], std::string& reason) {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[8];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        reason = Reason(errno);
        return false;
    }
    std::strcpy(name, ".plom-");
    for (size_t i = 0; i < sizeof random; ++i) name[6 + i] = Letters[random[i] % (sizeof Letters - 1)];
    name[6 + sizeof random] = '\0';
    return true;
}

// Names the unnamed file of slot in its folder under a random name, held
// signals (the handler removes it from then on).
bool LinkUnderRandomName(int slot, std::string& reason) {
    TSlot& s = slots[slot];
    const std::string self = "/proc/self/fd/" + std::to_string(s.File);
    for (int attempt = 0; attempt < 100; ++attempt) {
        TSignalsHeld held;
        char name[NAME_MAX + 1];
        if (!RandomName(name, reason)) return false;
        if (linkat(AT_FDCWD, self.c_str(), s.Folder, name, AT_SYMLINK_FOLLOW) == 0) {
            std::strcpy(s.Name, name);
            return true;
        }
        if (errno != EEXIST) {
            reason = "cannot write: " + Reason(errno);
            return false;
        }
    }
    reason = "cannot write: no free temporary name";
    return false;
}

// A slot given up while its temporary was made: what was made goes.
std::FILE* Abandon(int slot, int fd) {
    if (fd >= 0) close(fd);
    TSlot& s = slots[slot];
    if (s.Name[0]) unlinkat(s.Folder, s.Name, 0);
    FreeSlot(slot);
    return nullptr;
}

// The part of name before its last component, and that component.
void Split(const std::string& name, std::string& folder, std::string& base) {
    const size_t slash = name.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    base = slash == std::string::npos ? name : name.substr(slash + 1);
}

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
    if (lstat(name.c_str(), &st) != 0) {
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
        target.Id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
        // What the system lets us write (every group we are in, ACLs, a
        // read-only mount). The super-user may write any file: for it a file
        // is read-only when not even its owner may write it.
        target.ReadOnly = faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 ||
                          (geteuid() == 0 && (st.st_mode & S_IWUSR) == 0);
    }
    return true;
}

std::FILE* CreateTemporary(const std::string& folder, bool isPrivate, TTemporary& temporary, std::string& reason) {
    temporary = TTemporary();
    int slot = 0;
    {
        TSignalsHeld held;
        SetHandlers();
        while (slot < Slots && slotUsed[slot]) ++slot;
        if (slot == Slots) {
            reason = "too many files at once";
            return nullptr;
        }
        slotUsed[slot] = 1;  // taken, not yet named
    }
    TSlot& s = slots[slot];
    const mode_t mode = isPrivate ? 0600 : 0666;
    s.Folder = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int fd = -1, error = s.Folder < 0 ? errno : 0;
    if (s.Folder >= 0 && unnamedAllowed && access("/proc/self/fd", X_OK) == 0) {
        // Not every file system has unnamed files: the named way then.
        fd = openat(s.Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        s.Unnamed = fd >= 0;
    }
    for (int attempt = 0; s.Folder >= 0 && fd < 0 && attempt < 100; ++attempt) {
        char name[NAME_MAX + 1];
        if (!RandomName(name, reason)) return Abandon(slot, -1);
        TSignalsHeld held;
        fd = openat(s.Folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) std::strcpy(s.Name, name);
        error = fd < 0 ? errno : 0;
        if (fd < 0 && error != EEXIST) break;
    }
    if (fd < 0) {
        reason = error == EEXIST ? "no free temporary name" : Reason(error);
        return Abandon(slot, -1);
    }
    s.File = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    struct stat st;
    std::FILE* f = s.File >= 0 && fstat(fd, &st) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
        reason = Reason(errno);
        return Abandon(slot, fd);
    }
    temporary.Slot = slot;
    temporary.Id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    // Read back through the descriptor: the very file, whatever names do.
    temporary.Name = access("/proc/self/fd", X_OK) == 0 ? "/proc/self/fd/" + std::to_string(s.File)
                                                          : folder + s.Name;
    return f;
}

void AllowUnnamedTemporaries(bool allow) { unnamedAllowed = allow; }

void KeepSignalHandlers() { handlersSet = true; }

// Through the descriptor of the file itself: a name swapped in the meantime
// is never changed.
bool SetMode(const TTemporary& temporary, const TFileMode& mode, std::string& reason) {
    if (!IsFile(temporary)) {
        reason = "not replaced: the temporary file was changed by someone else";
        return false;
    }
    const int fd = slots[temporary.Slot].File;
    struct stat st;
    mode_t bits = mode.Mode & 07777;
    if (mode.Owner) {
        // The group alone where the owner may not be given away.
        if (fchown(fd, mode.User, mode.Group) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), mode.Group);
        fstat(fd, &st);
        if (st.st_uid != mode.User) bits &= ~S_ISUID;
        if (st.st_gid != mode.Group) bits &= ~S_ISGID;
    } else {
        bits &= ~(S_ISUID | S_ISGID);
    }
    if (fchmod(fd, bits) == 0) return true;
    reason = "cannot write: " + Reason(errno);
    return false;
}

bool IsFile(const TTemporary& temporary) {
    const TSlot& s = slots[temporary.Slot];
    if (s.Unnamed) return true;
    struct stat st;
    return fstatat(s.Folder, s.Name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           static_cast<uint64_t>(st.st_dev) == temporary.Id.Device &&
           static_cast<uint64_t>(st.st_ino) == temporary.Id.Inode;
}

bool MoveIntoPlace(const TTemporary& temporary, const std::string& finalName, bool noReplace, std::string& reason) {
    TSlot& s = slots[temporary.Slot];
    std::string folder, base;
    Split(finalName, folder, base);
    // The folder the name leads to now must be the one the file was made in:
    // one swapped for a link meanwhile is not written into.
    struct stat now, made;
    if (stat(folder.c_str(), &now) != 0 || fstat(s.Folder, &made) != 0 || now.st_dev != made.st_dev ||
        now.st_ino != made.st_ino) {
        reason = "not replaced: its folder was changed by someone else";
        return false;
    }
    if (s.Unnamed && noReplace) {
        // A link fails on an existing name: nothing is replaced, and the file
        // never had another name.
        const std::string self = "/proc/self/fd/" + std::to_string(s.File);
        if (linkat(AT_FDCWD, self.c_str(), s.Folder, base.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            FreeSlot(temporary.Slot);
            return true;
        }
        reason = errno == EEXIST ? "not replaced: it exists (--no-clobber)" : "cannot write: " + Reason(errno);
        return false;
    }
    // Replacing takes a rename, so a name for a moment.
    if (s.Unnamed && !s.Name[0] && !LinkUnderRandomName(temporary.Slot, reason)) return false;
    const int moved = noReplace ? renameat2(s.Folder, s.Name, s.Folder, base.c_str(), RENAME_NOREPLACE)
                                : renameat(s.Folder, s.Name, s.Folder, base.c_str());
    if (moved != 0) {
        reason = errno == EEXIST ? "not replaced: it exists (--no-clobber)" : "cannot write: " + Reason(errno);
        return false;
    }
    s.Name[0] = '\0';
    FreeSlot(temporary.Slot);
    return true;
}

void RemoveTemporary(const TTemporary& temporary) {
    if (temporary.Slot < 0) return;
    TSlot& s = slots[temporary.Slot];
    if (s.Name[0]) unlinkat(s.Folder, s.Name, 0);
    FreeSlot(temporary.Slot);
}

}  // namespace plomoutput
