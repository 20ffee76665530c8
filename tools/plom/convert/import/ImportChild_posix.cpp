/*
 * Runs the import in a forked child under ceilings of memory and time, so that a crash or a
 * runaway import ends the child and not the converter. The child limits itself, imports, and sends
 * notes of bytes read and then a scene or an error up one pipe. The parent reads that pipe against
 * a deadline which the notes can move, and joins the answer with the child's exit status to choose
 * its error text.
 */
#include "tools/plom/convert/import/ImportChild.h"

#include "tools/plom/convert/import/ImportProtocol.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

namespace convert {
namespace {

int childPipe = -1;  // the child's end, for the out-of-memory handler

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The child's end of the pipe.
class TPipeOut : public TChannelOut {
public:
    explicit TPipeOut(int fd) : fd_(fd) {}
    bool Write(const void* data, size_t size) override { return WriteAll(fd_, data, size); }

private:
    int fd_;
};

// Runs when an allocation fails, so it makes do with a byte on the stack and system calls. The
// parent takes either the tag or the exit status as the sign, so a failed write of the tag does
// not hide the cause.
void OnNoMemory() {
    const char tag = SentNoMemory;
    (void)!write(childPipe, &tag, 1);
    _exit(ChildNoMemoryStatus);
}

// The address space the process holds now, in bytes.
uint64_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void RunChild(int fd, const std::string& fileName, const TImportOptions& options,
                           const TImportCeilings& ceilings) {
    // Ends with the converter, whatever ends it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A crash ends the child by its signal, whatever handlers the converter has.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(s, SIG_DFL);
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // The fork starts with the converter's address space, so the ceiling is added to what is
    // already held: 200 MiB in use and a ceiling of 1024 give a limit of 1224 MiB.
    const rlim_t ceiling = static_cast<rlim_t>(AddressSpaceInUse() + (ceilings.MaxMebibytes << 20));
    const rlimit space = {ceiling, ceiling};
    setrlimit(RLIMIT_AS, &space);
    childPipe = fd;
    std::set_new_handler(OnNoMemory);

    TImportOptions told = options;
    TPipeOut pipe(fd);
    told.FileRead = [&pipe](const plomoutput::TFileId& file, uint64_t bytesRead) {
        if (!WriteFileRead(pipe, file, bytesRead)) _exit(1);
    };
    TImported out;
    std::string error;
    const bool ok = ImportInChild(fileName, told, out, error, OnNoMemory);
    // Status 0 means the message went out whole; the parent passes on the child's own text for no
    // other status.
    if (!ok) _exit(WriteError(pipe, error) ? 0 : 1);
    _exit(WriteScene(pipe, out) ? 0 : 1);
}

// Reads from the child until the deadline, in seconds from the start.
class TChildReader : public TChannelIn {
public:
    TChildReader(int fd, uint64_t seconds) : fd_(fd), start_(std::chrono::steady_clock::now()) { SetDeadline(seconds); }
    // Counts from the start and not from now: a first deadline of 60 s moved to 90 leaves 90 s in
    // all, not 150.
    void SetDeadline(uint64_t seconds) { deadline_ = start_ + std::chrono::seconds(seconds); }

    TReadResult Read(void* data, size_t size) override {
        char* p = static_cast<char*>(data);
        while (size) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ -
                                                                                    std::chrono::steady_clock::now());
            // Looked at before each read, so a child that sends a byte at a time still runs out of
            // time.
            if (left.count() <= 0) return TReadResult::TimedOut;
            pollfd pfd = {fd_, POLLIN, 0};
            // Waits at most a second at a time, which keeps the count within an int however far
            // the deadline is; a wait that ends with nothing ready goes round again.
            const int ready = poll(&pfd, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
            if (ready < 0 && errno != EINTR) return TReadResult::Ended;
            if (ready <= 0) continue;
            const ssize_t n = read(fd_, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return TReadResult::Ended;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return TReadResult::Done;
    }

private:
    int fd_;
    std::chrono::steady_clock::time_point start_, deadline_;
};

// Children that sent their scene and are still ending, reaped later.
std::vector<pid_t> ending;

// Reaps those that have ended, without waiting, and keeps the rest: with 11 ended and 12 running,
// a call for 13 leaves 12 and 13.
void LeaveToEnd(pid_t child) {
    std::vector<pid_t> still;
    for (pid_t p : ending)
        if (waitpid(p, nullptr, WNOHANG) == 0) still.push_back(p);
    still.push_back(child);
    ending.swap(still);
}

std::string Hostile(const std::string& what) { return what + "; the file may be damaged or hostile"; }

}  // namespace

int RunImportChildIfAsked(int, char**) { return -1; }

uint64_t DefaultMaxMebibytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kib = 0;
    while (meminfo >> key >> kib) {
        // Half of what is available, in MiB, but at least 256: 8388608 KiB give 4096, and 409600
        // KiB give 200, raised to 256.
        if (key == "MemAvailable:") return std::max<uint64_t>(kib / 1024 / 2, 256);
        // Drops the unit, which would otherwise be read as the next key.
        meminfo.ignore(64, '\n');
    }
    return 4096;  // a system that does not say
}

bool ImportInChild(const std::string& fileName, const TImportOptions& options, const TImportCeilings& ceilings,
                   TImported& out, std::string& error, TProgress& progress) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot start the importer: ") + std::strerror(errno);
        return false;
    }
    fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);  // fewer, larger reads of the arrays
    progress.Clear();
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = fork();
    if (child < 0) {
        error = std::string("cannot start the importer: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(fds[1], fileName, options, ceilings);
    }
    // While the parent held a writing end, the child's death would not end the pipe.
    close(fds[1]);

    TChildReader reader(fds[0], ceilings.MaxSeconds);
    TTimeCeiling ceiling(ceilings);
    const TAnswer answer = ReadAnswer(
        reader,
        [&](const plomoutput::TFileId& file, uint64_t bytesRead) {
            reader.SetDeadline(ceiling.Read(file, bytesRead));
        },
        out, error);
    const bool ok = answer.Scene();
    const bool timedOut = answer.Result == TReadResult::TimedOut;
    // Closed before the wait below, which has no deadline: a child still writing into a full pipe
    // would block there for good.
    close(fds[0]);
    // A whole scene is the child's last word: its exit (the freeing of all
    // it took, tens of ms on a big mesh) need not be waited for.
    if (ok) {
        LeaveToEnd(child);
        return true;
    }
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        error = Hostile("the importer did not finish in " + std::to_string(ceiling.Seconds()) + " s" +
                        (ceiling.AtMost() ? " (the most the default ceiling gives; --max-seconds sets another)" : ""));
        return false;
    }
    if (answer.Error() && WIFEXITED(status) && WEXITSTATUS(status) == 0) return false;
    if ((answer.Result == TReadResult::Done && answer.Tag == SentNoMemory) ||
        (WIFEXITED(status) && WEXITSTATUS(status) == ChildNoMemoryStatus)) {
        error = Hostile("the importer needed more than " + std::to_string(ceilings.MaxMebibytes) + " MiB");
    } else if (WIFSIGNALED(status)) {
        error = Hostile("the importer crashed (signal " + std::to_string(WTERMSIG(status)) + ")");
    } else {
        error = Hostile("the importer crashed (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
    }
    // The answer may have broken off with some arrays filled.
    out = TImported();
    return false;
}

}  // namespace convert
