#pragma once
// A file read a block at a time, for the mesh readers: whole lines for the
// text formats, exact byte runs for the binary ones, from one buffer that
// holds a block and the unfinished line before it (never the whole file).
// The end of the file is sticky; a read error looks like the end.
#include <assimp/IOStream.hpp>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "tools/plom/convert/Progress.h"

namespace convert {

class TBlockInput {
public:
    static constexpr size_t DefaultBlock = size_t(1) << 20;

    // stream stays the caller's; progress (may be null) hears the fraction read.
    explicit TBlockInput(Assimp::IOStream& stream, TProgress* progress = nullptr, size_t block = DefaultBlock);

    // The next line without its line end (LF, CR LF or a lone CR); false at
    // the end of the file. The view holds until the next call.
    bool NextLine(std::string_view& line) {
        const char* at = next_;
        const void* lf = noLf_ || at >= end_ ? nullptr : std::memchr(at, '\n', size_t(end_ - at));
        if (!lf) {
            noLf_ = true;  // until the next refill: a file of lone CRs is not searched again and again
            return LineAcrossBlocks(line);
        }
        const char* stop = static_cast<const char*>(lf);
        next_ = stop + 1;
        if (stop > at && stop[-1] == '\r') --stop;
        if (std::memchr(at, '\r', size_t(stop - at))) return SplitAtCr(at, stop, line);
        ++lines_;
        line = std::string_view(at, size_t(stop - at));
        return true;
    }
    // Lines read so far (the last one given is this one).
    uint64_t Line() const { return lines_; }

    // The next size bytes, together in the buffer until the next call;
    // null when the file ends first.
    const char* Take(size_t size) {
        if (size_t(end_ - next_) < size && !Gather(size)) return nullptr;
        const char* at = next_;
        next_ += size;
        return at;
    }
    // The next size bytes, left to be read; null when the file ends first.
    const char* Peek(size_t size) { return size_t(end_ - next_) < size && !Gather(size) ? nullptr : next_; }
    // Exactly size bytes into to; false (with what there was) when the file
    // ends first.
    bool Read(void* to, size_t size);
    // size bytes passed over; false when the file ends first.
    bool Skip(uint64_t size);
    // At the end of the file: nothing left to read.
    bool AtEnd();
    uint64_t FileSize() const { return fileSize_; }

private:
    bool Refill();  // more bytes behind what is left; false when none came
    bool Gather(size_t size);  // at least size bytes from next_ in the buffer
    bool LineAcrossBlocks(std::string_view& line);
    bool SplitAtCr(const char* at, const char* stop, std::string_view& line);

    Assimp::IOStream& stream_;
    TProgress* progress_;
    size_t block_;
    std::vector<char> buffer_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    bool ended_ = false;
    bool noLf_ = false;
    uint64_t read_ = 0, fileSize_ = 0, lines_ = 0;
};

}  // namespace convert
