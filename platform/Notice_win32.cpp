// The user notice as a system message box without an owner window.
#include <windows.h>

#include "platform/Notice.h"

void ShowNotice(const char* caption, const char* text) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}
