#pragma once
// Works the windows of a program from a second thread, as a user would:
// finds a top-level window by its caption, lists its children, reads and
// picks list entries, presses buttons, closes it and captures it to a PNG.
// Every call is safe to make while the window's own thread runs a modal loop.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/windows/TestThread.h"

namespace windriver {

// One descendant window of a top-level window.
struct ChildWindow {
    HWND handle;
    HWND parent;
    std::string className;   // as GetClassNameA reports it, e.g. "ListBox"
    std::string text;        // the window text
    RECT inTop;              // rectangle in the top-level window's client coordinates
    RECT inParent;           // rectangle in its parent's client coordinates
    bool visible;
};

// Waits until a visible top-level window of this caption exists; nullptr
// after the timeout.
HWND WaitForWindow(const std::string& caption, DWORD timeoutMs = 5000);
// Waits until the window has gone (destroyed or hidden); false on timeout.
bool WaitUntilGone(HWND window, DWORD timeoutMs = 5000);

// Every descendant, in the order EnumChildWindows gives (creation order,
// depth first).
std::vector<ChildWindow> Children(HWND top);
// The first descendant of that class (ignoring case) and, when given, text.
HWND FindChild(HWND top, const std::string& className, const std::string* text = nullptr);
HWND FindChild(HWND top, const std::string& className, const std::string& text);
// The n-th descendant (0-based) of that class, in the order of Children.
HWND NthChild(HWND top, const std::string& className, int n);

std::string WindowText(HWND window);
std::string ClassName(HWND window);
RECT ClientRect(HWND window);   // left and top are 0
RECT ScreenRect(HWND window);   // the window's own rectangle on the screen

// Entries of a list box or combo box (chosen by its class), and the
// selected index (-1 for none).
std::vector<std::string> Items(HWND listOrCombo);
int SelectedIndex(HWND listOrCombo);
// Selects the entry and tells the owner, as a click of the user does
// (LBN_SELCHANGE / CBN_SELCHANGE).
void SelectItem(HWND listOrCombo, int index);
// Double-clicks the entry of a list box with the mouse (button messages at
// the middle of the entry, scrolled into view first); the list selects it
// and tells its owner (LBN_SELCHANGE, LBN_DBLCLK). Returns once handled.
void DoubleClickItem(HWND list, int index);
// Index of the entry with exactly this text, -1 when absent.
int IndexOf(HWND listOrCombo, const std::string& text);

// Presses a push button and waits until its click has been handled.
void ClickButton(HWND button);
// Presses a push button without waiting (for a click that opens a modal
// window of its own).
void PostClick(HWND button);
// Clicks a control with the left mouse button at a point of its client area
// (the middle when x and y are negative); posted mouse messages.
void ClickAt(HWND control, int x = -1, int y = -1);
// Sends a key press to the window that has the keyboard focus in the
// thread of `top`, through that thread's message loop.
void PressKey(HWND top, WORD virtualKey);
HWND FocusedWindow(HWND top);
// Asks the window to close, as the system's close command does.
void SendClose(HWND window);

// Font of a control: face name and pixel height (negative: character height).
struct FontInfo {
    std::string face;
    LONG height;
    LONG weight;
    bool underline;
};
FontInfo FontOf(HWND window);

// Captures the window as it stands on the screen (frame included) to a
// PNG file. False when it could not be captured or written.
bool CaptureToPng(HWND window, const std::string& path);

// Runs `steps` on a second thread once the window of this caption is
// visible. If the steps leave the window open, it is sent WM_CLOSE so that
// a failing test ends instead of hanging in the modal loop. `found` tells
// whether the window appeared at all.
class Driver {
public:
    Driver(std::string caption, std::function<void(HWND)> steps, DWORD timeoutMs = 5000);
    ~Driver();  // joins
    void Join();
    bool Found() const { return found_; }

private:
    bool found_ = false;  // before thread_: the thread writes it
    TestThread thread_;
};

// The directory of the running program, with a trailing backslash.
std::string ProgramDirectory();

}  // namespace windriver
