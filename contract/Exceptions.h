#pragma once
// The failure family raised inside the module. None of it ever crosses the
// library boundary: the loader and the entry points turn it into result codes.
// Raising or copying any kind takes no block from any allocator: the messages
// are constant texts, or formatted into the object itself, so that a failure
// met with the shared allocator empty still reaches its handler as itself.
#include <cstdint>

class Exception {
public:
    // message is a constant text (a literal): it is kept, not copied.
    explicit constexpr Exception(const char* message) noexcept : message_(message) {}
    virtual ~Exception() = default;
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    virtual const char* Message() const noexcept { return message_; }

private:
    const char* message_;
};

// A failure of the text reader; carries the I/O error code that CheckIo took.
class EInOutError : public Exception {
public:
    explicit EInOutError(int32_t errorCode) noexcept : Exception("I/O error"), ErrorCode(errorCode) {
        // "I/O error N", N in decimal, written backwards from the digits' end.
        char digits[11];
        int n = 0;
        uint32_t rest = errorCode < 0 ? 0u - static_cast<uint32_t>(errorCode) : static_cast<uint32_t>(errorCode);
        do {
            digits[n++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        static constexpr char Prefix[] = "I/O error ";
        int used = 0;
        for (const char* p = Prefix; *p; ++p) text_[used++] = *p;
        if (errorCode < 0) text_[used++] = '-';
        while (n > 0) text_[used++] = digits[--n];
        text_[used] = '\0';
    }
    const char* Message() const noexcept override { return text_; }

    int32_t ErrorCode;

private:
    char text_[sizeof "I/O error -2147483648"];
};

// An impossible array size: negative, or a byte size beyond 32 bits.
class ERangeError : public Exception {
public:
    ERangeError() noexcept : Exception("Range check error") {}
};

// The shared allocator had no block for a request.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() noexcept : Exception("Out of memory") {}
};

// The shared allocator refused to take a block back.
class EInvalidPointer : public Exception {
public:
    EInvalidPointer() noexcept : Exception("Invalid pointer operation") {}
};
