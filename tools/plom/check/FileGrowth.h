#pragma once
// What a check asks of a file still being written (GrowingFile.h has the
// writer's side): wait for bytes beyond those read, or for the end.
#include <cstdint>

namespace plomtool {

class TFileGrowth {
public:
    // Waits until more than have bytes are written (true) or the file is
    // done with no more (false).
    virtual bool WaitBeyond(int64_t have) = 0;
    // Waits until the writer is done; how many bytes it wrote.
    virtual int64_t WaitDone() = 0;

protected:
    ~TFileGrowth() = default;
};

}  // namespace plomtool
