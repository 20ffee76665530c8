// GoogleTest's port hook, taken in place of its empty default for the
// Windows build: the runtime's win32 thread model has no std::mutex or
// std::condition_variable, which GoogleTest's Notification is made of. This
// one waits on a Win32 event; GoogleTest's own locks are Win32 ones already.
#ifndef PLOM_TESTS_GTEST_CUSTOM_PORT_H
#define PLOM_TESTS_GTEST_CUSTOM_PORT_H

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

// Lets a controller thread hold newly created threads until it notifies.
class Notification {
public:
    Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { CloseHandle(event_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

}  // namespace internal
}  // namespace testing

#endif
