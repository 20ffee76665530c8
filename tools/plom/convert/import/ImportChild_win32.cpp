#include "tools/plom/convert/import/ImportChild.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace convert {
namespace {

// plom.exe started as its own import child: the request comes on its
// standard input, the answer goes through the pipe its standard output is.
constexpr const char* ChildArgument = "--import-child";

// What the child sends first: one of these, then its payload.
constexpr char SentScene = 'S', SentError = 'E', SentNoMemory = 'M', SentFileRead = 'F';
constexpr DWORD ChildNoMemoryStatus = 3;
// An abort, told apart from the runtime's own exit status 3.
constexpr DWORD ChildAbortStatus = 134;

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

HANDLE childPipe = INVALID_HANDLE_VALUE;  // the child's end, for the out-of-memory handler

bool WriteAll(HANDLE h, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1 << 20));
        if (!WriteFile(h, p, chunk, &n, nullptr) || n == 0) return false;
        p += n;
        size -= n;
    }
    return true;
}

bool ReadAll(HANDLE h, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1 << 20));
        if (!ReadFile(h, p, chunk, &n, nullptr) || n == 0) return false;
        p += n;
        size -= n;
    }
    return true;
}

template <class T>
bool WriteArray(HANDLE h, const std::vector<T>& v) {
    return WriteAll(h, v.data(), v.size() * sizeof(T));
}

bool WriteText(HANDLE h, const std::string& text) {
    const uint64_t size = text.size();
    return WriteAll(h, &size, sizeof size) && WriteAll(h, text.data(), text.size());
}

bool ReadText(HANDLE h, std::string& text) {
    uint64_t size = 0;
    if (!ReadAll(h, &size, sizeof size) || size > (1u << 20)) return false;
    text.resize(size);
    return ReadAll(h, text.data(), text.size());
}

void OnNoMemory() {
    DWORD n = 0;
    WriteFile(childPipe, &SentNoMemory, 1, &n, nullptr);
    ExitProcess(ChildNoMemoryStatus);
}

void OnAbort(int) { TerminateProcess(GetCurrentProcess(), ChildAbortStatus); }

// A crash ends the child at once with its exception's code: no dialog, no
// debugger, no report.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* crash) {
    TerminateProcess(GetCurrentProcess(), crash->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The request, as the parent writes it and the child reads it: the file and
// every field of TImportOptions but the callback, which the child makes.
struct TRequest {
    std::string FileName, FormatHint;
    uint8_t Normals = 0, AllowOutsideFiles = 0, UseAssimp = 0;
};

bool WriteRequest(HANDLE h, const TRequest& r) {
    return WriteText(h, r.FileName) && WriteText(h, r.FormatHint) && WriteAll(h, &r.Normals, 1) &&
           WriteAll(h, &r.AllowOutsideFiles, 1) && WriteAll(h, &r.UseAssimp, 1);
}

bool ReadRequest(HANDLE h, TRequest& r) {
    return ReadText(h, r.FileName) && ReadText(h, r.FormatHint) && ReadAll(h, &r.Normals, 1) &&
           ReadAll(h, &r.AllowOutsideFiles, 1) && ReadAll(h, &r.UseAssimp, 1);
}

[[noreturn]] void RunChild() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(OnCrash);
    std::signal(SIGABRT, OnAbort);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE fd = GetStdHandle(STD_OUTPUT_HANDLE);
    childPipe = fd;
    std::set_new_handler(OnNoMemory);

    TRequest request;
    if (!ReadRequest(in, request)) ExitProcess(1);
    CloseHandle(in);
    TImportOptions told;
    told.FormatHint = request.FormatHint;
    told.Normals = static_cast<NormalsMode>(request.Normals);
    told.AllowOutsideFiles = request.AllowOutsideFiles != 0;
    told.UseAssimp = request.UseAssimp != 0;
    told.FileRead = [fd](const plomoutput::TFileId& file, uint64_t bytesRead) {
        const TFileRead read = {file, bytesRead};
        if (!WriteAll(fd, &SentFileRead, 1) || !WriteAll(fd, &read, sizeof read)) ExitProcess(1);
    };
    TImported out;
    std::string error;
    bool ok = false;
    {
        TProgress progress;  // the child's own bar, cleared before it ends
        try {
            ok = ImportScene(request.FileName, told, out, error, progress);
        } catch (const std::bad_alloc&) {
            OnNoMemory();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    std::fflush(nullptr);
    if (!ok) ExitProcess(WriteAll(fd, &SentError, 1) && WriteText(fd, error) ? 0 : 1);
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
                      WriteAll(fd, out.Format.data(), out.Format.size()) && WriteAll(fd, words.data(), words.size());
    // What the scene took is the system's to free: the process ends at once.
    TerminateProcess(GetCurrentProcess(), sent ? 0 : 1);
    ExitProcess(1);
}

// Handles closed when they go.
struct THandle {
    HANDLE H = nullptr;
    THandle() = default;
    explicit THandle(HANDLE h) : H(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~THandle() {
        if (H) CloseHandle(H);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    void Reset(HANDLE h) {
        if (H) CloseHandle(H);
        H = h == INVALID_HANDLE_VALUE ? nullptr : h;
    }
};

// Reads from the child's overlapped pipe until the deadline.
class TChildReader {
public:
    TChildReader(HANDLE pipe, uint64_t seconds) : pipe_(pipe), start_(GetTickCount()) {
        SetDeadline(seconds);
        event_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    }
    // seconds from the start: the tick count's 49 days are far beyond any.
    void SetDeadline(uint64_t seconds) { deadline_ = start_ + static_cast<DWORD>(std::min<uint64_t>(seconds, 2000000) * 1000u); }

    enum TResult { Done, Ended, TimedOut };
    TResult Read(void* data, size_t size) {
        char* p = static_cast<char*>(data);
        while (size) {
            OVERLAPPED o{};
            o.hEvent = event_.H;
            ResetEvent(event_.H);
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1 << 20));
            if (!ReadFile(pipe_, p, chunk, &n, &o)) {
                if (GetLastError() != ERROR_IO_PENDING) return Ended;
                const DWORD now = GetTickCount();
                const DWORD left = static_cast<LONG>(deadline_ - now) > 0 ? deadline_ - now : 0;
                if (WaitForSingleObject(event_.H, left) != WAIT_OBJECT_0) {
                    CancelIo(pipe_);
                    GetOverlappedResult(pipe_, &o, &n, TRUE);
                    return TimedOut;
                }
                if (!GetOverlappedResult(pipe_, &o, &n, FALSE)) return Ended;
            }
            if (n == 0) return Ended;
            p += n;
            size -= n;
        }
        return Done;
    }
    template <class T>
    TResult ReadArray(std::vector<T>& v, uint64_t count) {
        v.resize(count);
        return Read(v.data(), count * sizeof(T));
    }

private:
    HANDLE pipe_;
    DWORD start_, deadline_;
    THandle event_;
};

std::string Hostile(const std::string& what) { return what + "; the file may be damaged or hostile"; }

std::string SystemFailure(const char* what) {
    return std::string("cannot start the importer: ") + what + " failed (system code " +
           std::to_string(GetLastError()) + ")";
}

// The POSIX signal a Windows exception stands for, so that a crash reads
// the same on either system; 0 for none.
int SignalOf(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return SIGSEGV;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
        return SIGILL;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
        return SIGFPE;
    case ChildAbortStatus:
        return SIGABRT;
    default:
        return 0;
    }
}

// A pipe the parent reads overlapped (for the time ceiling) and the child
// writes as its standard output.
bool MakeScenePipe(THandle& parentEnd, THandle& childEnd) {
    static LONG made = 0;
    char name[96];
    std::snprintf(name, sizeof name, "\\\\.\\pipe\\plom-import-%lu-%ld", GetCurrentProcessId(),
                  InterlockedIncrement(&made));
    parentEnd.Reset(CreateNamedPipeA(name, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 1 << 20, 0, nullptr));
    if (!parentEnd.H) return false;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    childEnd.Reset(CreateFileA(name, GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr));
    return childEnd.H != nullptr;
}

}  // namespace

int RunImportChildIfAsked(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], ChildArgument) == 0) RunChild();
    return -1;
}

uint64_t DefaultMaxMebibytes() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    if (status.dwAvailPhys == 0) return 4096;  // a system that does not say
    return std::max<uint64_t>(status.dwAvailPhys / (1 << 20) / 2, 256);
}

bool ImportInChild(const std::string& fileName, const TImportOptions& options, const TImportCeilings& ceilings,
                   TImported& out, std::string& error, TProgress& progress) {
    THandle sceneRead, sceneWrite, requestRead, requestWrite, errorCopy;
    if (!MakeScenePipe(sceneRead, sceneWrite)) {
        error = SystemFailure("CreateNamedPipe");
        return false;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, &inherit, 1 << 16)) {
        error = SystemFailure("CreatePipe");
        return false;
    }
    requestRead.Reset(r);
    requestWrite.Reset(w);
    SetHandleInformation(requestWrite.H, HANDLE_FLAG_INHERIT, 0);
    HANDLE err = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &err, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
    errorCopy.Reset(err);

    // The job holds the memory ceiling, ends the child with the converter,
    // and keeps any crash of it from showing a dialog.
    THandle job(CreateJobObjectA(nullptr, nullptr));
    if (!job.H) {
        error = SystemFailure("CreateJobObject");
        return false;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    // Beside the ceiling, what the program takes before it reads a byte.
    const uint64_t memory = (ceilings.MaxMebibytes + 16) << 20;
    if (memory < static_cast<uint64_t>(SIZE_MAX)) {
        limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limits.ProcessMemoryLimit = static_cast<SIZE_T>(memory);
    }
    SetInformationJobObject(job.H, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    char self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self) {
        error = SystemFailure("GetModuleFileName");
        return false;
    }
    std::string commandLine = std::string("\"") + self + "\" " + ChildArgument;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = requestRead.H;
    start.hStdOutput = sceneWrite.H;
    start.hStdError = errorCopy.H ? errorCopy.H : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    progress.Clear();
    std::fflush(nullptr);
    // Its error mode too: no box for a drive without a disc.
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    const BOOL started = CreateProcessA(self, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr, &start, &child) ||
                         CreateProcessA(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                        nullptr, &start, &child);
    SetErrorMode(mode);
    if (!started) {
        error = SystemFailure("CreateProcess");
        return false;
    }
    THandle process(child.hProcess), thread(child.hThread);
    // A converter inside a job Windows XP does not let it leave runs the
    // child without one: the time ceiling still holds.
    AssignProcessToJobObject(job.H, process.H);
    ResumeThread(thread.H);
    requestRead.Reset(nullptr);
    sceneWrite.Reset(nullptr);
    errorCopy.Reset(nullptr);

    TRequest request;
    request.FileName = fileName;
    request.FormatHint = options.FormatHint;
    request.Normals = static_cast<uint8_t>(options.Normals);
    request.AllowOutsideFiles = options.AllowOutsideFiles ? 1 : 0;
    request.UseAssimp = options.UseAssimp ? 1 : 0;
    WriteRequest(requestWrite.H, request);
    requestWrite.Reset(nullptr);

    TChildReader reader(sceneRead.H, ceilings.MaxSeconds);
    TTimeCeiling ceiling(ceilings);
    char tag = 0;
    TChildReader::TResult result = reader.Read(&tag, 1);
    while (result == TChildReader::Done && tag == SentFileRead) {
        TFileRead read{};
        result = reader.Read(&read, sizeof read);
        if (result == TChildReader::Done) reader.SetDeadline(ceiling.Read(read.File, read.BytesRead));
        if (result == TChildReader::Done) result = reader.Read(&tag, 1);
    }
    bool ok = false;
    if (result == TChildReader::Done && tag == SentScene) {
        TSceneHead head{};
        result = reader.Read(&head, sizeof head);
        if (result == TChildReader::Done) result = reader.ReadArray(out.Positions, head.Positions);
        if (result == TChildReader::Done) result = reader.ReadArray(out.Normals, head.Normals);
        if (result == TChildReader::Done) result = reader.ReadArray(out.Triangles, head.Triangles);
        if (result == TChildReader::Done) result = reader.ReadArray(out.Parts, head.Parts);
        if (result == TChildReader::Done) result = reader.ReadArray(out.NamedFiles, head.NamedFiles);
        if (result == TChildReader::Done) {
            out.Format.resize(head.FormatBytes);
            result = reader.Read(out.Format.data(), out.Format.size());
        }
        std::string words(head.WordsBytes, '\0');
        if (result == TChildReader::Done) result = reader.Read(words.data(), words.size());
        out.ImporterWords = TImporterWords::Parsed(words);
        out.EmptyMeshes = head.EmptyMeshes;
        out.Meshes = head.Meshes;
        out.DroppedPoints = head.DroppedPoints;
        out.DroppedLines = head.DroppedLines;
        out.VerticesRead = head.VerticesRead;
        out.UnreferencedVertices = head.UnreferencedVertices;
        out.NormalsDropped = head.NormalsDropped != 0;
        ok = result == TChildReader::Done;
    } else if (result == TChildReader::Done && tag == SentError) {
        uint64_t size = 0;
        result = reader.Read(&size, sizeof size);
        if (result == TChildReader::Done) {
            error.resize(size);
            result = reader.Read(error.data(), error.size());
        }
    }
    // A whole scene is the child's last word: it is not waited for (the job
    // ends it as its handle closes).
    if (ok) return true;
    if (result == TChildReader::TimedOut) {
        TerminateJobObject(job.H, 1);
        TerminateProcess(process.H, 1);
    }
    WaitForSingleObject(process.H, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.H, &status);
    if (result == TChildReader::TimedOut) {
        error = Hostile("the importer did not finish in " + std::to_string(ceiling.Seconds()) + " s" +
                        (ceiling.AtMost() ? " (the most the default ceiling gives; --max-seconds sets another)" : ""));
        return false;
    }
    if (result == TChildReader::Done && tag == SentError && status == 0) return false;
    if ((result == TChildReader::Done && tag == SentNoMemory) || status == ChildNoMemoryStatus) {
        error = Hostile("the importer needed more than " + std::to_string(ceilings.MaxMebibytes) + " MiB");
    } else if (SignalOf(status) != 0) {
        error = Hostile("the importer crashed (signal " + std::to_string(SignalOf(status)) + ")");
    } else {
        error = Hostile("the importer crashed (exit status " + std::to_string(status) + ")");
    }
    out = TImported();
    return false;
}

}  // namespace convert
