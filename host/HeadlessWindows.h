#pragma once
// Runs without a display of the user's: nobody sees the windows the module
// shows, so a thread of the host stand-in watches for them in this process,
// prints each one's caption and texts on standard error and answers it as a
// user would (the message box with OK, the bug alert with Close, the file
// selection dialog with a close, which leaves it unconfirmed). Windows only.
#include <windows.h>

// True when the environment asks for it: PLOM_HEADLESS set and not "0".
bool HeadlessRequested();

// False when no window can be made at all (under Wine: no X display), so
// that nothing the module shows can appear or be answered.
bool WindowsCanBeMade();

class HeadlessWindows {
public:
    HeadlessWindows();   // starts watching
    ~HeadlessWindows();  // stops watching and waits for the thread
    HeadlessWindows(const HeadlessWindows&) = delete;
    HeadlessWindows& operator=(const HeadlessWindows&) = delete;

private:
    static DWORD WINAPI Watch(void* self);
    volatile LONG stop_ = 0;
    HANDLE thread_ = nullptr;
};
