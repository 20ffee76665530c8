// The temporary folder by mkdtemp under TMPDIR (else /tmp), removed by
// descriptors, so that a tree deeper than a path can name goes too.
#include "tests/support/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plomtest {

namespace {

std::string& Path() {
    static std::string path;
    return path;
}
pid_t& Owner() {
    static pid_t owner = 0;
    return owner;
}

bool& Failed() {
    static bool failed = false;
    return failed;
}

void Complain(const std::string& what) {
    Failed() = true;
    std::fprintf(stderr, "cannot remove %s in %s: %s\n", what.c_str(), Path().c_str(), std::strerror(errno));
}

// name under the folder open as parent, and all it holds.
void RemoveIn(int parent, const std::string& name) {
    struct stat st;
    if (fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Complain(name);
    if (S_ISDIR(st.st_mode)) {
        const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        DIR* d = fd < 0 ? nullptr : fdopendir(fd);
        if (!d) {
            if (fd >= 0) close(fd);
            return Complain(name);
        }
        std::vector<std::string> names;
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        for (const std::string& n : names) RemoveIn(dirfd(d), n);
        closedir(d);
    }
    if (unlinkat(parent, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) Complain(name);
}

// At exit of the process that made it (not of a child forked since); a
// folder that will not go fails the program.
void Remove() {
    if (Path().empty() || Owner() != getpid()) return;
    RemoveIn(AT_FDCWD, Path());
    if (Failed()) std::_Exit(1);
}

// Stopped by Ctrl+C, a hangup or a kill of the ordinary kind, as a benchmark
// or a test run often is, the process that made the folder removes it
// before it ends by that signal as it would have. The signal's own ending
// is put back first: should the removal stall (the signal came inside the
// allocator), the same signal again ends the process.
void RemoveAndEnd(int signal) {
    std::signal(signal, SIG_DFL);
    if (Owner() == getpid()) RemoveIn(AT_FDCWD, Path());
    std::raise(signal);
}

void RemoveAtSignals() {
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now;
        // A signal the program has its own plans for keeps them.
        if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) std::signal(s, RemoveAndEnd);
    }
}

}  // namespace

const std::string& TempFolder() {
    std::string& path = Path();
    if (path.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/plom-test-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a folder for the test's files (%s): %s\n", pattern.c_str(),
                         std::strerror(errno));
            std::exit(70);
        }
        path = pattern;
        Owner() = getpid();
        std::atexit(Remove);
        RemoveAtSignals();
    }
    return path;
}

std::string TempPath(const std::string& name) { return TempFolder() + "/" + name; }

void RemoveTempFolder() {
    if (!Path().empty()) RemoveIn(AT_FDCWD, Path());
}

}  // namespace plomtest
