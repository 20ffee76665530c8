#pragma once
// What the text reader reads from: bytes delivered a block at a time, as a
// read callback would. The reader keeps its own block buffer and calls the
// source only to refill it and, once, to close it.
#include <cstdint>

class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to size bytes into buffer; got = 0 at the end. Returns 0 or the
    // system's error code.
    virtual int32_t Read(uint8_t* buffer, int32_t size, int32_t& got) = 0;
    // Ends the reading; returns 0 or the system's error code.
    virtual int32_t Close() = 0;
};
