// The temporary folder goes with the process that made it, also when that
// process is stopped by Ctrl+C, a hangup or a kill, and the process still
// ends by that signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

std::string self;

// Run as --hold: makes its folder, a file in it, tells the folder's path
// on standard output, and waits to be stopped.
[[noreturn]] void Hold() {
    std::FILE* f = std::fopen(plomtest::TempPath("held").c_str(), "w");
    if (f) std::fclose(f);
    std::printf("%s\n", plomtest::TempFolder().c_str());
    std::fflush(stdout);
    for (;;) pause();
}

TEST(TempFolder, GoesWhenItsProcessIsStoppedBySignal) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(out[1], 1);
            close(out[0]);
            // A shell's background job would come with SIGINT ignored.
            std::signal(SIGINT, SIG_DFL);
            execl(self.c_str(), self.c_str(), "--hold", nullptr);
            _exit(127);
        }
        close(out[1]);
        char path[4096] = {};
        size_t n = 0;
        ssize_t got;
        while (n < sizeof path - 1 && (got = read(out[0], path + n, sizeof path - 1 - n)) > 0) {
            n += size_t(got);
            if (std::memchr(path, '\n', n)) break;
        }
        close(out[0]);
        ASSERT_NE(std::memchr(path, '\n', n), nullptr) << "the child told no folder";
        *static_cast<char*>(std::memchr(path, '\n', n)) = '\0';
        struct stat st;
        ASSERT_EQ(stat(path, &st), 0) << path;
        kill(child, sig);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_NE(stat(path, &st), 0) << path << " is left";
    }
}

}  // namespace

int main(int argc, char** argv) {
    self = argv[0];
    if (argc == 2 && std::strcmp(argv[1], "--hold") == 0) Hold();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
