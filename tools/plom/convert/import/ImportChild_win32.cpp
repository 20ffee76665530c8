#include "tools/plom/convert/import/ImportChild.h"

#include "tools/plom/convert/import/ImportProtocol.h"
#include "tools/plom/system/WideText.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace convert {
namespace {

// plom.exe started as its own import child: the request comes on its
// standard input, the answer goes through the pipe its standard output is.
constexpr const char* ChildArgument = "--import-child";

// An abort, told apart from the runtime's own exit status 3.
constexpr DWORD ChildAbortStatus = 134;

HANDLE childPipe = INVALID_HANDLE_VALUE;  // the child's end, for the out-of-memory handler

// The scene is handed over in a section of the paging file, of which the
// pipe carries the child's handle and the size: under Wine a pipe carries
// the arrays many times slower than the copy into the section. The child
// stays until the converter has its own handle of the section (its request
// pipe closes). Where no section can be made, the pipe carries the scene.
constexpr char SentSection = 'H';

struct TSectionNote {
    uint64_t Handle;  // the child's
    uint64_t Size;
};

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

// A standard handle of the child: the request in, the answer out.
class THandleIn : public TChannelIn {
public:
    explicit THandleIn(HANDLE h) : h_(h) {}
    TReadResult Read(void* data, size_t size) override {
        return ReadAll(h_, data, size) ? TReadResult::Done : TReadResult::Ended;
    }

private:
    HANDLE h_;
};

class THandleOut : public TChannelOut {
public:
    explicit THandleOut(HANDLE h) : h_(h) {}
    bool Write(const void* data, size_t size) override { return WriteAll(h_, data, size); }

private:
    HANDLE h_;
};

// What a write of the scene would send: its size.
class TCountOut : public TChannelOut {
public:
    bool Write(const void*, size_t size) override {
        Size += size;
        return true;
    }
    uint64_t Size = 0;
};

class TMemoryOut : public TChannelOut {
public:
    TMemoryOut(void* at, uint64_t size) : p_(static_cast<char*>(at)), left_(size) {}
    bool Write(const void* data, size_t size) override {
        if (size > left_) return false;
        std::memcpy(p_, data, size);
        p_ += size;
        left_ -= size;
        return true;
    }

private:
    char* p_;
    uint64_t left_;
};

class TMemoryIn : public TChannelIn {
public:
    TMemoryIn(const void* at, uint64_t size) : p_(static_cast<const char*>(at)), left_(size) {}
    TReadResult Read(void* data, size_t size) override {
        if (size > left_) return TReadResult::Ended;
        std::memcpy(data, p_, size);
        p_ += size;
        left_ -= size;
        return TReadResult::Done;
    }
    uint64_t MostLeft() const override { return left_; }

private:
    const char* p_;
    uint64_t left_;
};

// The scene written into a new section, whose handle and size then go
// over the pipe; false, with nothing sent, when no section can be had.
bool SendSceneInSection(TChannelOut& pipe, const TImported& scene, bool& sent) {
    TCountOut count;
    WriteScene(count, scene);
    if (count.Size > SIZE_MAX) return false;
    const HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                              static_cast<DWORD>(count.Size >> 32), static_cast<DWORD>(count.Size), nullptr);
    if (!section) return false;
    void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(count.Size));
    if (!view) {
        CloseHandle(section);
        return false;
    }
    TMemoryOut memory(view, count.Size);
    const bool written = WriteScene(memory, scene);
    UnmapViewOfFile(view);
    if (!written) {
        CloseHandle(section);
        return false;
    }
    const TSectionNote note = {reinterpret_cast<uintptr_t>(section), count.Size};
    sent = pipe.Write(&SentSection, 1) && pipe.Write(&note, sizeof note);
    return true;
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

[[noreturn]] void RunChild() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(OnCrash);
    std::signal(SIGABRT, OnAbort);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE fd = GetStdHandle(STD_OUTPUT_HANDLE);
    childPipe = fd;
    std::set_new_handler(OnNoMemory);

    std::string fileName;
    TImportOptions told;
    THandleIn request(in);
    if (!ReadRequest(request, fileName, told)) ExitProcess(1);
    THandleOut pipe(fd);
    told.FileRead = [&pipe](const plomoutput::TFileId& file, uint64_t bytesRead) {
        if (!WriteFileRead(pipe, file, bytesRead)) ExitProcess(1);
    };
    TImported out;
    std::string error;
    const bool ok = ImportInChild(fileName, told, out, error, OnNoMemory);
    std::fflush(nullptr);
    if (!ok) ExitProcess(WriteError(pipe, error) ? 0 : 1);
    bool sent = false;
    if (SendSceneInSection(pipe, out, sent)) {
        // Until the converter has taken the section: it then closes the
        // request pipe, and this read ends.
        char ignored;
        DWORD n = 0;
        while (sent && ReadFile(in, &ignored, 1, &n, nullptr) && n > 0) {
        }
    } else {
        sent = WriteScene(pipe, out);
    }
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
class TChildReader : public TChannelIn {
public:
    TChildReader(HANDLE pipe, uint64_t seconds) : pipe_(pipe), start_(GetTickCount()) {
        SetDeadline(seconds);
        event_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    }
    // seconds from the start: the tick count's 49 days are far beyond any.
    void SetDeadline(uint64_t seconds) { deadline_ = start_ + static_cast<DWORD>(std::min<uint64_t>(seconds, 2000000) * 1000u); }

    TReadResult Read(void* data, size_t size) override {
        char* p = static_cast<char*>(data);
        while (size) {
            OVERLAPPED o{};
            o.hEvent = event_.H;
            ResetEvent(event_.H);
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1 << 20));
            if (!ReadFile(pipe_, p, chunk, &n, &o)) {
                if (GetLastError() != ERROR_IO_PENDING) return TReadResult::Ended;
                const DWORD now = GetTickCount();
                const DWORD left = static_cast<LONG>(deadline_ - now) > 0 ? deadline_ - now : 0;
                if (WaitForSingleObject(event_.H, left) != WAIT_OBJECT_0) {
                    CancelIo(pipe_);
                    GetOverlappedResult(pipe_, &o, &n, TRUE);
                    return TReadResult::TimedOut;
                }
                if (!GetOverlappedResult(pipe_, &o, &n, FALSE)) return TReadResult::Ended;
            }
            if (n == 0) return TReadResult::Ended;
            p += n;
            size -= n;
        }
        return TReadResult::Done;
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

// The answer in the section the child has told of: the converter's own
// handle of it taken from the child before the child may end.
TAnswer ReadSection(TChannelIn& pipe, HANDLE child,
                    const std::function<void(const plomoutput::TFileId&, uint64_t)>& fileRead, TImported& scene,
                    std::string& error) {
    TAnswer a;
    TSectionNote note{};
    a.Result = pipe.Read(&note, sizeof note);
    if (a.Result != TReadResult::Done) return a;
    a.Result = TReadResult::Ended;
    HANDLE mine = nullptr;
    if (note.Size > SIZE_MAX ||
        !DuplicateHandle(child, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(note.Handle)), GetCurrentProcess(), &mine,
                         FILE_MAP_READ, FALSE, 0))
        return a;
    THandle section(mine);
    const void* view = MapViewOfFile(section.H, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(note.Size));
    if (!view) return a;
    TMemoryIn memory(view, note.Size);
    a = ReadAnswer(memory, fileRead, scene, error);
    UnmapViewOfFile(view);
    return a;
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

    // Wide: the program's own folder may have a name outside the code page.
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) {
        error = SystemFailure("GetModuleFileName");
        return false;
    }
    std::wstring commandLine = std::wstring(L"\"") + self + L"\" " + plomsys::Wide(ChildArgument);
    STARTUPINFOW start{};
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
    const BOOL started = CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr, &start, &child) ||
                         CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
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

    THandleOut request(requestWrite.H);
    WriteRequest(request, fileName, options);

    TChildReader reader(sceneRead.H, ceilings.MaxSeconds);
    TTimeCeiling ceiling(ceilings);
    const auto fileRead = [&](const plomoutput::TFileId& file, uint64_t bytesRead) {
        reader.SetDeadline(ceiling.Read(file, bytesRead));
    };
    TAnswer answer = ReadAnswer(reader, fileRead, out, error);
    if (answer.Result == TReadResult::Done && answer.Tag == SentSection)
        answer = ReadSection(reader, process.H, fileRead, out, error);
    requestWrite.Reset(nullptr);  // the child, waiting for it to close, may end
    const bool timedOut = answer.Result == TReadResult::TimedOut;
    // A whole scene is the child's last word: it is not waited for (the job
    // ends it as its handle closes).
    if (answer.Scene()) return true;
    if (timedOut) {
        TerminateJobObject(job.H, 1);
        TerminateProcess(process.H, 1);
    }
    WaitForSingleObject(process.H, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.H, &status);
    if (timedOut) {
        error = Hostile("the importer did not finish in " + std::to_string(ceiling.Seconds()) + " s" +
                        (ceiling.AtMost() ? " (the most the default ceiling gives; --max-seconds sets another)" : ""));
        return false;
    }
    if (answer.Error() && status == 0) return false;
    if ((answer.Result == TReadResult::Done && answer.Tag == SentNoMemory) ||
        status == static_cast<DWORD>(ChildNoMemoryStatus)) {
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
