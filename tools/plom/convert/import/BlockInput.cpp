/*
 * Serves lines and byte runs from one buffer, where next_ to end_ marks the bytes read from the
 * stream but not yet handed out. Each request is met from that span first. When it falls short,
 * Refill moves the rest to the front and reads another block behind it, so pointers and views
 * given earlier no longer hold.
 */
#include "tools/plom/convert/import/BlockInput.h"

#include <algorithm>

namespace convert {

TBlockInput::TBlockInput(Assimp::IOStream& stream, TProgress* progress, size_t block)
    : stream_(stream), progress_(progress), block_(std::max<size_t>(block, 1)), fileSize_(stream.FileSize()) {
    buffer_.resize(block_);
    next_ = end_ = buffer_.data();
}

bool TBlockInput::Refill() {
    if (ended_) return false;
    // What is left moves to the front; the buffer grows only for a line
    // longer than a block.
    const size_t left = size_t(end_ - next_);
    if (left && next_ != buffer_.data()) std::memmove(buffer_.data(), next_, left);
    // Room for a whole block behind what is left: 10 bytes left and a block of 100 need 110.
    // Resizing may move the storage, so next_ and end_ are set anew below.
    if (buffer_.size() - left < block_) buffer_.resize(left + block_);
    const size_t got = stream_.Read(buffer_.data() + left, 1, block_);
    next_ = buffer_.data();
    end_ = next_ + left + got;
    noLf_ = false;
    read_ += got;
    if (progress_ && fileSize_) progress_->Fraction(double(read_) / double(fileSize_));
    if (got == 0) ended_ = true;
    return got != 0;
}

bool TBlockInput::Gather(size_t size) {
    while (size_t(end_ - next_) < size)
        if (!Refill()) return false;
    return true;
}

bool TBlockInput::LineAcrossBlocks(std::string_view& line) {
    // An offset, not a pointer, since Refill moves the bytes; it stops at a trailing CR, which is
    // then looked at again.
    size_t scanned = 0;  // bytes from next_ known to hold no line end
    while (true) {
        const char* at = next_;
        for (const char* p = at + scanned; p < end_; ++p) {
            if (*p == '\n') {
                next_ = p + 1;
                ++lines_;
                line = std::string_view(at, size_t(p - at));
                return true;
            }
            if (*p == '\r' && (p + 1 < end_ || ended_)) {
                next_ = p + 1 < end_ && p[1] == '\n' ? p + 2 : p + 1;
                ++lines_;
                line = std::string_view(at, size_t(p - at));
                return true;
            }
            if (*p == '\r') break;  // the block's last byte: an LF may follow
            scanned = size_t(p - at) + 1;
        }
        if (!Refill()) {
            if (next_ == end_) return false;
            ++lines_;
            line = std::string_view(next_, size_t(end_ - next_));
            const bool cr = line.back() == '\r';
            if (cr) line.remove_suffix(1);
            next_ = end_;
            return true;
        }
    }
}

// Needs a CR between at and stop. NextLine has already stepped past the LF, so next_ is set back:
// "a\rb\n" gives "a", then "b".
bool TBlockInput::SplitAtCr(const char* at, const char* stop, std::string_view& line) {
    const char* cr = static_cast<const char*>(std::memchr(at, '\r', size_t(stop - at)));
    next_ = cr + 1;
    ++lines_;
    line = std::string_view(at, size_t(cr - at));
    return true;
}

// Refills only once the buffer is drained, so a size beyond the block does not grow it, as Gather
// would.
bool TBlockInput::Read(void* to, size_t size) {
    char* out = static_cast<char*>(to);
    while (size) {
        if (next_ == end_ && !Refill()) return false;
        const size_t n = std::min(size, size_t(end_ - next_));
        std::memcpy(out, next_, n);
        out += n;
        next_ += n;
        size -= n;
    }
    return true;
}

bool TBlockInput::Skip(uint64_t size) {
    while (size) {
        if (next_ == end_ && !Refill()) return false;
        // The minimum is taken in 64 bits, before narrowing to size_t.
        const size_t n = size_t(std::min<uint64_t>(size, uint64_t(end_ - next_)));
        next_ += n;
        size -= n;
    }
    return true;
}

bool TBlockInput::AtEnd() { return next_ == end_ && !Refill(); }

}  // namespace convert
