#include "fuzz/CommandRun.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tests/support/TempFolder.h"

namespace plomfuzz {

std::string WatchedTempFolder() {
    const std::string folder = plomtest::TempFolder();
    // The watcher reads a pipe whose writing end only this process holds: it
    // ends when the process does (in a session of its own, so that a kill of
    // the whole group leaves it).
    int ends[2];
    if (pipe(ends) != 0) {
        std::fprintf(stderr, "no pipe for the folder's watcher: %s\n", folder.c_str());
        std::abort();
    }
    if (fork() == 0) {
        setsid();
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_IGN);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        close(ends[1]);
        char byte;
        for (ssize_t n; (n = read(ends[0], &byte, 1)) != 0 && (n > 0 || errno == EINTR);) {
        }
        // The folder is the parent's: its own removal at exit leaves it.
        plomtest::RemoveTempFolder();
        _exit(0);
    }
    close(ends[0]);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return folder;
}

std::string Drain(int fd) {
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char block[4096];
    for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(n));
    return text;
}

TRun RunCommand(int (*command)(int, char**), std::vector<std::string> args, const std::string& folder) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(1), savedErr = dup(2);
    const int out = open(folder.c_str(), O_TMPFILE | O_RDWR, 0600), err = open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (out < 0 || err < 0) {
        std::fprintf(stderr, "no unnamed file for the output in %s\n", folder.c_str());
        std::abort();
    }
    dup2(out, 1);
    dup2(err, 2);
    TRun r;
    r.Status = command(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    r.Out = Drain(out);
    r.Err = Drain(err);
    close(out);
    close(err);
    return r;
}

}  // namespace plomfuzz
