// plom.exe and its console, under Wine as on Windows (and a name outside the
// code page held by another program): started alone on a
// console of its own (as from Explorer) it waits for Enter and shows names in
// the console's own characters; started on a console it shares (a command
// prompt) or with its input from a pipe, it does not wait; and Ctrl+C or
// Ctrl+Break while it converts ends it with no temporary left and the target
// untouched.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The Windows name of a path of this machine (Wine's drive Z: is /).
std::wstring WindowsName(const std::string& path) {
    std::wstring out = L"Z:";
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return out + wide;
}

const std::wstring Program = WindowsName(PLOM_PROGRAM);

// A folder of the test's own under the build folder, with a name the ANSI
// code page cannot spell, removed with what it holds at the end.
class TWork {
public:
    explicit TWork(const wchar_t* name) : folder_(WindowsName(PLOM_WORK_FOLDER) + L"\\" + name) {
        CreateDirectoryW(WindowsName(PLOM_WORK_FOLDER).c_str(), nullptr);
        Remove(folder_);
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    ~TWork() {
        Remove(folder_);
        RemoveDirectoryW(WindowsName(PLOM_WORK_FOLDER).c_str());  // when no other test's is left
    }
    const std::wstring& Folder() const { return folder_; }
    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }
    void Write(const std::wstring& name, const std::string& bytes) const {
        const HANDLE h = CreateFileW(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        ASSERT_EQ(written, bytes.size());
    }
    std::string Read(const std::wstring& name) const {
        std::string bytes;
        const HANDLE h = CreateFileW(Path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return bytes;
        char block[65536];
        DWORD got = 0;
        while (ReadFile(h, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
        CloseHandle(h);
        return bytes;
    }
    bool Has(const std::wstring& name) const { return GetFileAttributesW(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The names in the folder that match pattern.
    std::vector<std::wstring> Matching(const std::wstring& pattern) const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(Path(pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

private:
    static void Remove(const std::wstring& folder) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::wstring path = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Remove(path);
                else DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring folder_;
};

// A small OBJ (one quad) and a large one (a grid of side x side vertices).
const char SmallObj[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\nf 1 3 4\n";
std::string GridObj(int side) {
    std::string text;
    char line[64];
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            std::snprintf(line, sizeof line, "v %d %d %d\n", c, r, (r * 7 + c * 3) % 5);
            text += line;
        }
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            const int a = r * side + c + 1, b = a + 1, d = a + side, e = d + 1;
            std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, e, a, e, d);
            text += line;
        }
    return text;
}

struct TChild {
    PROCESS_INFORMATION Info{};
    ~TChild() {
        if (Info.hProcess) {
            if (WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(Info.hProcess, 1);
            CloseHandle(Info.hProcess);
            CloseHandle(Info.hThread);
        }
    }
    // The exit status, or -1 when it has not ended within the hang guard.
    long Wait(DWORD milliseconds = 120000) const {
        if (WaitForSingleObject(Info.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
        DWORD status = 0;
        GetExitCodeProcess(Info.hProcess, &status);
        return static_cast<long>(status);
    }
};

// plom.exe with the given arguments, in folder; standard input from input
// when it is given, else the console's.
bool Start(TChild& child, const std::wstring& arguments, const std::wstring& folder, DWORD flags,
           HANDLE input = nullptr) {
    std::wstring line = L"\"" + Program + L"\" " + arguments;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    if (input) {
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = input;
        start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    return CreateProcessW(Program.c_str(), line.data(), nullptr, nullptr, input != nullptr, flags, nullptr,
                          folder.c_str(), &start, &child.Info) != 0;
}

// A console of the test's own, for the children that share one.
void HaveConsole() {
    DWORD processes[4];
    if (GetConsoleProcessList(processes, 4) == 0) AllocConsole();
}

// What the console the test is attached to shows, its rows joined by
// newlines without their trailing blanks.
std::wstring Screen() {
    const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    std::wstring text;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (out == INVALID_HANDLE_VALUE) return text;
    if (GetConsoleScreenBufferInfo(out, &info)) {
        const SHORT width = info.dwSize.X;
        std::wstring row(static_cast<size_t>(width), L' ');
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD got = 0;
            ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(width), {0, y}, &got);
            std::wstring shown = row.substr(0, got);
            while (!shown.empty() && shown.back() == L' ') shown.pop_back();
            text += shown + L"\n";
        }
    }
    CloseHandle(out);
    return text;
}

void PressEnter() {
    const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(in, keys, 2, &written);
    CloseHandle(in);
}

std::string Narrow(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// plom.exe's status and what it wrote to its standard output and error.
struct TRun {
    long Status = -1;
    std::string Out;
};
TRun RunCaptured(const std::wstring& arguments, const std::wstring& folder) {
    TRun run;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return run;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    std::wstring line = L"\"" + Program + L"\" " + arguments;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nullptr;
    start.hStdOutput = start.hStdError = write;
    TChild child;
    const bool started = CreateProcessW(Program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.c_str(), &start, &child.Info) != 0;
    CloseHandle(write);
    char block[4096];
    DWORD got = 0;
    while (started && ReadFile(read, block, sizeof block, &got, nullptr) && got > 0) run.Out.append(block, got);
    CloseHandle(read);
    if (started) run.Status = child.Wait();
    return run;
}

// Windows delivers a console control event by running the system's
// CtrlRoutine on a new thread of each process it reaches, which calls the
// process's handlers and then the default one. Under Wine 8 here
// GenerateConsoleCtrlEvent reaches no process (system code 6 or 12), so the
// test starts that very routine in the process itself.
bool SendControlEvent(HANDLE process, DWORD event) {
    FARPROC routine = GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine");
    if (!routine) routine = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine");
    if (!routine) return false;
    const HANDLE thread =
        CreateRemoteThread(process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(routine)),
                           reinterpret_cast<void*>(static_cast<uintptr_t>(event)), 0, nullptr);
    if (!thread) return false;
    CloseHandle(thread);
    return true;
}

}  // namespace

// A model given alone to plom.exe on a console of its own: its PLOM is made,
// what is said shows on that console in its own characters, and the window
// stays until Enter is pressed.
// Steps of 50 ms that a console test waits for what it looks for: a new
// console under Wine mostly comes in half a second, but now and then in
// over half a minute on a loaded machine.
constexpr int WaitSteps = 3600;

TEST(ConsoleOfItsOwn, WaitsForEnterAndShowsNamesAsCharacters) {
    TWork work(L"Консоль Ω");
    CreateDirectoryW(work.Path(L"Модели").c_str(), nullptr);
    work.Write(L"Модели\\куб.obj", SmallObj);
    TChild child;
    ASSERT_TRUE(Start(child, L"\"Модели\\куб.obj\"", work.Folder(), CREATE_NEW_CONSOLE));
    // Its PLOM appears once the conversion is done: then it has looked at
    // its console, and the test may join it to read what it shows.
    for (int i = 0; i < WaitSteps && !work.Has(L"Модели\\куб.plom") && child.Wait(0) == -1; ++i) Sleep(50);
    ASSERT_TRUE(work.Has(L"Модели\\куб.plom"));
    FreeConsole();
    ASSERT_TRUE(AttachConsole(child.Info.dwProcessId)) << GetLastError();
    std::wstring screen;
    for (int i = 0; i < WaitSteps && screen.find(L"Press Enter to close this window.") == std::wstring::npos; ++i) {
        Sleep(50);
        screen = Screen();
    }
    EXPECT_NE(screen.find(L"Press Enter to close this window."), std::wstring::npos) << Narrow(screen);
    EXPECT_NE(screen.find(L"Модели\\куб.plom: 4 vertices, 2 triangles"), std::wstring::npos) << Narrow(screen);
    EXPECT_EQ(child.Wait(0), -1) << "it closed without waiting for Enter";
    PressEnter();
    EXPECT_EQ(child.Wait(), 0);
    FreeConsole();
}

// From a command prompt (a console it shares) or with its input from a pipe
// it ends when its work is done: no one would be there to press Enter.
TEST(ConsoleShared, DoesNotWait) {
    TWork work(L"Общая");
    work.Write(L"куб.obj", SmallObj);
    HaveConsole();
    {
        TChild child;
        ASSERT_TRUE(Start(child, L"куб.obj", work.Folder(), 0));
        EXPECT_EQ(child.Wait(), 0);
        EXPECT_TRUE(work.Has(L"куб.plom"));
    }
    // A console of its own, but its input a pipe that stays open.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    {
        TChild child;
        ASSERT_TRUE(Start(child, L"куб.obj --force", work.Folder(), CREATE_NEW_CONSOLE, read));
        EXPECT_EQ(child.Wait(), 0);
    }
    CloseHandle(read);
    CloseHandle(write);
}

// A file of a name outside the code page that another program holds for
// writing: in use, with the system's reason, not "no such file".
TEST(WideNames, AFileInUseIsNotAMissingOne) {
    TWork work(L"Занят Ω");
    work.Write(L"куб.plom", "[info]\r\nformat    = plom\r\nvertices  = 1\r\n");
    const HANDLE writer = CreateFileW(work.Path(L"куб.plom").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const TRun run = RunCaptured(L"check куб.plom", work.Folder());
    CloseHandle(writer);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Out.find("куб.plom: error: File format error (code 21): a file that can be opened for reading, "
                           "found the file in use by a writer: "),
              std::string::npos)
        << run.Out;
}

// Ctrl+C or Ctrl+Break while a large model is converted: the console
// handler removes the temporary, the process ends as the system's own
// handler ends one, and the PLOM already there is as it was.
TEST(ConsoleBreak, LeavesNoTemporaryAndTheTargetUntouched) {
    TWork work(L"Прерывание");
    work.Write(L"куб.obj", SmallObj);
    work.Write(L"сетка.obj", GridObj(700));
    const std::string before = "an earlier PLOM file, to be left as it is\r\n";
    work.Write(L"сетка.plom", before);
    for (const DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
        SCOPED_TRACE(event == CTRL_C_EVENT ? "Ctrl+C" : "Ctrl+Break");
        // How the system ends a program on the event: plom.exe waiting for
        // Enter after a conversion, when its handler has nothing to remove
        // and passes the event on.
        long systemEnd = -1;
        {
            DeleteFileW(work.Path(L"куб.plom").c_str());
            TChild waiting;
            ASSERT_TRUE(Start(waiting, L"куб.obj", work.Folder(), CREATE_NEW_CONSOLE));
            for (int i = 0; i < WaitSteps && !work.Has(L"куб.plom") && waiting.Wait(0) == -1; ++i) Sleep(50);
            ASSERT_EQ(waiting.Wait(500), -1) << "it did not wait for Enter";
            ASSERT_TRUE(SendControlEvent(waiting.Info.hProcess, event)) << GetLastError();
            systemEnd = waiting.Wait();
            ASSERT_NE(systemEnd, -1);
        }
        TChild child;
        ASSERT_TRUE(Start(child, L"convert сетка.obj сетка.plom --force", work.Folder(), CREATE_NEW_CONSOLE));
        // The event comes while the temporary beside the target is written.
        bool pending = false;
        for (int i = 0; i < 120000 && !pending && child.Wait(0) == -1; ++i) {
            pending = !work.Matching(L".plom-*").empty();
            if (!pending) Sleep(1);
        }
        ASSERT_TRUE(pending) << "the conversion ended before its temporary was seen";
        ASSERT_TRUE(SendControlEvent(child.Info.hProcess, event)) << GetLastError();
        EXPECT_EQ(child.Wait(), systemEnd);
        EXPECT_TRUE(work.Matching(L".plom-*").empty()) << "a temporary is left";
        EXPECT_EQ(work.Read(L"сетка.plom"), before);
    }
}
