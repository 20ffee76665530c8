#pragma once
// Blocks of text made on several threads, from the moment the maker is made,
// and handed on in their order on the thread that takes them, which writes
// one while the others make the next: the writers' numbers cost far more
// than their writing, and lines that are already known can be made while the
// caller still works on the rest. At most `window` blocks wait to be handed
// on, so the memory held stays a few blocks.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

#include "tools/plom/convert/plom/Threads.h"

namespace convert {

class TOrderedBlocks {
public:
    // make(i, room) writes block i of count, at most roomBytes, into room and
    // returns its length. The room is not cleared first, so that only what
    // the blocks use is ever touched. With threads <= 1, or no thread to be
    // had, the blocks are made as they are taken.
    using TMake = std::function<size_t(size_t block, char* room)>;
    TOrderedBlocks(size_t count, size_t threads, size_t roomBytes, size_t window, TMake make)
        : count_(count), make_(std::move(make)), slots_(threads > 1 && count > 1 ? window : 1) {
        for (TSlot& slot : slots_) slot.Text.reset(new char[roomBytes]);
        if (threads <= 1 || count <= 1) return;
        for (size_t t = 0; t < threads; ++t) {
            try {
                running_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // fewer threads, then
            }
        }
    }
    // Stops the threads (a block being made is finished first) and waits.
    ~TOrderedBlocks() { Stop(); }
    TOrderedBlocks(const TOrderedBlocks&) = delete;
    TOrderedBlocks& operator=(const TOrderedBlocks&) = delete;

    // emit(text, length) for blocks 0, 1, ... in order, on this thread. The
    // first exception of a make or of emit stops the rest and is raised here
    // once every thread has ended.
    template <class Emit>
    void TakeAll(Emit emit) {
        if (running_.empty()) {
            for (size_t i = 0; i < count_; ++i) {
                const size_t length = make_(i, slots_[0].Text.get());
                emit(static_cast<const char*>(slots_[0].Text.get()), length);
            }
            return;
        }
        try {
            std::unique_lock<TMutex> lock(mutex_);
            while (taken_ < count_) {
                TSlot& slot = slots_[taken_ % slots_.size()];
                changed_.wait(lock, [&] { return stop_ || slot.Ready; });
                if (!slot.Ready) break;  // stopped by a failure
                lock.unlock();
                emit(static_cast<const char*>(slot.Text.get()), slot.Length);
                lock.lock();
                slot.Ready = false;
                ++taken_;
                changed_.notify_all();
            }
        } catch (...) {
            Stop();
            throw;
        }
        Stop();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    struct TSlot {
        std::unique_ptr<char[]> Text;
        size_t Length = 0;
        bool Ready = false;
    };

    void Work() {
        std::unique_lock<TMutex> lock(mutex_);
        while (true) {
            changed_.wait(lock, [&] { return stop_ || next_ >= count_ || next_ < taken_ + slots_.size(); });
            if (stop_ || next_ >= count_) return;
            const size_t i = next_++;
            TSlot& slot = slots_[i % slots_.size()];
            lock.unlock();
            try {
                slot.Length = make_(i, slot.Text.get());
            } catch (...) {
                lock.lock();
                if (!failure_) failure_ = std::current_exception();
                stop_ = true;
                changed_.notify_all();
                return;
            }
            lock.lock();
            slot.Ready = true;
            changed_.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard<TMutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (TThread& r : running_) r.join();
        running_.clear();
    }

    const size_t count_;
    const TMake make_;
    std::vector<TSlot> slots_;
    std::vector<TThread> running_;
    TMutex mutex_;
    TCondition changed_;
    size_t next_ = 0;   // the next block to make
    size_t taken_ = 0;  // blocks handed on
    bool stop_ = false;
    std::exception_ptr failure_;
};

}  // namespace convert
