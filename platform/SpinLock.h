#pragma once
// A lock on an atomic flag alone, for the test probes' bookkeeping: the
// Windows build's thread model has no std::mutex, and each probe holds its
// lock only around one request's counting. Use with std::lock_guard.
#include <atomic>

class SpinLock {
public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire)) {
        }
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};
