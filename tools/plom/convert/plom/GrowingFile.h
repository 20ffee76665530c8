#pragma once
// A file one thread writes while another reads it: the writer tells how many
// bytes have reached the file and when it is done; the reader, at the end of
// what it can read, waits for more instead of taking it for the end. So a
// written file is checked as it is written, from the file itself.
#include <cstdint>

#include "tools/plom/check/FileGrowth.h"
#include "tools/plom/convert/plom/Threads.h"

namespace plomtool {

class TGrowingFile final : public TFileGrowth {
public:
    // bytes: all that have reached the file so far.
    void Written(int64_t bytes) {
        {
            std::lock_guard<convert::TMutex> hold(lock_);
            written_ = bytes;
        }
        changed_.notify_all();
    }
    // No more bytes will come, written or not.
    void Done() {
        {
            std::lock_guard<convert::TMutex> hold(lock_);
            done_ = true;
        }
        changed_.notify_all();
    }
    bool WaitBeyond(int64_t have) override {
        std::unique_lock<convert::TMutex> hold(lock_);
        changed_.wait(hold, [&] { return written_ > have || done_; });
        return written_ > have;
    }

    int64_t WaitDone() override {
        std::unique_lock<convert::TMutex> hold(lock_);
        changed_.wait(hold, [&] { return done_; });
        return written_;
    }

private:
    convert::TMutex lock_;
    convert::TCondition changed_;
    int64_t written_ = 0;
    bool done_ = false;
};

}  // namespace plomtool
