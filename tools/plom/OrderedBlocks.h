#pragma once
// Blocks of text made on several threads and handed on in their order on the
// calling thread, which writes one while the others make the next: the
// writers' numbers cost far more than their writing. At most two blocks per
// thread wait to be handed on, so the memory held stays a few blocks.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace convert {

// make(i, room) writes block i of count, at most roomBytes, into room and
// returns its length; emit(text, length) is called for blocks 0, 1, ... in
// order, on this thread. The room is not cleared first, so that only what
// the blocks use is ever touched. With threads <= 1,
// or no thread to be had, all is done here. The first exception of a make
// or of emit stops the rest and is raised here once every thread has ended.
template <class Make, class Emit>
void InOrderHere(size_t count, size_t roomBytes, Make& make, Emit& emit) {
    const std::unique_ptr<char[]> room(new char[roomBytes]);
    for (size_t i = 0; i < count; ++i) {
        const size_t length = make(i, room.get());
        emit(static_cast<const char*>(room.get()), length);
    }
}

template <class Make, class Emit>
void MakeInOrder(size_t count, size_t threads, size_t roomBytes, Make make, Emit emit) {
    if (threads <= 1 || count <= 1) {
        InOrderHere(count, roomBytes, make, emit);
        return;
    }
    const size_t window = 2 * threads;
    struct TSlot {
        std::unique_ptr<char[]> Text;
        size_t Length = 0;
        bool Ready = false;
    };
    std::vector<TSlot> slots(window);
    for (TSlot& slot : slots) slot.Text.reset(new char[roomBytes]);
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;     // the next block to make
    size_t emitted = 0;  // blocks handed on
    bool stop = false;
    std::exception_ptr failure;

    auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            changed.wait(lock, [&] { return stop || next >= count || next < emitted + window; });
            if (stop || next >= count) return;
            const size_t i = next++;
            TSlot& slot = slots[i % window];
            lock.unlock();
            try {
                slot.Length = make(i, slot.Text.get());
            } catch (...) {
                lock.lock();
                if (!failure) failure = std::current_exception();
                stop = true;
                changed.notify_all();
                return;
            }
            lock.lock();
            slot.Ready = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> running;
    for (size_t t = 0; t < threads; ++t) {
        try {
            running.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads, then
        }
    }
    auto join = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& r : running) r.join();
    };
    if (running.empty()) {
        InOrderHere(count, roomBytes, make, emit);
        return;
    }
    try {
        std::unique_lock<std::mutex> lock(mutex);
        while (emitted < count) {
            TSlot& slot = slots[emitted % window];
            changed.wait(lock, [&] { return stop || slot.Ready; });
            if (!slot.Ready) break;  // stopped by a failure
            lock.unlock();
            emit(static_cast<const char*>(slot.Text.get()), slot.Length);
            lock.lock();
            slot.Ready = false;
            ++emitted;
            changed.notify_all();
        }
    } catch (...) {
        join();
        throw;
    }
    join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace convert
