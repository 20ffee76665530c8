#include "tools/plom/convert/import/ImportChild.h"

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
#include <type_traits>
#include <vector>

namespace convert {
namespace {

// What the child sends first: one of these, then its payload.
constexpr char SentScene = 'S', SentError = 'E', SentNoMemory = 'M', SentFileRead = 'F';
constexpr int ChildNoMemoryStatus = 3;

// The counts that size the arrays which follow them.
struct TSceneHead {
    uint64_t Positions, Normals, Triangles, Parts, FormatBytes;
    uint64_t DroppedPoints, DroppedLines, VerticesRead, UnreferencedVertices, NamedFiles;
    uint64_t EmptyMeshes, Meshes, WordsBytes;
    uint8_t NormalsDropped;
};
static_assert(std::is_trivially_copyable_v<TMeshPart>, "parts go over the pipe as bytes");
static_assert(std::is_trivially_copyable_v<plomoutput::TFileId>, "file ids go over the pipe as bytes");

// How far the import has read into a file the input names.
struct TFileRead {
    plomoutput::TFileId File;
    uint64_t BytesRead;
};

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

template <class T>
bool WriteArray(int fd, const std::vector<T>& v) {
    return WriteAll(fd, v.data(), v.size() * sizeof(T));
}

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
    const rlim_t ceiling = static_cast<rlim_t>(AddressSpaceInUse() + (ceilings.MaxMebibytes << 20));
    const rlimit space = {ceiling, ceiling};
    setrlimit(RLIMIT_AS, &space);
    childPipe = fd;
    std::set_new_handler(OnNoMemory);

    TImportOptions told = options;
    told.FileRead = [fd](const plomoutput::TFileId& file, uint64_t bytesRead) {
        const TFileRead read = {file, bytesRead};
        if (!WriteAll(fd, &SentFileRead, 1) || !WriteAll(fd, &read, sizeof read)) _exit(1);
    };
    TImported out;
    std::string error;
    bool ok = false;
    {
        TProgress progress;  // the child's own bar, cleared before it ends
        try {
            ok = ImportScene(fileName, told, out, error, progress);
        } catch (const std::bad_alloc&) {
            OnNoMemory();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!ok) {
        const uint64_t size = error.size();
        const bool sent = WriteAll(fd, &SentError, 1) && WriteAll(fd, &size, sizeof size) &&
                          WriteAll(fd, error.data(), error.size());
        _exit(sent ? 0 : 1);
    }
    TSceneHead head{};
    head.Positions = out.Positions.size();
    head.Normals = out.Normals.size();
    head.Triangles = out.Triangles.size();
    head.Parts = out.Parts.size();
    head.FormatBytes = out.Format.size();
    head.DroppedPoints = out.DroppedPoints;
    head.DroppedLines = out.DroppedLines;
    head.VerticesRead = out.VerticesRead;
    head.UnreferencedVertices = out.UnreferencedVertices;
    head.NamedFiles = out.NamedFiles.size();
    head.NormalsDropped = out.NormalsDropped ? 1 : 0;
    head.EmptyMeshes = out.EmptyMeshes;
    head.Meshes = out.Meshes;
    const std::string words = out.ImporterWords.Serialised();
    head.WordsBytes = words.size();
    const bool sent = WriteAll(fd, &SentScene, 1) && WriteAll(fd, &head, sizeof head) &&
                      WriteArray(fd, out.Positions) && WriteArray(fd, out.Normals) &&
                      WriteArray(fd, out.Triangles) && WriteArray(fd, out.Parts) && WriteArray(fd, out.NamedFiles) &&
                      WriteAll(fd, out.Format.data(), out.Format.size()) &&
                      WriteAll(fd, words.data(), words.size());
    _exit(sent ? 0 : 1);
}

// Reads from the child until the deadline.
class TChildReader {
public:
    TChildReader(int fd, std::chrono::steady_clock::time_point deadline) : fd_(fd), deadline_(deadline) {}
    void SetDeadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }

    enum TResult { Done, Ended, TimedOut };
    TResult Read(void* data, size_t size) {
        char* p = static_cast<char*>(data);
        while (size) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) return TimedOut;
            pollfd pfd = {fd_, POLLIN, 0};
            const int ready = poll(&pfd, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
            if (ready < 0 && errno != EINTR) return Ended;
            if (ready <= 0) continue;
            const ssize_t n = read(fd_, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Ended;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return Done;
    }
    template <class T>
    TResult ReadArray(std::vector<T>& v, uint64_t count) {
        v.resize(count);
        return Read(v.data(), count * sizeof(T));
    }

private:
    int fd_;
    std::chrono::steady_clock::time_point deadline_;
};

// Children that sent their scene and are still ending, reaped later.
std::vector<pid_t> ending;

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
        if (key == "MemAvailable:") return std::max<uint64_t>(kib / 1024 / 2, 256);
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
    close(fds[1]);

    const auto start = std::chrono::steady_clock::now();
    TChildReader reader(fds[0], start + std::chrono::seconds(ceilings.MaxSeconds));
    TTimeCeiling ceiling(ceilings);
    char tag = 0;
    TChildReader::TResult r = reader.Read(&tag, 1);
    while (r == TChildReader::Done && tag == SentFileRead) {
        TFileRead read{};
        r = reader.Read(&read, sizeof read);
        if (r == TChildReader::Done)
            reader.SetDeadline(start + std::chrono::seconds(ceiling.Read(read.File, read.BytesRead)));
        if (r == TChildReader::Done) r = reader.Read(&tag, 1);
    }
    bool ok = false;
    if (r == TChildReader::Done && tag == SentScene) {
        TSceneHead head{};
        r = reader.Read(&head, sizeof head);
        if (r == TChildReader::Done) r = reader.ReadArray(out.Positions, head.Positions);
        if (r == TChildReader::Done) r = reader.ReadArray(out.Normals, head.Normals);
        if (r == TChildReader::Done) r = reader.ReadArray(out.Triangles, head.Triangles);
        if (r == TChildReader::Done) r = reader.ReadArray(out.Parts, head.Parts);
        if (r == TChildReader::Done) r = reader.ReadArray(out.NamedFiles, head.NamedFiles);
        if (r == TChildReader::Done) {
            out.Format.resize(head.FormatBytes);
            r = reader.Read(out.Format.data(), out.Format.size());
        }
        std::string words(head.WordsBytes, '\0');
        if (r == TChildReader::Done) r = reader.Read(words.data(), words.size());
        out.ImporterWords = TImporterWords::Parsed(words);
        out.EmptyMeshes = head.EmptyMeshes;
        out.Meshes = head.Meshes;
        out.DroppedPoints = head.DroppedPoints;
        out.DroppedLines = head.DroppedLines;
        out.VerticesRead = head.VerticesRead;
        out.UnreferencedVertices = head.UnreferencedVertices;
        out.NormalsDropped = head.NormalsDropped != 0;
        ok = r == TChildReader::Done;
    } else if (r == TChildReader::Done && tag == SentError) {
        uint64_t size = 0;
        r = reader.Read(&size, sizeof size);
        if (r == TChildReader::Done) {
            error.resize(size);
            r = reader.Read(error.data(), error.size());
        }
    }
    close(fds[0]);
    // A whole scene is the child's last word: its exit (the freeing of all
    // it took, tens of ms on a big mesh) need not be waited for.
    if (ok) {
        LeaveToEnd(child);
        return true;
    }
    if (r == TChildReader::TimedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (r == TChildReader::TimedOut) {
        error = Hostile("the importer did not finish in " + std::to_string(ceiling.Seconds()) + " s" +
                        (ceiling.AtMost() ? " (the most the default ceiling gives; --max-seconds sets another)" : ""));
        return false;
    }
    if (r == TChildReader::Done && tag == SentError && WIFEXITED(status) && WEXITSTATUS(status) == 0) return false;
    if ((r == TChildReader::Done && tag == SentNoMemory) ||
        (WIFEXITED(status) && WEXITSTATUS(status) == ChildNoMemoryStatus)) {
        error = Hostile("the importer needed more than " + std::to_string(ceilings.MaxMebibytes) + " MiB");
    } else if (WIFSIGNALED(status)) {
        error = Hostile("the importer crashed (signal " + std::to_string(WTERMSIG(status)) + ")");
    } else {
        error = Hostile("the importer crashed (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
    }
    out = TImported();
    return false;
}

}  // namespace convert
