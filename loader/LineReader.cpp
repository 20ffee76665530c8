/*
 * Reads text from a byte source through one block buffer, as lines, short fields, integers and
 * reals. An Open attaches the source, the reads move next_ through the block, and Refill fetches
 * another block once next_ has reached count_. Byte 26 ends the text just as the real end of the
 * source does, and the reads stop in front of it. I/O and number failures are recorded rather than
 * thrown where they occur; CheckIo throws the pending code, so a caller must ask it before
 * trusting a 0 or an empty text.
 */
#include "loader/LineReader.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "loader/RealConversion.h"

namespace {
using plomrule::CR;
using plomrule::IntegerTokenSize;
using plomrule::LF;
using plomrule::RealTokenSize;

// Blanks and 26, which ends the text and so also a token.
bool IsBlankOrEnd(int c) { return plomrule::EndsToken(c); }
}  // namespace

// At least 1, because a read of 0 bytes would look like the end of the source to Refill.
TLineReader::TLineReader(int32_t blockSize) : blockSize_(blockSize > 0 ? blockSize : 1) {}

TLineReader::~TLineReader() {
    // The close code is dropped here; a caller that needs it calls Close first.
    if (source_) source_->Close();
    try {
        FreeMem(buffer_);
    } catch (...) {
        // A destructor cannot report it, and the block is the allocator's problem now.
    }
}

void TLineReader::Prepare() {
    if (source_) {  // a second Open: do not leak the first source
        source_->Close();
        source_ = nullptr;
    }
    next_ = count_ = 0;
    blockStart_ = 0;
    fileEnded_ = false;
    if (!buffer_) buffer_ = static_cast<uint8_t*>(GetMem(blockSize_));
}

void TLineReader::Open(std::string_view name) {
    Prepare();
    name = plomrule::CutName(name);
    std::memcpy(name_, name.data(), name.size());
    name_[name.size()] = '\0';

    const int32_t code = fileSource_.Open(name_);
    if (code != 0) {
        Record(code, TFailureSite::Open, 0);
        return;
    }
    source_ = &fileSource_;
}

// The source is borrowed: it must live until Close, another Open or the destructor, each of which
// calls its Close.
void TLineReader::Open(TByteSource& source) {
    Prepare();
    name_[0] = '\0';
    source_ = &source;
}

void TLineReader::Close() {
    if (!source_) {
        Record(IoFileNotOpen, TFailureSite::NotOpen, Position());
        return;
    }
    TByteSource* source = source_;
    // Detached before closing, so a close that fails is not tried again by the destructor.
    source_ = nullptr;
    // Folds the offset into the block start, so the position survives the reset: 4096 + 10 becomes
    // 4106 + 0.
    blockStart_ += next_;
    next_ = count_ = 0;
    const int32_t code = source->Close();
    if (code != 0) Record(code, TFailureSite::Close, Position());
}

int TLineReader::Refill() {
    if (!source_) {
        Record(IoNotOpenForInput, TFailureSite::NotOpen, Position());
        return EndOfText;
    }
    if (fileEnded_) return EndOfText;
    // On a failure or at the end count_ becomes 0, so another call does not add the same block
    // twice.
    blockStart_ += count_;  // the whole block was consumed
    int32_t got = 0;
    const int32_t code = source_->Read(buffer_, blockSize_, got);
    next_ = 0;
    if (code != 0) {
        count_ = 0;
        Record(code, TFailureSite::Read, blockStart_);
        return EndOfText;
    }
    count_ = got;
    if (got == 0) {
        fileEnded_ = true;
        return EndOfText;
    }
    // May itself be 26, which callers take as the end although the block holds more bytes.
    return buffer_[0];
}

// Leaves the CR unread, so SkipLine must follow to reach the next line. A line longer than the
// block is appended in several rounds.
void TLineReader::ReadLine(AnsiString& out) {
    try {
        out.clear();
        for (;;) {
            const int c = Peek();
            if (c == CR || c == EndOfText) return;
            // Take the run of the block up to the next CR or 26 in one piece.
            const uint8_t* start = buffer_ + next_;
            const uint8_t* end = buffer_ + count_;
            const uint8_t* p = start;
            while (p < end && *p != CR && *p != EndOfText) ++p;
            out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
            next_ += static_cast<int32_t>(p - start);
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    } catch (const std::length_error&) {
        throw EOutOfMemory();
    }
}

// Stops early at a CR or the end. The result points into dest, which gets no terminating NUL.
std::string_view TLineReader::ReadField(char* dest, int32_t n) {
    int32_t taken = 0;
    while (taken < n) {
        const int c = Peek();
        if (c == CR || c == EndOfText) break;
        dest[taken++] = static_cast<char>(c);
        Advance();
    }
    return std::string_view(dest, static_cast<size_t>(taken));
}

inline bool TLineReader::SkipBlanks() {
    for (;;) {
        const uint8_t* p = buffer_ + next_;
        const uint8_t* end = buffer_ + count_;
        while (p < end && IsBlankOrEnd(*p) && *p != EndOfText) ++p;
        next_ = static_cast<int32_t>(p - buffer_);
        if (p < end) return *p != EndOfText;
        if (Refill() == EndOfText) return false;
    }
}

// A token may span blocks: with 3 of its 5 bytes left in this one, the first round copies 3 and
// has i == run, so the loop refills and copies the other 2.
int32_t TLineReader::CollectToken(char* token, int32_t capacity) {
    // Bytes above 32, at most capacity of them; the byte after a full token is
    // not looked at. Scanned a block at a time, in locals, since the token
    // writes could otherwise alias the reader's indices.
    int32_t length = 0;
    while (length < capacity) {
        if (next_ == count_ && Refill() == EndOfText) break;
        const uint8_t* p = buffer_ + next_;
        int32_t run = count_ - next_;
        if (run > capacity - length) run = capacity - length;
        int32_t i = 0;
        while (i < run && !IsBlankOrEnd(p[i])) ++i;
        std::memcpy(token + length, p, static_cast<size_t>(i));
        length += i;
        next_ += i;
        if (i < run) break;  // a blank or 26 ended it
    }
    return length;
}

int32_t TLineReader::ReadInteger() {
    if (!SkipBlanks()) {
        ++endReads_;
        return 0;
    }
    // Most tokens end inside the block: converted in place.
    const char* start = Unread();
    const char* end = start;
    int32_t value = ConvertShortIntegerToken(end, BlockEnd());
    // An unmoved end means the short conversion did not take the token; nothing is consumed yet,
    // so the general path starts at its first byte.
    if (end != start) {
        next_ += static_cast<int32_t>(end - start);
        return value;
    }
    char token[IntegerTokenSize];
    const int32_t length = CollectToken(token, IntegerTokenSize);
    if (!ConvertIntegerToken(token, length, value)) {
        // Position() is behind the token by now; a bad 4-byte token read up to 104 is reported at
        // 100.
        Record(IoInvalidNumber, TFailureSite::Integer, Position() - length);
        return 0;
    }
    return value;
}

long double TLineReader::ReadReal() {
    if (!SkipBlanks()) {
        ++endReads_;
        return 0.0L;
    }
    // As for integers: in place when the token ends inside the block.
    const char* start = Unread();
    const char* end = start;
    long double value = ConvertShortRealToken(end, BlockEnd());
    if (end != start) {
        next_ += static_cast<int32_t>(end - start);
        return value;
    }
    char token[RealTokenSize];
    const int32_t length = CollectToken(token, RealTokenSize);
    if (!ConvertRealToken(token, length, value)) {
        Record(IoInvalidNumber, TFailureSite::Real, Position() - length);
        return 0.0L;
    }
    return value;
}

// Only a CR ends a line; an LF is dropped directly after it, even when it opens the next block. A
// lone LF is passed over like other bytes.
void TLineReader::SkipLine() {
    for (;;) {
        const int c = Peek();
        if (c == EndOfText) return;
        Advance();
        if (c == CR) break;
    }
    if (Peek() == LF) Advance();
}

// Also true after a failed read, which only CheckIo tells from a real end.
bool TLineReader::AtEnd() { return Peek() == EndOfText; }

void TLineReader::CheckIo() {
    if (pending_ == 0) return;
    const int32_t code = pending_;
    // Cleared before the throw, so one failure is raised once.
    pending_ = 0;
    throw EInOutError(code);
}

// Folds ASCII letters only. With an equal beginning the shorter text sorts first: "len" against
// "LEN=" gives 3 - 4 = -1.
int32_t CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int x = static_cast<unsigned char>(a[i]);
        int y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x -= 'a' - 'A';
        if (y >= 'a' && y <= 'z') y -= 'a' - 'A';
        if (x != y) return x - y;
    }
    return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

void SetTextLength(AnsiString& s, int32_t n) {
    s.resize(n > 0 ? static_cast<size_t>(n) : 0, '\0');
}

// Copies up to the first NUL in s; dest needs room for those bytes and one more.
void CopyToCharBuffer(char* dest, std::string_view s) {
    const size_t zero = s.find('\0');
    const size_t n = zero == std::string_view::npos ? s.size() : zero;
    std::memcpy(dest, s.data(), n);
    dest[n] = '\0';
}

