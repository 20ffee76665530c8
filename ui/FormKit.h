#pragma once
// What both forms are built from: the module that holds their code and
// resources, their font, a bevelled panel and a picture control, window
// classes that live as long as a form uses them, the one window procedure of
// every form, a form's controls made from a table of its layout, and a modal
// loop of our own. Windows only.
#include <windows.h>

#include <cstddef>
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

// A picture drawn with the colour of its bottom left pixel left out: `mask`
// is a monochrome copy, 1 where that colour stands. The picture control
// shows the Picture whose address its GWLP_USERDATA holds.
struct Picture {
    HBITMAP bitmap = nullptr;
    HBITMAP mask = nullptr;
    int width = 0, height = 0;
};
// A bitmap resource of FormModule(); false (and nothing held) when missing.
bool LoadPicture(const char* name, Picture& picture);
void ReleasePicture(Picture& picture);
void AcquirePictureClass();
void ReleasePictureClass();

// Size of `text` in `font`: its width, and the font's full line height.
SIZE TextSize(HFONT font, const char* text);

// A form's window. The one window procedure of all forms, FormWindowProc,
// hands every message of the window to the object it was created for (the
// last argument of CreateWindowEx is the FormWindow*).
class FormWindow {
public:
    HWND handle = nullptr;
    int ModalResult = 0;

protected:
    ~FormWindow() = default;
    virtual LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) = 0;
    friend LRESULT CALLBACK FormWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
};
LRESULT CALLBACK FormWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// One control of a form's layout as designed, in creation (tab) order.
// Positions are in pixels in the parent's client area. Labels size
// themselves to their caption in their font (the table's size is the
// design's); a drop-down's height includes its list.
enum class ControlKind { RaisedPanel, LoweredPanel, Picture, Label, Button, ListBox, DropDown, Memo };
enum class FontRole { Normal, Bold, Link };
struct FormFonts {
    HFONT normal, bold, link;
};

template <class Form>
struct ControlRow {
    HWND Form::*field;
    ControlKind kind;
    HWND Form::*parent;  // nullptr: the form's own window
    int left, top, width, height;
    DWORD style, exStyle;  // beyond WS_CHILD | WS_VISIBLE and the kind's own
    const char* caption;
    int id;
    FontRole font;
};

HWND CreateControl(HWND parent, ControlKind kind, int left, int top, int width, int height, DWORD style,
                   DWORD exStyle, const char* caption, int id, HFONT font);

// Creates every control of the table into its field; false when one
// cannot be created.
template <class Form, std::size_t N>
bool CreateControls(Form& form, const ControlRow<Form> (&rows)[N], const FormFonts& fonts) {
    for (const ControlRow<Form>& r : rows) {
        const HFONT font = r.font == FontRole::Bold ? fonts.bold : r.font == FontRole::Link ? fonts.link : fonts.normal;
        form.*r.field = CreateControl(r.parent ? form.*r.parent : form.handle, r.kind, r.left, r.top, r.width,
                                      r.height, r.style, r.exStyle, r.caption, r.id, font);
        if (!(form.*r.field)) return false;
    }
    return true;
}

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
