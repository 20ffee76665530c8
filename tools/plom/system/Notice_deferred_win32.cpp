// plom.exe's notice seam: the module's message box, but user32.dll loaded
// only when a notice is shown (plom.exe shows none of its own), so that the
// program and its import child start without it and the libraries it draws
// in: under Wine they cost each process a good part of its start.
#include <windows.h>

#include "platform/Notice.h"

void ShowNotice(const char* caption, const char* text) {
    using TMessageBox = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
    const HMODULE user = LoadLibraryA("user32.dll");
    const auto box = user ? reinterpret_cast<TMessageBox>(reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxA")))
                          : nullptr;
    if (box) box(nullptr, text, caption, MB_OK | MB_ICONERROR);
}
