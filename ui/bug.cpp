#include "ui/bug.h"

#include <windows.h>
#include <shellapi.h>

#include "contract/Exceptions.h"
#include "ui/FormKit.h"

#ifndef PLOM_BUG_REPORT_ADDRESS
#error "PLOM_BUG_REPORT_ADDRESS is set by the build (the BugReportAddress setting)"
#endif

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

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK ImageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
WindowClass formClass("TBUGform", FormProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
WindowClass imageClass("TImage", ImageProc, nullptr);

// A picture drawn with the colour of its bottom left pixel left out: `mask`
// is a monochrome copy, 1 where that colour stands.
struct Picture {
    HBITMAP bitmap = nullptr;
    HBITMAP mask = nullptr;
    int width = 0, height = 0;
};

Picture LoadPicture(const char* name) {
    Picture p;
    p.bitmap = static_cast<HBITMAP>(LoadImageA(FormModule(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!p.bitmap) throw Exception("The picture of \"Bug alert!\" cannot be loaded");
    BITMAP bm;
    GetObjectA(p.bitmap, sizeof bm, &bm);
    p.width = bm.bmWidth;
    p.height = bm.bmHeight;
    p.mask = CreateBitmap(p.width, p.height, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC maskDc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, p.bitmap);
    HGDIOBJ oldMask = SelectObject(maskDc, p.mask);
    // Colour to monochrome: pixels of the background colour become 1.
    SetBkColor(dc, GetPixel(dc, 0, p.height - 1));
    BitBlt(maskDc, 0, 0, p.width, p.height, dc, 0, 0, SRCCOPY);
    SelectObject(maskDc, oldMask);
    SelectObject(dc, old);
    DeleteDC(maskDc);
    DeleteDC(dc);
    return p;
}

LRESULT CALLBACK ImageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrA(h, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));  // what the panel shows through
        const auto* p = reinterpret_cast<const Picture*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (p && p->bitmap && p->mask) {
            // picture ^ (screen ^ picture) & mask: the screen where the mask
            // is 1, the picture where it is 0.
            HDC mem = CreateCompatibleDC(dc);
            HDC maskDc = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, p->bitmap);
            HGDIOBJ oldMask = SelectObject(maskDc, p->mask);
            SetBkColor(dc, RGB(255, 255, 255));
            SetTextColor(dc, RGB(0, 0, 0));
            BitBlt(dc, 0, 0, p->width, p->height, mem, 0, 0, SRCINVERT);
            BitBlt(dc, 0, 0, p->width, p->height, maskDc, 0, 0, SRCAND);
            BitBlt(dc, 0, 0, p->width, p->height, mem, 0, 0, SRCINVERT);
            SelectObject(maskDc, oldMask);
            SelectObject(mem, old);
            DeleteDC(maskDc);
            DeleteDC(mem);
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

SIZE TextSize(HFONT font, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    size.cy = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

}  // namespace

// The form's windows, fields in the order of the form.
struct TBUGform {
    HWND handle = nullptr;
    HWND Panel1 = nullptr, Panel2 = nullptr, Panel3 = nullptr, Image1 = nullptr, Label1 = nullptr,
         lModule = nullptr, Label2 = nullptr, Label3 = nullptr, Label4 = nullptr, Panel4 = nullptr, mBug = nullptr,
         Close = nullptr;
    HFONT font = nullptr, boldFont = nullptr, linkFont = nullptr;
    Picture picture;
    int ModalResult = 0;

    TBUGform();
    ~TBUGform() { Destroy(); }
    void Destroy();
    TBUGform(const TBUGform&) = delete;
    TBUGform& operator=(const TBUGform&) = delete;

    HWND Label(const char* text, int left, int top, int id, HFONT labelFont, DWORD extraStyle = 0);
    void SetLabelCaption(HWND label, const std::string& text);
    void AppendLine(const std::string& line);
    int ShowModal() { return RunModal(handle, Close, ModalResult); }

    void Label4Click() { MailRequest(handle, "open", (std::string("mailto:") + BugReportAddress).c_str(), SW_SHOWNORMAL); }
    void CloseClick() { EndModal(handle, ModalResult, 1); }
    void FormClose() { EndModal(handle, ModalResult, 2); }
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
};

TBUGform::TBUGform() {
    formClass.Acquire();
    imageClass.Acquire();
    AcquirePanelClass();
    try {
        font = CreateFormFont();
        boldFont = CreateFormFont(true);
        linkFont = CreateFormFont(false, true);
        picture = LoadPicture(kBeetleBitmap);

        RECT r = WindowRectForClient(0, 0, kClientWidth, kClientHeight, kStyle, kExStyle);
        handle = CreateWindowExA(kExStyle, formClass.Name(), kCaption, kStyle, kLeft, kTop, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, FormModule(), this);
        if (!handle) throw Exception("The form \"Bug alert!\" cannot be created");
        SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

        Panel1 = CreatePanel(handle, idPanel1, 0, 0, 442, 362, Bevel::Raised);
        Panel2 = CreatePanel(Panel1, idPanel2, 6, 6, 430, 350, Bevel::Lowered);
        Panel3 = CreatePanel(Panel2, idPanel3, 1, 1, 428, 88, Bevel::Raised);
        Image1 = CreateWindowExA(0, imageClass.Name(), "", WS_CHILD | WS_VISIBLE, 4, 4, picture.width,
                                 picture.height, Panel3, reinterpret_cast<HMENU>(idImage1), FormModule(), &picture);
        Label1 = Label("There's probably a bug in module:", 96, 8, idLabel1, boldFont);
        lModule = Label("module", 144, 24, idlModule, boldFont);
        Label2 = Label("Please send an e-mail with the bug description and, VEXO scheme, ", 96, 40, idLabel2, font);
        Label3 = Label("and input data, if possible. ", 96, 56, idLabel3, font);
        // Over the word "e-mail" of Label2 as the designed font sets it.
        Label4 = Label("e-mail", 172, 40, idLabel4, linkFont, SS_NOTIFY);
        SetWindowPos(Label4, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Close = CreateWindowExA(0, "Button", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 344, 8, 75,
                                25, Panel3, reinterpret_cast<HMENU>(idClose), FormModule(), nullptr);
        Panel4 = CreatePanel(Panel2, idPanel4, 1, 89, 428, 260, Bevel::Raised);
        mBug = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                               6, 6, 416, 248, Panel4, reinterpret_cast<HMENU>(idmBug), FormModule(), nullptr);
        if (!Panel1 || !Panel2 || !Panel3 || !Image1 || !Label1 || !lModule || !Label2 || !Label3 || !Label4 ||
            !Close || !Panel4 || !mBug)
            throw Exception("The controls of \"Bug alert!\" cannot be created");
        SendMessageA(Close, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessageA(mBug, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    } catch (...) {
        Destroy();
        throw;
    }
}

void TBUGform::Destroy() {
    if (handle) DestroyWindow(handle);
    handle = nullptr;
    for (HFONT* f : {&font, &boldFont, &linkFont}) {
        if (*f) DeleteObject(*f);
        *f = nullptr;
    }
    for (HBITMAP* b : {&picture.bitmap, &picture.mask}) {
        if (*b) DeleteObject(*b);
        *b = nullptr;
    }
    ReleasePanelClass();
    imageClass.Release();
    formClass.Release();
}

HWND TBUGform::Label(const char* text, int left, int top, int id, HFONT labelFont, DWORD extraStyle) {
    // Labels size themselves to their text.
    const SIZE size = TextSize(labelFont, text);
    HWND label = CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX |
                                                        extraStyle,
                                 left, top, size.cx, size.cy, Panel3, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 FormModule(), nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont), FALSE);
    return label;
}

void TBUGform::SetLabelCaption(HWND label, const std::string& text) {
    const SIZE size = TextSize(reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)), text);
    SetWindowTextA(label, text.c_str());
    SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TBUGform::AppendLine(const std::string& line) {
    // A line of its own: after a line break when the memo holds text.
    const int length = GetWindowTextLengthA(mBug);
    std::string text = (length > 0 ? "\r\n" : "") + line;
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
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, reinterpret_cast<HWND>(lp) == Label4 ? kLinkColour : GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wp) == Label4) {
            SetCursor(LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        FormClose();
        return 0;
    }
    return DefWindowProcA(handle, msg, wp, lp);
}

namespace {

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<TBUGform*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        form->handle = h;
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TBUGform*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!form || msg == WM_NCDESTROY) return DefWindowProcA(h, msg, wp, lp);
    return form->Dispatch(msg, wp, lp);
}

}  // namespace

void ShowBugAlert(const std::string& moduleText, const std::vector<std::string>& lines) {
    TBUGform form;  // destroyed on every path out
    form.SetLabelCaption(form.lModule, moduleText);
    for (const std::string& line : lines) form.AppendLine(line);
    form.ShowModal();
}
