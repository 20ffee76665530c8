#pragma once
// Windows' threads behind the few members of std::thread, std::mutex and
// std::condition_variable the converter uses (Threads.h), with nothing newer
// than Windows XP: a condition wakes each waiter through an event of its own.
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace convert {

class TThread {
public:
    TThread() = default;
    // Runs f(args...) on a new thread; std::system_error when none is to be had.
    template <class F, class... Args>
    explicit TThread(F&& f, Args&&... args)
        : TThread(std::function<void()>(std::bind(std::forward<F>(f), std::forward<Args>(args)...)), Start{}) {}
    TThread(TThread&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    TThread& operator=(TThread&& other) noexcept;
    ~TThread();  // a thread not joined is waited for: never left running
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    bool joinable() const { return handle_ != nullptr; }
    void join();
    static unsigned hardware_concurrency();

private:
    struct Start {};
    TThread(std::function<void()> work, Start);
    void* handle_ = nullptr;
};

class TMutex {
public:
    TMutex();
    ~TMutex();
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;
    void lock();
    void unlock();

private:
    void* section_;
};

class TCondition {
public:
    TCondition() = default;
    TCondition(const TCondition&) = delete;
    TCondition& operator=(const TCondition&) = delete;
    void wait(std::unique_lock<TMutex>& lock);
    template <class Pred>
    void wait(std::unique_lock<TMutex>& lock, Pred ready) {
        while (!ready()) wait(lock);
    }
    void notify_one();
    void notify_all();

private:
    TMutex guard_;
    std::vector<void*> waiting_;  // each waiter's event, in the order they came
};

}  // namespace convert
