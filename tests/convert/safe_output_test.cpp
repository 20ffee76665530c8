// Where plom convert writes: only the file it was asked for, never through a
// link or into a FIFO or device, keeping an existing file's permissions,
// refusing what it may not replace, and leaving nothing when a signal ends
// it midway.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <dirent.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/convert/convert_fixture.h"
#include "tools/plom/output/PendingFiles.h"

namespace {

using namespace convert_test;

// The tests write small inputs through PathOf and WriteFile, run the converter as a separate
// process with RunPlom, and judge it by its exit status, its exact error text and what is then on
// disk. HiddenFiles shows the temporaries: one while an output is pending, none once a run has
// ended in any way. Two tests go closer: one drives TPendingFiles in this process, to act between
// Create and Commit, and one forks the program itself, to have a process to signal. Later steps in
// a test reuse files that earlier ones left, so their order matters.
const std::string Triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// Follows links, and keeps the set-id and sticky bits beside the nine permission bits. A file that
// cannot be examined gives 0, which no expected mode here equals.
unsigned ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The line goes through a shell, so the paths are quoted and must hold no single quote themselves;
// options stay unquoted and may be several words.
std::string Convert(const std::string& in, const std::string& out, const std::string& options = "") {
    return "convert '" + in + "' '" + out + "' " + options;
}

TEST(ConvertOutput, WhatIsNoRegularFileIsNeverReplaced) {
    const std::string in = PathOf("triangle.obj");
    WriteFile(in, Triangle);
    WriteFile(PathOf("victim"), "keep me");
    ASSERT_EQ(symlink(PathOf("victim").c_str(), PathOf("link.plom").c_str()), 0);
    // Opening a FIFO for writing blocks until there is a reader, and there is none here: a
    // converter that opened it would hang, not just fail.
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
        // /dev/null has no ending that names a format, so the format is given for every case.
        const TRun run = RunPlom(Convert(in, c.Out, "--to plom"));
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, c.Out + ": error: " + c.Reason + "\n");
    }
    struct stat st;
    // lstat looks at the link itself; stat would follow it and describe the victim instead.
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
    // The .obj could have been written, but a refused side file holds back the whole set.
    EXPECT_FALSE(Exists(PathOf("side.obj")));
    EXPECT_EQ(ReadFile(PathOf("victim")), "keep me");
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

TEST(ConvertOutput, ExistingFilesKeepTheirPermissionsAndAreReplacedOnlyWhenAllowed) {
    const std::string in = PathOf("triangle.obj"), out = PathOf("kept.plom");
    WriteFile(in, Triangle);
    WriteFile(out, "old");
    // 0600 is not what a new file gets under the common umask 022 (0644), so finding it again
    // shows that the old mode was carried over.
    chmod(out.c_str(), 0600);
    ASSERT_EQ(RunPlom(Convert(in, out)).Status, 0);
    EXPECT_EQ(ModeOf(out), 0600u);
    EXPECT_NE(ReadFile(out), "old");

    // A new file gets the umask's bits; so do the side files.
    ASSERT_EQ(RunPlom(Convert(out, PathOf("new.obj")), "umask 027;").Status, 0);
    // 0666 without the bits of 027 is 0640.
    EXPECT_EQ(ModeOf(PathOf("new.obj")), 0640u);
    EXPECT_EQ(ModeOf(PathOf("new.mtl")), 0640u);
    chmod(PathOf("new.mtl").c_str(), 0604);
    ASSERT_EQ(RunPlom(Convert(out, PathOf("new.obj"))).Status, 0);
    EXPECT_EQ(ModeOf(PathOf("new.mtl")), 0604u);

    // Read-only: refused, unless forced; and it stays read-only.
    WriteFile(out, "old");
    // A rename needs write permission on the folder, not on the file it replaces, so the system
    // would let this one go; the refusal has to be the program's own check.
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
    // The file is writable again by now, so the refusal below can only come from --no-clobber.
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
    // 250 + 5 bytes fill the usual limit for one name, so a temporary named by adding to the
    // output's name could not be created.
    const std::string longest = PathOf(std::string(250, 'n') + ".plom");  // 255 bytes
    const TRun run = RunPlom(Convert(in, longest));
    ASSERT_EQ(run.Status, 0) << run.Err;
    // rfind from position 0 can match only at the very start: the text begins with [info].
    EXPECT_EQ(ReadFile(longest).rfind("[info]", 0), 0u);
    // An OBJ's .mtl has a name as long as the OBJ's.
    ASSERT_EQ(RunPlom(Convert(in, PathOf("short.plom"))).Status, 0);
    const std::string obj = PathOf(std::string(251, 'o') + ".obj");
    const TRun side = RunPlom(Convert(PathOf("short.plom"), obj));
    EXPECT_EQ(side.Status, 0) << side.Err;
    EXPECT_TRUE(Exists(PathOf(std::string(251, 'o') + ".mtl")));
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Temporaries made the way systems without unnamed files make them, for
// the life of the holder.
class TNamedTemporaries {
public:
    TNamedTemporaries() { plomoutput::AllowUnnamedTemporaries(false); }
    ~TNamedTemporaries() { plomoutput::AllowUnnamedTemporaries(true); }
};

// A named temporary swapped for a link before the rename: the link is not
// moved into the output's place, nor is its target touched.
TEST(ConvertOutput, ATemporarySwappedForALinkIsNotCommitted) {
    WriteFile(PathOf("victim"), "keep me");
    const std::string out = PathOf("swapped.plom");
    std::string reason, file;
    TNamedTemporaries named;
    {
        plomoutput::TPendingFiles pending;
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

// The output's folder swapped for a link while the file is written: the
// rename is refused, and the temporary goes from the folder it was made in
// (not from wherever the folder's name leads now), named or not.
TEST(ConvertOutput, AFolderSwappedForALinkMidwayGetsNothingAndKeepsNothing) {
    const std::string folder = PathOf("swapped-folder"), moved = PathOf("moved-folder"),
                      elsewhere = PathOf("elsewhere");
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        plomoutput::AllowUnnamedTemporaries(unnamed);
        for (const std::string& f : {folder, moved, elsewhere}) std::system(("rm -rf '" + f + "'").c_str());
        mkdir(folder.c_str(), 0755);
        mkdir(elsewhere.c_str(), 0755);
        std::string reason, file;
        {
            plomoutput::TPendingFiles pending;
            std::FILE* f = pending.Create(folder + "/out.plom", reason);
            ASSERT_NE(f, nullptr) << reason;
            std::fputs("data", f);
            std::fclose(f);
            ASSERT_EQ(rename(folder.c_str(), moved.c_str()), 0);
            ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
            EXPECT_FALSE(pending.Commit(file, reason));
            EXPECT_EQ(reason, "not replaced: its folder was changed by someone else");
        }
        for (const std::string& f : {moved, elsewhere}) EXPECT_EQ(Entries(f), std::vector<std::string>()) << f;
        unlink(folder.c_str());
    }
    plomoutput::AllowUnnamedTemporaries(true);
}

// The input, and every file the input names, is never an output nor a side
// file of one, whatever name leads to it.
TEST(ConvertOutput, NoInputIsEverWrittenOver) {
    WriteFile(PathOf("triangle.obj"), Triangle);
    ASSERT_EQ(RunPlom(Convert(PathOf("triangle.obj"), PathOf("input.plom"))).Status, 0);
    const std::string plom = ReadFile(PathOf("input.plom"));
    mkdir(PathOf("named").c_str(), 0755);
    symlink(Folder().c_str(), PathOf("here").c_str());
    struct TCase {
        std::string In, Out, Options, Refused, Reason;
    };
    WriteFile(PathOf("named/scene.obj"), "mtllib scene.mtl\nusemtl a\n" + Triangle);
    WriteFile(PathOf("named/scene.mtl"), "newmtl a\nKd 1 0 0\n");
    const TCase cases[] = {
        // A PLOM file named as a glTF's buffer or an OBJ's material library.
        {"a.bin", "a.gltf", "--from plom", "a.bin", "it is the input"},
        {"b.mtl", "b.obj", "--from plom", "b.mtl", "it is the input"},
        {"c.bin", "here/c.gltf", "--from plom", "here/c.bin", "it is the input"},
        // A file the input reads, as the output.
        {"named/scene.obj", "named/scene.mtl", "--to plom", "named/scene.mtl", "it is a file the input refers to"},
        {"named/scene.obj", "here/named/scene.mtl", "--to plom", "here/named/scene.mtl",
         "it is a file the input refers to"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.In + " " + c.Out);
        if (c.In.find("named/") != 0) WriteFile(PathOf(c.In), plom);
        const std::string before = ReadFile(PathOf(c.In)), named = ReadFile(PathOf("named/scene.mtl"));
        const TRun run = RunPlom(Convert(PathOf(c.In), PathOf(c.Out), c.Options));
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, PathOf(c.Refused) + ": error: not written: " + c.Reason + "\n");
        EXPECT_EQ(ReadFile(PathOf(c.In)), before);
        EXPECT_EQ(ReadFile(PathOf("named/scene.mtl")), named);
    }
    // A hard link is the same file under another name.
    WriteFile(PathOf("e.bin"), plom);
    ASSERT_EQ(link(PathOf("e.bin").c_str(), PathOf("f.bin").c_str()), 0);
    const TRun hard = RunPlom(Convert(PathOf("e.bin"), PathOf("f.gltf"), "--from plom"));
    EXPECT_EQ(hard.Status, 2);
    EXPECT_EQ(hard.Err, PathOf("f.bin") + ": error: not written: it is the input\n");
    EXPECT_EQ(ReadFile(PathOf("e.bin")), plom);
    EXPECT_FALSE(Exists(PathOf("a.gltf")));
    EXPECT_FALSE(Exists(PathOf("b.obj")));
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
    unlink(PathOf("here").c_str());
}

// A mesh big enough that writing it takes a while.
void WriteBigPly(const std::string& path) {
    // 400 a side gives 160000 vertices and 399 * 399 * 2 = 318402 triangles.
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
            // Vertices were written row by row, so (x, y) has index y * side + x. For x = 2, y = 1
            // that is 402, and the cell's triangles are 402 403 802 and 403 803 802.
            const int32_t v = y * side + x;
            const int32_t faces[2][3] = {{v, v + 1, v + side}, {v + 1, v + side + 1, v + side}};
            for (const auto& face : faces) {
                // The header declares each face as a one-byte count followed by 4-byte indices.
                Append(b, static_cast<uint8_t>(3));
                for (int32_t i : face) Append(b, i);
            }
        }
    WriteFile(path, b);
}

// Whether process holds a temporary of the test folder open: unnamed
// ("#inode (deleted)") or named.
bool HoldsTemporary(pid_t process) {
    const std::string fds = "/proc/" + std::to_string(process) + "/fd";
    for (const std::string& fd : Entries(fds)) {
        char target[4096];
        const ssize_t n = readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        const std::string t(target, size_t(n));
        if (t.rfind(Folder() + "/", 0) == 0 &&
            (t.find("/#") != std::string::npos || t.find("/.plom-") != std::string::npos))
            return true;
    }
    return false;
}

TEST(ConvertOutput, ASignalMidwayLeavesNothing) {
    const std::string in = PathOf("big.ply"), out = PathOf("big.plom");
    WriteBigPly(in);
    std::remove(out.c_str());  // another test of the same process may have converted it
    // The unnamed temporary: no signal at all can leave it, SIGKILL included.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL, SIGPIPE, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(strsignal(signal));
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
        while (!HoldsTemporary(child) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "finished before the signal: " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(Exists(out));
        EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
    }
    // Named, as systems without unnamed files make it: every signal that
    // ends the process and may be caught removes it, a fault too.
    const int faultBySignal = 0, faultByAbort = -1, faultByMemory = -2;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                       SIGPROF, SIGPWR, SIGRTMIN + 1, SIGRTMAX, faultBySignal, faultByAbort, faultByMemory}) {
        SCOPED_TRACE(signal);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            plomoutput::AllowUnnamedTemporaries(false);
            plomoutput::TPendingFiles pending;
            std::string reason;
            if (!pending.Create(out, reason)) _exit(1);
            (void)!write(ready[1], "r", 1);
            if (signal == faultByAbort) std::abort();
            if (signal == faultByMemory) {
                // A page that may not be touched: a real fault, which no
                // sanitizer turns into an exit of its own beforehand.
                void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                *static_cast<volatile int*>(page) = 1;
            }
            if (signal == faultBySignal) raise(SIGSEGV);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char r = 0;
        ASSERT_EQ(read(ready[0], &r, 1), 1);
        close(ready[0]);
        if (signal > 0) kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        // A sanitizer may end a fault with its own report and status.
        if (signal > 0 || !PLOM_SANITIZED) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            if (signal > 0) {
                EXPECT_EQ(WTERMSIG(status), signal);
            }
        }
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
