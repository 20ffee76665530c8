#pragma once
// Sequential reader of a byte-oriented text file with the reading rules of the
// PLOM format. Reads never raise on account of the file: a failure is recorded
// as the pending I/O code (a later one replaces an earlier one) and raised as
// EInOutError only by CheckIo. The bytes come from a byte source: the reader's
// own file source for a name, or one the caller opened.
#include <cstdint>
#include <string_view>

#include "loader/ByteSource.h"
#include "loader/FileSource.h"
#include "loader/ReadingRules.h"
#include "loader/SharedAlloc.h"

// Pending codes the reader records itself (beside the system's own codes).
constexpr int32_t IoFileNotOpen = 103;      // Close of a reader that is not open
constexpr int32_t IoNotOpenForInput = 104;  // a read on a reader that is not open
constexpr int32_t IoInvalidNumber = 106;    // a number token that is not valid

class TLineReader {
public:
    // The block size does not change what is read; 64 KiB keeps large files
    // from costing one system call per 128 bytes.
    static constexpr int32_t DefaultBlockSize = 65536;
    static constexpr int32_t MaxNameLength = plomrule::MaxNameLength;

    explicit TLineReader(int32_t blockSize = DefaultBlockSize);
    ~TLineReader();  // closes a source still open, recording nothing
    TLineReader(const TLineReader&) = delete;
    TLineReader& operator=(const TLineReader&) = delete;

    // Taken up to its first byte 0, cut to 259 bytes, and opened through the
    // reader's file source. The block buffer is taken from the shared
    // allocator here (EOutOfMemory when it is empty). A source still open is
    // closed first, recording nothing.
    void Open(std::string_view name);
    // The same for a source the caller opened and keeps: read until Close.
    void Open(TByteSource& source);
    void Close();

    // The rest of the current line; the CR that ends it stays unread.
    void ReadLine(AnsiString& out);
    // At most n bytes of the current line into dest (capacity n); returns them.
    std::string_view ReadField(char* dest, int32_t n);
    int32_t ReadInteger();
    long double ReadReal();
    void SkipLine();
    bool AtEnd();
    void CheckIo();

    int32_t PendingCode() const { return pending_; }
    // Bytes consumed since Open.
    int64_t Position() const { return blockStart_ + next_; }

    // For tools that say where a load failed; none of it is read per byte.
    // Which read recorded the pending code, and the byte it concerns (the
    // token's first byte, the block that failed to read).
    enum class TFailureSite : uint8_t { None, Open, Read, Close, NotOpen, Integer, Real };
    TFailureSite FailureSite() const { return failureSite_; }
    int64_t FailureOffset() const { return failureOffset_; }
    // Number reads that met the end of the text and gave 0.
    int64_t EndReads() const { return endReads_; }
    // The block in hand and the offset of its first byte, for a tool's
    // element hook that looks at the text around the reader without moving it.
    std::string_view Block() const { return {reinterpret_cast<const char*>(buffer_), static_cast<size_t>(count_)}; }
    int64_t BlockStart() const { return blockStart_; }

private:
    static constexpr int EndOfText = plomrule::EndOfText;

    // The next byte without consuming it; 26 at the end of the text. One
    // comparison while the block holds bytes, the refill is out of line.
    int Peek() { return next_ < count_ ? buffer_[next_] : Refill(); }
    // Consumes the byte Peek returned; never called for 26.
    void Advance() { ++next_; }
    int Refill();
    // Closes a source still open, empties the block and takes the buffer.
    void Prepare();
    // Skips blanks, line ends included; false at the end of the text, which
    // stays unread. When true, the next byte stands in the block.
    bool SkipBlanks();
    // After SkipBlanks: collects one token of at most capacity bytes.
    int32_t CollectToken(char* token, int32_t capacity);
    // The unread bytes of the block, for the conversions that read in place.
    const char* Unread() const { return reinterpret_cast<const char*>(buffer_ + next_); }
    const char* BlockEnd() const { return reinterpret_cast<const char*>(buffer_ + count_); }

    TFileSource fileSource_;
    TByteSource* source_ = nullptr;  // null while the reader is closed
    bool fileEnded_ = false;        // a read returned no bytes: never read again
    int32_t blockSize_;
    uint8_t* buffer_ = nullptr;     // blockSize_ bytes from the shared allocator, taken by Open
    int32_t next_ = 0;              // index of the next unread byte
    int32_t count_ = 0;             // valid bytes in the buffer
    int64_t blockStart_ = 0;        // bytes before the block, kept by Refill
    char name_[MaxNameLength + 1] = {};
    int32_t pending_ = 0;
    int64_t endReads_ = 0;
    TFailureSite failureSite_ = TFailureSite::None;
    int64_t failureOffset_ = -1;
    void Record(int32_t code, TFailureSite site, int64_t offset) {
        pending_ = code;
        failureSite_ = site;
        failureOffset_ = offset;
    }
};

// 0 when the texts are equal ignoring the case of a to z only; otherwise the
// difference of the first differing folded bytes, or of the lengths.
int32_t CompareNoCase(std::string_view a, std::string_view b);
// Cuts s to n bytes, or extends it with bytes 0.
void SetTextLength(AnsiString& s, int32_t n);
// Copies s up to its first byte 0 into dest, then a byte 0.
void CopyToCharBuffer(char* dest, std::string_view s);

