/*
 * Finds and works windows that belong to another thread, by window messages, and copies their
 * pixels from the screen. A Driver ties the parts together: its thread waits for the caption,
 * passes the handle to the caller's steps and closes the window if they left it open. The searches
 * by class all walk one snapshot of the descendants, and the list functions pick their message set
 * by asking whether the control is a combo box. Sent messages return once the window's thread has
 * handled them; posted ones return at once, so their effect has to be waited for.
 */
#include "tests/support/windows/WindowDriver.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_LOCALE
#include <stb_image_write.h>

namespace windriver {

namespace {

// Pause between two looks in the waiting loops; a wait can overrun its timeout by about this much.
const DWORD kPollMs = 10;

bool IsClass(HWND window, const char* className) {
    return lstrcmpiA(ClassName(window).c_str(), className) == 0;
}

bool IsCombo(HWND window) { return IsClass(window, "ComboBox"); }

// MapWindowPoints takes the rectangle as its two corner points, hence the count 2; a null source
// window means screen coordinates, which is what GetWindowRect gives.
RECT RectIn(HWND window, HWND reference) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

struct Collect {
    HWND top;
    std::vector<ChildWindow> out;
};

BOOL CALLBACK CollectChild(HWND h, LPARAM p) {
    auto* c = reinterpret_cast<Collect*>(p);
    HWND parent = GetParent(h);
    c->out.push_back({h, parent, ClassName(h), WindowText(h), RectIn(h, c->top), RectIn(h, parent),
                      IsWindowVisible(h) != FALSE});
    // TRUE keeps the enumeration going; FALSE would end it at this child.
    return TRUE;
}

}  // namespace

HWND WaitForWindow(const std::string& caption, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND h = FindWindowA(nullptr, caption.c_str());
        if (h && IsWindowVisible(h)) return h;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, 32 ms. As the look comes first, a timeout of 0 still gets one.
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(kPollMs);
    }
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(kPollMs);
    }
    return true;
}

std::string WindowText(HWND window) {
    // WM_GETTEXT works across threads, also for controls of another thread.
    LRESULT n = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    // One byte more for the terminating zero, which WM_GETTEXT counts in its size but not in its
    // result; the string is then cut to what was really copied.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = SendMessageA(window, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(&s[0]));
    s.resize(static_cast<size_t>(n));
    return s;
}

std::string ClassName(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

RECT ClientRect(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r;
}

RECT ScreenRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

std::vector<ChildWindow> Children(HWND top) {
    Collect c{top, {}};
    EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&c));
    return c.out;
}

HWND FindChild(HWND top, const std::string& className, const std::string* text) {
    for (const ChildWindow& w : Children(top))
        if (lstrcmpiA(w.className.c_str(), className.c_str()) == 0 && (!text || w.text == *text))
            return w.handle;
    return nullptr;
}

HWND FindChild(HWND top, const std::string& className, const std::string& text) {
    return FindChild(top, className, &text);
}

HWND NthChild(HWND top, const std::string& className, int n) {
    // The count falls only on a class match, since && skips n-- otherwise. With n = 1 and ListBox,
    // Edit, ListBox, the first list takes n to 0, the Edit leaves it, and the second list is
    // returned.
    for (const ChildWindow& w : Children(top))
        if (lstrcmpiA(w.className.c_str(), className.c_str()) == 0 && n-- == 0) return w.handle;
    return nullptr;
}

std::vector<std::string> Items(HWND control) {
    const bool combo = IsCombo(control);
    const UINT countMsg = combo ? CB_GETCOUNT : LB_GETCOUNT;
    const UINT lenMsg = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT textMsg = combo ? CB_GETLBTEXT : LB_GETTEXT;
    std::vector<std::string> items;
    LRESULT count = SendMessageA(control, countMsg, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT len = SendMessageA(control, lenMsg, i, 0);
        if (len < 0) len = 0;
        std::string s(static_cast<size_t>(len) + 1, '\0');
        len = SendMessageA(control, textMsg, i, reinterpret_cast<LPARAM>(&s[0]));
        // An entry whose text cannot be read stays in as an empty string, so positions here remain
        // the control's own indices.
        s.resize(len < 0 ? 0 : static_cast<size_t>(len));
        items.push_back(s);
    }
    return items;
}

int SelectedIndex(HWND control) {
    return static_cast<int>(SendMessageA(control, IsCombo(control) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

int IndexOf(HWND control, const std::string& text) {
    std::vector<std::string> items = Items(control);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

void SelectItem(HWND control, int index) {
    const bool combo = IsCombo(control);
    SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, index, 0);
    const WORD code = combo ? CBN_SELCHANGE : LBN_SELCHANGE;
    // Setting the selection by message sends the owner no notification, so it is sent here:
    // control id in the low word, code in the high word.
    SendMessageA(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

void DoubleClickItem(HWND list, int index) {
    // Scrolling must come before the rectangle is asked for, as that depends on the scroll
    // position.
    SendMessageA(list, LB_SETTOPINDEX, index, 0);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Sent, not posted: each returns once the list (and the owner it
    // notifies) has handled it.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    // Windows reports the second press of a double click as WM_LBUTTONDBLCLK in place of a second
    // button-down.
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

void ClickButton(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

void PostClick(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void ClickAt(HWND control, int x, int y) {
    // One negative coordinate replaces both: (5, -1) on a client area of 80 by 24 clicks at (40,
    // 12).
    if (x < 0 || y < 0) {
        RECT r = ClientRect(control);
        x = r.right / 2;
        y = r.bottom / 2;
    }
    LPARAM at = MAKELPARAM(x, y);
    PostMessageA(control, WM_MOUSEMOVE, 0, at);
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(control, WM_LBUTTONUP, 0, at);
}

HWND FocusedWindow(HWND top) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would see only the calling thread's focus; this asks the thread that owns the
    // window.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

void PressKey(HWND top, WORD virtualKey) {
    HWND target = FocusedWindow(top);
    if (!target) target = top;
    UINT scan = MapVirtualKeyA(virtualKey, 0);
    PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    // Bits 16 to 23 carry the scan code; bits 30 and 31 mark a key that was down and is now
    // released. Enter, scan code 0x1C, gives 0x001C0001 down and 0xC01C0001 up.
    PostMessageA(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | (3u << 30));
}

void SendClose(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

FontInfo FontOf(HWND window) {
    FontInfo info{"", 0, 0, false};
    // A control that was given no font answers null, and the empty defaults are returned.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    LOGFONTA lf{};
    if (font && GetObjectA(font, sizeof lf, &lf)) {
        info.face = lf.lfFaceName;
        info.height = lf.lfHeight;
        info.weight = lf.lfWeight;
        info.underline = lf.lfUnderline != 0;
    }
    return info;
}

bool CaptureToPng(HWND window, const std::string& path) {
    // Give the window's thread a moment to finish painting.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(100);
    RECT r = ScreenRect(window);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;

    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so pixel i starts at byte i * 4.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (dib && bits) {
        HGDIOBJ old = SelectObject(mem, dib);
        // Copied from the screen, so whatever covers the window is in the picture too.
        ok = BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != FALSE;
        // GDI may batch its drawing; the flush completes it before the bits are read directly.
        GdiFlush();
        SelectObject(mem, old);
        if (ok) {
            std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
            const unsigned char* src = static_cast<const unsigned char*>(bits);
            for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
                // The bitmap stores blue, green, red and an unused byte; PNG rows want red first.
                // Bytes 10 20 30 0 become 30 20 10.
                rgb[i * 3 + 0] = src[i * 4 + 2];
                rgb[i * 3 + 1] = src[i * 4 + 1];
                rgb[i * 3 + 2] = src[i * 4 + 0];
            }
            ok = stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
        }
    }
    if (dib) DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

// The thread starts inside this initialiser, so the lambda holds copies of the parameters, which
// are gone once the constructor returns. Found is settled only after Join.
Driver::Driver(std::string caption, std::function<void(HWND)> steps, DWORD timeoutMs)
    : thread_([this, caption, steps, timeoutMs] {
          HWND h = WaitForWindow(caption, timeoutMs);
          found_ = h != nullptr;
          if (!h) return;
          steps(h);
          if (IsWindow(h) && IsWindowVisible(h)) {
              SendClose(h);
              WaitUntilGone(h, timeoutMs);
          }
      }) {}

Driver::~Driver() { Join(); }

void Driver::Join() {
    thread_.Join();
}

std::string ProgramDirectory() {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    // Without a separator, as when the path could not be read, the current directory is returned.
    return slash == std::string::npos ? std::string(".\\") : s.substr(0, slash + 1);
}

}  // namespace windriver
