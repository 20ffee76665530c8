#pragma once
// Seam: a modal notice to the user with a caption, an error icon and one OK
// button; returns when the user has dismissed it.
//   win32:  MessageBoxA without an owner window.
//   native and the loader's unit tests: the caption and text on standard
//           error, recorded (see platform/NoticeProbe.h).
void ShowNotice(const char* caption, const char* text);
