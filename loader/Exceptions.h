#pragma once
// The failure family raised inside the module. None of it ever crosses the
// library boundary: the loader and the entry points turn it into result codes.
#include <cstdint>
#include <string>

class Exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    virtual ~Exception() = default;
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// A failure of the text reader; carries the I/O error code that CheckIo took.
class EInOutError : public Exception {
public:
    explicit EInOutError(int32_t errorCode)
        : Exception("I/O error " + std::to_string(errorCode)), ErrorCode(errorCode) {}
    int32_t ErrorCode;
};

// An impossible array size: negative, or a byte size beyond 32 bits.
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
};

// The shared allocator had no block for a request.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// The shared allocator refused to take a block back.
class EInvalidPointer : public Exception {
public:
    EInvalidPointer() : Exception("Invalid pointer operation") {}
};
