/*
 * Runs threads, locks and waits on plain Win32 calls. A thread's work is handed over as a
 * heap-held function that the new thread frees, and its handle is kept until join, which the
 * destructor and move assignment call if need be. A waiter queues an event of its own under
 * guard_; a notifier sets queued events and drops them from the queue, and the waiter closes its
 * event once awake.
 */
#include "tools/plom/convert/plom/Threads_win32.h"

#include <windows.h>

#include <memory>

namespace convert {
namespace {

DWORD WINAPI RunWork(void* work) {
    std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(work));
    (*owned)();
    return 0;
}

}  // namespace

TThread::TThread(std::function<void()> work, Start) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    handle_ = CreateThread(nullptr, 0, RunWork, owned.get(), 0, nullptr);
    if (handle_ == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateThread");
    // The new thread owns the work from here on; had CreateThread failed, owned would have freed
    // it during the throw.
    owned.release();
}

TThread& TThread::operator=(TThread&& other) noexcept {
    if (this != &other) {
        if (joinable()) join();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

TThread::~TThread() {
    if (joinable()) join();
}

void TThread::join() {
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
}

unsigned TThread::hardware_concurrency() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

TMutex::TMutex() : section_(new CRITICAL_SECTION) { InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(section_)); }

TMutex::~TMutex() {
    DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
    delete static_cast<CRITICAL_SECTION*>(section_);
}

void TMutex::lock() { EnterCriticalSection(static_cast<CRITICAL_SECTION*>(section_)); }
void TMutex::unlock() { LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(section_)); }

void TCondition::wait(std::unique_lock<TMutex>& lock) {
    HANDLE woken = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (woken == nullptr) {
        // No event to be had: a short sleep, which the caller takes for a
        // wake-up and checks its condition after.
        lock.unlock();
        Sleep(1);
        lock.lock();
        return;
    }
    {
        std::lock_guard<TMutex> hold(guard_);
        waiting_.push_back(woken);
    }
    // The event is queued before the caller's lock is let go, so a notify that comes before the
    // wait below still finds it, and the event stays set until that wait takes it.
    lock.unlock();
    WaitForSingleObject(woken, INFINITE);
    lock.lock();
    CloseHandle(woken);
}

void TCondition::notify_one() {
    std::lock_guard<TMutex> hold(guard_);
    if (waiting_.empty()) return;
    SetEvent(waiting_.front());
    waiting_.erase(waiting_.begin());
}

void TCondition::notify_all() {
    std::lock_guard<TMutex> hold(guard_);
    for (void* woken : waiting_) SetEvent(woken);
    waiting_.clear();
}

}  // namespace convert
