// Where plom convert writes: only the file it was asked for, never through a
// link or into a FIFO or device, keeping an existing file's permissions,
// refusing what it may not replace, and leaving nothing when a signal ends
// it midway.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/convert/convert_fixture.h"
#include "tools/plom/PendingFiles.h"

namespace {

using namespace convert_test;

const std::string Triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

unsigned ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string Convert(const std::string& in, const std::string& out, const std::string& options = "") {
    return "convert '" + in + "' '" + out + "' " + options;
}

TEST(ConvertOutput, WhatIsNoRegularFileIsNeverReplaced) {
    const std::string in = PathOf("triangle.obj");
    WriteFile(in, Triangle);
    WriteFile(PathOf("victim"), "keep me");
    ASSERT_EQ(symlink(PathOf("victim").c_str(), PathOf("link.plom").c_str()), 0);
    ASSERT_EQ(mkfifo(PathOf("fifo.plom").c_str(), 0644), 0);
    mkdir(PathOf("folder.plom").c_str(), 0755);
    struct TCase {
        std::string Out, Reason;
    };
    const TCase cases[] = {
        {PathOf("link.plom"), "not replaced: it is a symbolic link (name the file it points to)"},
        {PathOf("fifo.plom"), "not replaced: it is a FIFO, not a regular file"},
        {PathOf("folder.plom"), "not replaced: it is a folder, not a regular file"},
        {"/dev/null", "not replaced: it is a device, not a regular file"},
    };
    for (const TCase& c : cases) {
        const TRun run = RunPlom(Convert(in, c.Out, "--to plom"));
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, c.Out + ": error: " + c.Reason + "\n");
    }
    struct stat st;
    EXPECT_EQ(lstat(PathOf("link.plom").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(PathOf("victim")), "keep me");
    EXPECT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Out of PLOM, the side files (.mtl beside the .obj) are held to the same.
    ASSERT_EQ(RunPlom(Convert(in, PathOf("triangle.plom"))).Status, 0);
    ASSERT_EQ(symlink(PathOf("victim").c_str(), PathOf("side.mtl").c_str()), 0);
    const TRun side = RunPlom(Convert(PathOf("triangle.plom"), PathOf("side.obj")));
    EXPECT_EQ(side.Status, 2);
    EXPECT_EQ(side.Err, PathOf("side.mtl") + ": error: not replaced: it is a symbolic link (name the file it points to)\n");
    EXPECT_FALSE(Exists(PathOf("side.obj")));
    EXPECT_EQ(ReadFile(PathOf("victim")), "keep me");
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

TEST(ConvertOutput, ExistingFilesKeepTheirPermissionsAndAreReplacedOnlyWhenAllowed) {
    const std::string in = PathOf("triangle.obj"), out = PathOf("kept.plom");
    WriteFile(in, Triangle);
    WriteFile(out, "old");
    chmod(out.c_str(), 0600);
    ASSERT_EQ(RunPlom(Convert(in, out)).Status, 0);
    EXPECT_EQ(ModeOf(out), 0600u);
    EXPECT_NE(ReadFile(out), "old");

    // A new file gets the umask's bits; so do the side files.
    ASSERT_EQ(RunPlom(Convert(out, PathOf("new.obj")), "umask 027;").Status, 0);
    EXPECT_EQ(ModeOf(PathOf("new.obj")), 0640u);
    EXPECT_EQ(ModeOf(PathOf("new.mtl")), 0640u);
    chmod(PathOf("new.mtl").c_str(), 0604);
    ASSERT_EQ(RunPlom(Convert(out, PathOf("new.obj"))).Status, 0);
    EXPECT_EQ(ModeOf(PathOf("new.mtl")), 0604u);

    // Read-only: refused, unless forced; and it stays read-only.
    WriteFile(out, "old");
    chmod(out.c_str(), 0444);
    const TRun readOnly = RunPlom(Convert(in, out));
    EXPECT_EQ(readOnly.Status, 2);
    EXPECT_EQ(readOnly.Err, out + ": error: not replaced: it is read-only (--force replaces it)\n");
    EXPECT_EQ(ReadFile(out), "old");
    ASSERT_EQ(RunPlom(Convert(in, out, "--force")).Status, 0);
    EXPECT_NE(ReadFile(out), "old");
    EXPECT_EQ(ModeOf(out), 0444u);

    // --no-clobber: no existing file is replaced, a new one is written.
    chmod(out.c_str(), 0644);
    WriteFile(out, "old");
    const TRun kept = RunPlom(Convert(in, out, "--no-clobber"));
    EXPECT_EQ(kept.Status, 2);
    EXPECT_EQ(kept.Err, out + ": error: not replaced: it exists (--no-clobber)\n");
    EXPECT_EQ(ReadFile(out), "old");
    EXPECT_EQ(RunPlom(Convert(in, PathOf("fresh.plom"), "--no-clobber")).Status, 0);
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

// Mode 0 is a mode too; new content loses the set-ID bits.
TEST(ConvertOutput, AReplacedFileKeepsEveryBitButTheSetIdOnes) {
    const std::string in = PathOf("triangle.obj"), out = PathOf("bits.plom");
    WriteFile(in, Triangle);
    for (const auto& [before, after] : {std::pair{0000u, 0000u}, {04755u, 0755u}, {02644u, 0644u}, {01600u, 01600u}}) {
        SCOPED_TRACE(before);
        WriteFile(out, "old");
        ASSERT_EQ(chmod(out.c_str(), before), 0);
        ASSERT_EQ(RunPlom(Convert(in, out, "--force")).Status, 0);
        EXPECT_EQ(ModeOf(out), after);
        chmod(out.c_str(), 0644);
        EXPECT_NE(ReadFile(out), "old");
    }
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

TEST(ConvertOutput, NamesUpToTheSystemsLimitWork) {
    const std::string in = PathOf("triangle.obj");
    WriteFile(in, Triangle);
    const std::string longest = PathOf(std::string(250, 'n') + ".plom");  // 255 bytes
    const TRun run = RunPlom(Convert(in, longest));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadFile(longest).rfind("[info]", 0), 0u);
    // An OBJ's .mtl has a name as long as the OBJ's.
    ASSERT_EQ(RunPlom(Convert(in, PathOf("short.plom"))).Status, 0);
    const std::string obj = PathOf(std::string(251, 'o') + ".obj");
    const TRun side = RunPlom(Convert(PathOf("short.plom"), obj));
    EXPECT_EQ(side.Status, 0) << side.Err;
    EXPECT_TRUE(Exists(PathOf(std::string(251, 'o') + ".mtl")));
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

// A temporary swapped for a link before the rename: the link is not moved
// into the output's place, nor is its target touched.
TEST(ConvertOutput, ATemporarySwappedForALinkIsNotCommitted) {
    WriteFile(PathOf("victim"), "keep me");
    const std::string out = PathOf("swapped.plom");
    std::string reason, file;
    {
        convert::TPendingFiles pending;
        std::FILE* f = pending.Create(out, reason);
        ASSERT_NE(f, nullptr) << reason;
        std::fputs("data", f);
        std::fclose(f);
        const std::vector<std::string> temporaries = HiddenFiles();
        ASSERT_EQ(temporaries.size(), 1u);
        const std::string temporary = PathOf(temporaries[0]);
        ASSERT_EQ(unlink(temporary.c_str()), 0);
        ASSERT_EQ(symlink(PathOf("victim").c_str(), temporary.c_str()), 0);
        EXPECT_FALSE(pending.Commit(file, reason));
        EXPECT_EQ(file, out);
        EXPECT_EQ(reason, "not replaced: the temporary file was changed by someone else");
        unlink(temporary.c_str());
    }
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(ReadFile(PathOf("victim")), "keep me");
}

// A mesh big enough that writing it takes a while.
void WriteBigPly(const std::string& path) {
    const int side = 400;
    std::string b = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(side * side) +
                    "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                    std::to_string((side - 1) * (side - 1) * 2) +
                    "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (float c : {float(x) / 3.0f, float(y) / 7.0f, float(x * y) / 11.0f}) Append(b, c);
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const int32_t v = y * side + x;
            const int32_t faces[2][3] = {{v, v + 1, v + side}, {v + 1, v + side + 1, v + side}};
            for (const auto& face : faces) {
                Append(b, static_cast<uint8_t>(3));
                for (int32_t i : face) Append(b, i);
            }
        }
    WriteFile(path, b);
}

TEST(ConvertOutput, ASignalMidwayLeavesNothing) {
    const std::string in = PathOf("big.ply"), out = PathOf("big.plom");
    WriteBigPly(in);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(PLOM_PROGRAM, PLOM_PROGRAM, "convert", in.c_str(), out.c_str(), "--strips", nullptr);
            _exit(127);
        }
        // Once the temporary is there, the signal.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (HiddenFiles().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "finished before the signal: " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(Exists(out));
        EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
    }
    // A file size limit: SIGXFSZ ends it the same way (ignored, the write
    // fails instead: see UnwritableOutputsLeaveNoPartialFile).
    const TRun limited = RunPlom(Convert(in, out), "ulimit -f 64;");
    EXPECT_TRUE(limited.Status == -1 || limited.Status == 128 + SIGXFSZ) << limited.Status;
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

}  // namespace
