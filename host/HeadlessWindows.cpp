/*
 * A polling thread looks through the top-level windows for one of this process whose caption
 * stands in a fixed table, prints what it says on standard error, then presses its button or
 * closes it. The constructor starts the thread; the destructor sets stop_, the state both threads
 * share, and waits for the thread to end. Each pass deals with at most one window, and the text is
 * printed before the answer goes out, since the window may be gone afterwards.
 */
#include "host/HeadlessWindows.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The module's windows, by caption, and how a user ends each one.
struct KnownWindow {
    const char* caption;
    const char* what;
    const char* button;  // pressed to answer it; nullptr: closed instead
};
const KnownWindow kKnown[] = {
    {"PLOM", "message box", "OK"},
    {"Bug alert!", "bug alert", "Close"},
    {"PLOMLoader Setup", "file selection dialog", nullptr},
};

std::string TextOf(HWND w) {
    char buffer[4096];
    const int n = GetWindowTextA(w, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string ClassOf(HWND w) {
    char buffer[64];
    const int n = GetClassNameA(w, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

struct Found {
    const KnownWindow* known = nullptr;
    HWND window = nullptr;
};

BOOL CALLBACK FindKnown(HWND w, LPARAM p) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    // Another process may own a window with the same caption, and a hidden one asks nothing of a
    // user yet; both are passed over.
    if (process != GetCurrentProcessId() || !IsWindowVisible(w)) return TRUE;
    const std::string caption = TextOf(w);
    for (const KnownWindow& k : kKnown)
        if (caption == k.caption) {
            *reinterpret_cast<Found*>(p) = Found{&k, w};
            // FALSE ends the enumeration, so the first match wins and a second window waits for a
            // later pass.
            return FALSE;
        }
    return TRUE;
}

// What the window says: its labels (not icons) and text boxes, in
// creation order, and the button that answers it.
struct Contents {
    std::vector<std::string> texts;
    const char* buttonText = nullptr;
    HWND button = nullptr;
};

BOOL CALLBACK ReadChild(HWND w, LPARAM p) {
    auto* c = reinterpret_cast<Contents*>(p);
    if (!IsWindowVisible(w)) return TRUE;
    const std::string cls = ClassOf(w), text = TextOf(w);
    if (_stricmp(cls.c_str(), "Button") == 0) {
        // The null test comes first because comparing a std::string with a null pointer is
        // undefined.
        if (c->buttonText && text == c->buttonText) c->button = w;
    } else if (_stricmp(cls.c_str(), "Static") == 0) {
        // The static type is a number within the style bits, not a flag, so it is masked out
        // before it is compared.
        if ((GetWindowLongA(w, GWL_STYLE) & SS_TYPEMASK) != SS_ICON && !text.empty()) c->texts.push_back(text);
    } else if (_stricmp(cls.c_str(), "Edit") == 0 && !text.empty()) {
        c->texts.push_back(text);
    }
    return TRUE;
}

// Each line of each text on a line of its own, indented under the heading.
void Print(const char* heading, const std::vector<std::string>& texts) {
    std::string out = heading;
    for (const std::string& t : texts) {
        out += "\n  ";
        for (char ch : t) {
            // Dropping the carriage return leaves one line break for each CR LF pair: "a\r\nb"
            // prints as two indented lines.
            if (ch == '\r') continue;
            out += ch;
            if (ch == '\n') out += "  ";
        }
    }
    out += '\n';
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
}

void Answer(const Found& f) {
    Contents c;
    c.buttonText = f.known->button;
    EnumChildWindows(f.window, ReadChild, reinterpret_cast<LPARAM>(&c));
    char heading[160];
    // A window is closed when the table names no button for it, and also when no visible child
    // carries the named text.
    if (c.button) {
        std::snprintf(heading, sizeof heading, "vexohost: %s \"%s\", answered with %s:", f.known->what,
                      f.known->caption, f.known->button);
        Print(heading, c.texts);
        // Sending returns only after the window has handled the click, whereas the close below is
        // merely queued.
        SendMessageA(c.button, BM_CLICK, 0, 0);
    } else {
        std::snprintf(heading, sizeof heading, "vexohost: %s \"%s\" needs a display of your own; closed",
                      f.known->what, f.known->caption);
        Print(heading, {});
        PostMessageA(f.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

}  // namespace

bool HeadlessRequested() {
    char value[8];
    const DWORD n = GetEnvironmentVariableA("PLOM_HEADLESS", value, sizeof value);
    // An unset or empty variable gives length 0 and counts as not requested.
    return n > 0 && n < sizeof value && std::string(value, n) != "0";
}

bool WindowsCanBeMade() {
    // Never shown, as WS_VISIBLE is left out; the system's own STATIC class needs no registration.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) return false;
    DestroyWindow(probe);
    return true;
}

// The thread may run before the constructor returns, which works because stop_ gets its initial
// value before this body.
HeadlessWindows::HeadlessWindows() { thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr); }

HeadlessWindows::~HeadlessWindows() {
    // Must come before the wait, which would otherwise never end.
    InterlockedExchange(&stop_, 1);
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
}

DWORD WINAPI HeadlessWindows::Watch(void* self) {
    auto* watcher = static_cast<HeadlessWindows*>(self);
    // Exchanging 0 for 0 changes nothing; it is an atomic read of the flag.
    while (InterlockedCompareExchange(&watcher->stop_, 0, 0) == 0) {
        Found f;
        EnumWindows(FindKnown, reinterpret_cast<LPARAM>(&f));
        if (f.window) {
            // The wait that follows lasts about 5 seconds at most (500 sleeps of 10 ms); a window
            // still showing then is found and answered again.
            Answer(f);
            // One answer per window: wait until it has gone.
            for (int i = 0; i < 500 && IsWindow(f.window) && IsWindowVisible(f.window); ++i) Sleep(10);
        }
        Sleep(10);
    }
    return 0;
}
