#pragma once
// What both forms are built from: the module that holds their code and
// resources, their font, a bevelled panel, window classes that live as long
// as a form uses them, and a modal loop of our own. Windows only.
#include <windows.h>

#include <functional>

// The module (DLL or test program) that contains the form code.
HINSTANCE FormModule();

// "MS Sans Serif", 11 pixels high (8 points at 96 pixels per inch).
HFONT CreateFormFont(bool bold = false, bool underline = false);

// The window rectangle whose client area is width x height at left, top.
RECT WindowRectForClient(int left, int top, int width, int height, DWORD style, DWORD exStyle);

// A window class registered while at least one form uses it, so that a
// library unloaded and loaded again never finds a class with a stale
// procedure.
class WindowClass {
public:
    WindowClass(const char* name, WNDPROC proc, HBRUSH background);
    void Acquire();
    void Release();
    const char* Name() const { return name_; }

private:
    const char* name_;
    WNDPROC proc_;
    HBRUSH background_;
    int users_ = 0;
};

// A panel: button-face background with a one-pixel bevel at its edge. It
// passes its children's notifications (commands, colours, owner drawing,
// cursor requests) on to its parent, so that one form procedure gets them.
enum class Bevel { Raised, Lowered };
void AcquirePanelClass();
void ReleasePanelClass();
HWND CreatePanel(HWND parent, int id, int left, int top, int width, int height, Bevel bevel);

// Shows the form modally on the calling thread: every other enabled
// top-level window of the thread is disabled, messages run through
// IsDialogMessage (tab order, the default button) until modalResult is not
// 0. A WM_QUIT ends the loop with 2 and is posted again for the caller's
// loop. `keyHook` sees each message first and returns true to swallow it.
// Ends the modal loop of `form` with `result`, also when called from a
// message sent by another thread (GetMessage would not return for it).
void EndModal(HWND form, int& modalResult, int result);
int RunModal(HWND form, HWND firstFocus, int& modalResult,
             const std::function<bool(const MSG&)>& keyHook = nullptr);
