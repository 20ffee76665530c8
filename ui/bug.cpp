/*
 * Puts up a modal window that names a module and lists detail lines, with a link that starts an
 * e-mail. ShowBugAlert builds a form on the stack, fills in the module label and the memo, then
 * runs the modal loop until a button click or a close request ends it. The constructor acquires
 * window classes, fonts and the picture before it creates the window and controls, and Destroy
 * undoes this for both a failed construction and a normal exit. Window messages arrive in
 * Dispatch, which turns them into the click and close handlers.
 */
#include "ui/bug.h"

#include <windows.h>
#include <shellapi.h>

#include "contract/Exceptions.h"
#include "ui/FormKit.h"

#ifndef PLOM_BUG_REPORT_ADDRESS
#error "PLOM_BUG_REPORT_ADDRESS is set by the build (the BugReportAddress setting)"
#endif

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file.
const char* const BugReportAddress = PLOM_BUG_REPORT_ADDRESS;

namespace {

void OpenWithShell(void* owner, const char* operation, const char* file, int showCommand) {
    ShellExecuteA(static_cast<HWND>(owner), operation, file, nullptr, nullptr, showCommand);
}

}  // namespace

MailRequestFunction MailRequest = OpenWithShell;

namespace {

const char* const kCaption = "Bug alert!";
const int kLeft = 366, kTop = 164, kClientWidth = 442, kClientHeight = 362;
const DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;  // no system menu, no close box
const DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
const COLORREF kLinkColour = RGB(0, 0, 255);
const char* const kBeetleBitmap = "BEETLE";  // in ui/res/bug.rc

enum ControlId {
    idPanel1 = 201, idPanel2, idPanel3, idImage1, idLabel1, idlModule, idLabel2, idLabel3, idLabel4, idPanel4,
    idmBug, idClose
};

// Win32 takes a system colour index plus one in place of a background brush, hence the + 1.
WindowClass formClass("TBUGform", FormWindowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

}  // namespace

// The form's windows, fields in the order of the form.
struct TBUGform final : FormWindow {
    // Destroying the form's window destroys its child windows too, so Destroy does not handle
    // these one by one.
    HWND Panel1 = nullptr, Panel2 = nullptr, Panel3 = nullptr, Image1 = nullptr, Label1 = nullptr,
         lModule = nullptr, Label2 = nullptr, Label3 = nullptr, Label4 = nullptr, Panel4 = nullptr, mBug = nullptr,
         Close = nullptr;
    HFONT font = nullptr, boldFont = nullptr, linkFont = nullptr;
    Picture picture;

    TBUGform();
    ~TBUGform() { Destroy(); }
    void Destroy();
    // The form owns its window and fonts, and Image1 keeps a pointer to its picture member, so a
    // copy would release things twice and leave that pointer on the wrong object.
    TBUGform(const TBUGform&) = delete;
    TBUGform& operator=(const TBUGform&) = delete;

    void SetLabelCaption(HWND label, const std::string& text);
    void AppendLine(const std::string& line);
    int ShowModal() { return RunModal(handle, Close, ModalResult); }

    void Label4Click() { MailRequest(handle, "open", (std::string("mailto:") + BugReportAddress).c_str(), SW_SHOWNORMAL); }
    // The button ends the loop with 1 and WM_CLOSE ends it with 2; ShowBugAlert ignores the
    // difference.
    void CloseClick() { EndModal(handle, ModalResult, 1); }
    void FormClose() { EndModal(handle, ModalResult, 2); }
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) override;
};

namespace {

// The controls as laid out, in creation order: the top panel with the
// picture, the text and Close, and below it the panel of the memo. Label4
// lies over the word "e-mail" of Label2 as the designed font sets it.
using Row = ControlRow<TBUGform>;
// A parent's row must come before the rows of its children, because its window has to exist first.
// Positions count from the parent: Panel3 starts at 1 and is 88 high, so Panel4 starts at 89, and
// its 260 end at 349 within the 350 of Panel2.
const Row kControls[] = {
    {&TBUGform::Panel1, ControlKind::RaisedPanel, nullptr, 0, 0, 442, 362, 0, 0, "", idPanel1, FontRole::Normal},
    {&TBUGform::Panel2, ControlKind::LoweredPanel, &TBUGform::Panel1, 6, 6, 430, 350, 0, 0, "", idPanel2,
     FontRole::Normal},
    {&TBUGform::Panel3, ControlKind::RaisedPanel, &TBUGform::Panel2, 1, 1, 428, 88, 0, 0, "", idPanel3,
     FontRole::Normal},
    {&TBUGform::Image1, ControlKind::Picture, &TBUGform::Panel3, 4, 4, 84, 80, 0, 0, "", idImage1, FontRole::Normal},
    {&TBUGform::Label1, ControlKind::Label, &TBUGform::Panel3, 96, 8, 193, 13, 0, 0,
     "There's probably a bug in module:", idLabel1, FontRole::Bold},
    {&TBUGform::lModule, ControlKind::Label, &TBUGform::Panel3, 144, 24, 41, 13, 0, 0, "module", idlModule,
     FontRole::Bold},
    {&TBUGform::Label2, ControlKind::Label, &TBUGform::Panel3, 96, 40, 314, 13, 0, 0,
     "Please send an e-mail with the bug description and, VEXO scheme, ", idLabel2, FontRole::Normal},
    {&TBUGform::Label3, ControlKind::Label, &TBUGform::Panel3, 96, 56, 126, 13, 0, 0,
     "and input data, if possible. ", idLabel3, FontRole::Normal},
    {&TBUGform::Label4, ControlKind::Label, &TBUGform::Panel3, 172, 40, 27, 13, SS_NOTIFY, 0, "e-mail", idLabel4,
     FontRole::Link},
    {&TBUGform::Close, ControlKind::Button, &TBUGform::Panel3, 344, 8, 75, 25, WS_TABSTOP | BS_PUSHBUTTON, 0, "Close",
     idClose, FontRole::Normal},
    {&TBUGform::Panel4, ControlKind::RaisedPanel, &TBUGform::Panel2, 1, 89, 428, 260, 0, 0, "", idPanel4,
     FontRole::Normal},
    {&TBUGform::mBug, ControlKind::Memo, &TBUGform::Panel4, 6, 6, 416, 248,
     WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE, "", idmBug, FontRole::Normal},
};

}  // namespace

TBUGform::TBUGform() {
    formClass.Acquire();
    AcquirePictureClass();
    AcquirePanelClass();
    try {
        font = CreateFormFont();
        boldFont = CreateFormFont(true);
        linkFont = CreateFormFont(false, true);
        if (!LoadPicture(kBeetleBitmap, picture)) throw Exception("The picture of \"Bug alert!\" cannot be loaded");

        RECT r = WindowRectForClient(0, 0, kClientWidth, kClientHeight, kStyle, kExStyle);
        // The last argument travels as an untyped pointer, so the cast to FormWindow fixes the
        // type that the receiving side must read back.
        handle = CreateWindowExA(kExStyle, formClass.Name(), kCaption, kStyle, kLeft, kTop, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, FormModule(), static_cast<FormWindow*>(this));
        if (!handle) throw Exception("The form \"Bug alert!\" cannot be created");
        SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

        if (!CreateControls(*this, kControls, FormFonts{font, boldFont, linkFont}))
            throw Exception("The controls of \"Bug alert!\" cannot be created");
        // The picture control takes the size of its picture.
        SetWindowLongPtrA(Image1, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&picture));
        SetWindowPos(Image1, nullptr, 0, 0, picture.width, picture.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Label4 spans 172 to 199, inside the 96 to 410 of Label2, so it must be on top to be seen
        // and clicked.
        SetWindowPos(Label4, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so whatever was acquired so far
        // is released here before the exception goes on.
        Destroy();
        throw;
    }
}

// The window goes first, while the fonts and picture its controls use still exist, and the classes
// go last, since Windows cannot unregister a class that still has windows. The null checks let
// this run after a construction that stopped halfway.
void TBUGform::Destroy() {
    if (handle) DestroyWindow(handle);
    handle = nullptr;
    for (HFONT* f : {&font, &boldFont, &linkFont}) {
        if (*f) DeleteObject(*f);
        *f = nullptr;
    }
    ReleasePicture(picture);
    ReleasePanelClass();
    ReleasePictureClass();
    formClass.Release();
}

// Measures the text in the label's own font and resizes the label to fit, keeping its position.
// Without this, a module text wider than the designed 41 pixels would be cut off.
void TBUGform::SetLabelCaption(HWND label, const std::string& text) {
    const SIZE size = TextSize(reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)), text.c_str());
    SetWindowTextA(label, text.c_str());
    SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TBUGform::AppendLine(const std::string& line) {
    // A line of its own: after a line break when the memo holds text.
    const int length = GetWindowTextLengthA(mBug);
    std::string text = (length > 0 ? "\r\n" : "") + line;
    // An empty selection at the end makes the replacement an append. For "a" then "b", the first
    // call inserts "a" at 0 and the second inserts a line break and "b" at 1.
    SendMessageA(mBug, EM_SETSEL, length, length);
    SendMessageA(mBug, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT TBUGform::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND: {
        const WORD id = LOWORD(wp), code = HIWORD(wp);
        if (id == idClose && code == BN_CLICKED) CloseClick();
        else if (id == IDOK && GetFocus() == Close) CloseClick();  // Enter on the focused button
        else if (id == idLabel4 && code == STN_CLICKED) Label4Click();
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        // The text background must match the returned brush, or the letters would stand on boxes
        // of another colour. The brush belongs to the system and must not be deleted.
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, reinterpret_cast<HWND>(lp) == Label4 ? kLinkColour : GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wp) == Label4) {
            SetCursor(LoadCursor(nullptr, IDC_HAND));
            // TRUE ends the processing of the message, so the default handling does not put the
            // arrow back.
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // Returning without DefWindowProcA matters: the default would destroy the window, whereas
        // here only the modal loop ends and Destroy removes the window later.
        FormClose();
        return 0;
    }
    return DefWindowProcA(handle, msg, wp, lp);
}

void ShowBugAlert(const std::string& moduleText, const std::vector<std::string>& lines) {
    TBUGform form;  // destroyed on every path out
    // The text must be in place before ShowModal, which returns only once the alert is dismissed.
    form.SetLabelCaption(form.lModule, moduleText);
    for (const std::string& line : lines) form.AppendLine(line);
    form.ShowModal();
}
