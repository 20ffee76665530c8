#pragma once
// Runs a command and measures its whole process tree, as a user waiting for
// it pays: the wall time until the command ends; the CPU time of every
// process of the tree, a child the command left to end on its own included
// (this process takes such orphans as their reaper, and their times come
// with their reaping); and the peak of the tree's summed resident memory,
// sampled every millisecond. Pages that processes share count once for each.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace plombench {

struct TTreeRun {
    double Seconds = 0;     // wall, until the command itself ends
    double CpuSeconds = 0;  // user and system, over every process of the tree
    long PeakKiB = 0;       // of the summed resident memory, sampled
    bool Ok = false;        // the command exited with 0
};

// Every descendant of pid, through each of its threads' children.
inline void Descendants(pid_t pid, std::vector<pid_t>& out) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return;
    std::vector<pid_t> children;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        if (std::FILE* f = std::fopen((tasks + "/" + e->d_name + "/children").c_str(), "r")) {
            for (int child; std::fscanf(f, "%d", &child) == 1;) children.push_back(child);
            std::fclose(f);
        }
    }
    closedir(dir);
    for (pid_t c : children) {
        out.push_back(c);
        Descendants(c, out);
    }
}

inline long ResidentKiB(pid_t pid) {
    long size = 0, resident = 0;
    if (std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/statm").c_str(), "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// This process's descendants' summed resident memory: the tree run.
inline long TreeKiB() {
    std::vector<pid_t> tree;
    Descendants(getpid(), tree);
    long kib = 0;
    for (pid_t p : tree) kib += ResidentKiB(p);
    return kib;
}

inline double CpuOfReaped() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The command's output goes to /dev/null. No other child of this process
// may run meanwhile.
inline TTreeRun RunTree(const std::vector<std::string>& command) {
    static const bool reaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)reaper;
    std::vector<char*> argv;
    for (const std::string& w : command) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    TTreeRun run;
    const double cpuBefore = CpuOfReaped();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    bool ended = false;
    for (;;) {
        run.PeakKiB = std::max(run.PeakKiB, TreeKiB());
        if (!ended) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
        }
        if (ended) {  // what it left, reparented here, once it ends too
            pid_t reaped;
            while ((reaped = waitpid(-1, nullptr, WNOHANG)) > 0) {
            }
            if (reaped < 0 && errno == ECHILD) break;
        }
        const timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    run.CpuSeconds = CpuOfReaped() - cpuBefore;
    return run;
}

}  // namespace plombench
