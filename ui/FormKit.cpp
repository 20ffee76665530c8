/*
 * Creates the windows of a form and runs it modally. CreateControl makes the children; panels and
 * pictures use the two window classes defined here, which must be acquired before such a window is
 * created and released after the last one is gone. Panels pass their children's notifications up
 * to their parent, so a form receives them in Dispatch through FormWindowProc. RunModal pumps
 * messages until the modalResult it shares with EndModal is no longer 0.
 */
#include "ui/FormKit.h"

#include <vector>

HINSTANCE FormModule() {
    HMODULE module = nullptr;
    // Looks the module up by an address inside it, so code in a DLL gets the DLL's handle and not
    // the program's. The reference count is left alone, so there is nothing to free.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&FormModule), &module);
    return module;
}

HFONT CreateFormFont(bool bold, bool underline) {
    // A negative height asks for a character height of 11 pixels, without the internal leading.
    // The caller owns the font.
    return CreateFontA(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

RECT WindowRectForClient(int left, int top, int width, int height, DWORD style, DWORD exStyle) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    // Width and height are the client area's, left and top the outer corner's. With a 3 pixel
    // frame and a 20 pixel caption the adjusted corner is (-3, -23); the shift brings it to (left,
    // top).
    OffsetRect(&r, left - r.left, top - r.top);
    return r;
}

// Registration waits for Acquire. The name is kept as a pointer, so it must outlive the object.
WindowClass::WindowClass(const char* name, WNDPROC proc, HBRUSH background)
    : name_(name), proc_(proc), background_(background) {}

void WindowClass::Acquire() {
    // Only the first user registers the class; Release unregisters it with the last, so the calls
    // must be paired.
    if (users_++ > 0) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc_;
    wc.hInstance = FormModule();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background_;
    wc.lpszClassName = name_;
    RegisterClassExA(&wc);
}

void WindowClass::Release() {
    if (--users_ == 0) UnregisterClassA(name_, FormModule());
}

namespace {

LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        // The window's user data holds the Bevel value itself, not a pointer.
        const bool raised = GetWindowLongPtrA(h, GWLP_USERDATA) == static_cast<LONG_PTR>(Bevel::Raised);
        HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ old = SelectObject(dc, raised ? light : dark);
        // LineTo leaves out its end point but moves there, so the next segment paints the corner.
        // The client rectangle's right and bottom lie just outside it: at a width of 100 the last
        // column is 99.
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.right - 1, r.top);
        SelectObject(dc, raised ? dark : light);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.left, r.bottom - 1);
        // The pens must be out of the device context before they are deleted.
        SelectObject(dc, old);
        DeleteObject(light);
        DeleteObject(dark);
        EndPaint(h, &ps);
        return 0;
    }
    // Stores the bevel before the first paint. The default handling that follows must return TRUE,
    // or the window would not be created.
    case WM_NCCREATE:
        SetWindowLongPtrA(h, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
        break;
    // Controls send these to their direct parent. Passing them on, panel by panel if nested, lets
    // the form answer, and its result, such as a background brush, goes back to the control.
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        return SendMessageA(GetParent(h), msg, wp, lp);
    case WM_SETCURSOR:
        // A child asks first whether its parents set the cursor.
        if (reinterpret_cast<HWND>(wp) != h) return SendMessageA(GetParent(h), msg, wp, lp);
        break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// A system colour index plus one is accepted in place of a brush and needs no freeing.
WindowClass panelClass("TPanel", PanelProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

}  // namespace

void AcquirePanelClass() { panelClass.Acquire(); }
void ReleasePanelClass() { panelClass.Release(); }

HWND CreatePanel(HWND parent, int id, int left, int top, int width, int height, Bevel bevel) {
    // WS_EX_CONTROLPARENT lets Tab navigation reach the controls inside the panel.
    return CreateWindowExA(WS_EX_CONTROLPARENT, panelClass.Name(), "",
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, left, top, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), FormModule(),
                           reinterpret_cast<void*>(static_cast<INT_PTR>(bevel)));
}

bool LoadPicture(const char* name, Picture& p) {
    // The old handles are overwritten, not freed: release a loaded picture before loading into it
    // again. After a failed load the picture stays empty.
    p = Picture{};
    p.bitmap = static_cast<HBITMAP>(LoadImageA(FormModule(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!p.bitmap) return false;
    BITMAP bm;
    GetObjectA(p.bitmap, sizeof bm, &bm);
    p.width = bm.bmWidth;
    p.height = bm.bmHeight;
    // One bit per pixel. The blit below sets it to 1 wherever the colour equals that of the bottom
    // left pixel, which is thereby the transparent one.
    p.mask = CreateBitmap(p.width, p.height, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC maskDc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, p.bitmap);
    HGDIOBJ oldMask = SelectObject(maskDc, p.mask);
    // Colour to monochrome: pixels of the background colour become 1.
    SetBkColor(dc, GetPixel(dc, 0, p.height - 1));
    BitBlt(maskDc, 0, 0, p.width, p.height, dc, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so both are taken out here
    // for PictureProc to use later.
    SelectObject(maskDc, oldMask);
    SelectObject(dc, old);
    DeleteDC(maskDc);
    DeleteDC(dc);
    return true;
}

// Clears the handles too, so a second call does nothing.
void ReleasePicture(Picture& p) {
    for (HBITMAP* b : {&p.bitmap, &p.mask}) {
        if (*b) DeleteObject(*b);
        *b = nullptr;
    }
}

namespace {

LRESULT CALLBACK PictureProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        // Claims that the background is erased; WM_PAINT fills it itself.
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
            // A monochrome source turns 1 bits into the background colour and 0 bits into the text
            // colour. White keeps the screen under SRCAND, black clears it.
            SetBkColor(dc, RGB(255, 255, 255));
            SetTextColor(dc, RGB(0, 0, 0));
            // With screen 0xC0 and picture 0x30 this gives 0xF0. Where the mask is 1 it stays and
            // the last step restores 0xC0; where it is 0 it becomes 0 and the last step gives
            // 0x30.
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
        // Mouse input goes to the window beneath, as if the picture were not there.
        return HTTRANSPARENT;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

WindowClass pictureClass("TImage", PictureProc, nullptr);

}  // namespace

void AcquirePictureClass() { pictureClass.Acquire(); }
void ReleasePictureClass() { pictureClass.Release(); }

SIZE TextSize(HFONT font, const char* text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // The height is the font's line height, so an empty text still gets one.
    size.cy = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

// The creator must pass the FormWindow as the creation parameter; it is tied to the handle at
// WM_NCCREATE. Messages that arrive earlier find no form and get the default handling, as does the
// final WM_NCDESTROY.
LRESULT CALLBACK FormWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        form->handle = h;
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!form || msg == WM_NCDESTROY) return DefWindowProcA(h, msg, wp, lp);
    return form->Dispatch(msg, wp, lp);
}

HWND CreateControl(HWND parent, ControlKind kind, int left, int top, int width, int height, DWORD style,
                   DWORD exStyle, const char* caption, int id, HFONT font) {
    const char* cls = nullptr;
    switch (kind) {
    case ControlKind::RaisedPanel:
    case ControlKind::LoweredPanel:
        // Panels take no caption, style or font; those arguments are ignored.
        return CreatePanel(parent, id, left, top, width, height,
                           kind == ControlKind::RaisedPanel ? Bevel::Raised : Bevel::Lowered);
    case ControlKind::Picture: cls = pictureClass.Name(); break;
    case ControlKind::Label: {
        cls = "Static";
        style |= WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX;
        // A label is sized to its caption, whatever width and height were passed.
        const SIZE size = TextSize(font, caption);
        width = size.cx;
        height = size.cy;
        break;
    }
    case ControlKind::Button: cls = "Button"; break;
    case ControlKind::ListBox: cls = "ListBox"; break;
    case ControlKind::DropDown: cls = "ComboBox"; break;
    case ControlKind::Memo: cls = "Edit"; break;
    }
    HWND c = CreateWindowExA(exStyle, cls, caption, WS_CHILD | WS_VISIBLE | style, left, top, width, height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), FormModule(), nullptr);
    if (c && kind != ControlKind::Picture) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
}

namespace {

struct ThreadWindows {
    HWND form;
    std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOther(HWND h, LPARAM p) {
    auto* t = reinterpret_cast<ThreadWindows*>(p);
    // Only windows that were enabled are recorded, so one disabled earlier, say by an outer modal
    // form, stays disabled afterwards.
    if (h != t->form && IsWindowVisible(h) && IsWindowEnabled(h)) {
        EnableWindow(h, FALSE);
        t->disabled.push_back(h);
    }
    return TRUE;
}

}  // namespace

// The result must not be 0, which means "still running". The posted message makes GetMessageA
// return, so that the loop sees the result even if it was set while a sent message was being
// handled.
void EndModal(HWND form, int& modalResult, int result) {
    modalResult = result;
    PostMessageA(form, WM_NULL, 0, 0);
}

// Disables the thread's other visible windows, shows the form and returns its result. The form is
// hidden at the end, not destroyed, so it can be run again.
int RunModal(HWND form, HWND firstFocus, int& modalResult, const std::function<bool(const MSG&)>& keyHook) {
    ThreadWindows others{form, {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&others));

    modalResult = 0;
    ShowWindow(form, SW_SHOWNORMAL);
    SetForegroundWindow(form);
    SetFocus(firstFocus ? firstFocus : form);
    UpdateWindow(form);

    MSG msg;
    while (modalResult == 0) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT is posted again for the outer message loop, which would otherwise never see
            // it; this form ends with 2.
            PostQuitMessage(static_cast<int>(msg.wParam));
            modalResult = 2;
            break;
        }
        if (got == -1) {
            modalResult = 2;
            break;
        }
        // The hook sees each message before the dialog keys are handled; returning true swallows
        // it.
        if (keyHook && keyHook(msg)) continue;
        if (IsDialogMessageA(form, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    // Enable the others before hiding, so that activation returns to them.
    for (HWND h : others.disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    ShowWindow(form, SW_HIDE);
    return modalResult;
}
