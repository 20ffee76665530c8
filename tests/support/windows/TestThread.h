#pragma once
// A second thread for the tests, on the runtime's own thread start: the
// win32 thread model of the toolchain has no std::thread. The body starts at
// construction; Join waits for its end (the destructor joins too).
#include <windows.h>

#include <process.h>

#include <functional>
#include <utility>

class TestThread {
public:
    explicit TestThread(std::function<void()> body) : body_(std::move(body)) {
        handle_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &TestThread::Start, this, 0, nullptr));
    }
    ~TestThread() { Join(); }
    TestThread(const TestThread&) = delete;
    TestThread& operator=(const TestThread&) = delete;

    bool Joinable() const { return handle_ != nullptr; }
    void Join() {
        if (!handle_) return;
        WaitForSingleObject(handle_, INFINITE);
        CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    static unsigned __stdcall Start(void* self) {
        static_cast<TestThread*>(self)->body_();
        return 0;
    }

    std::function<void()> body_;
    HANDLE handle_ = nullptr;
};
