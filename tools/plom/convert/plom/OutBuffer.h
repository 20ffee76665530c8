#pragma once
// An output file collected in blocks: one fwrite per block, and the first
// failed write remembered (errno tells why) so that the writers need not
// look at each; and a whole file written so through the pending files.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/plom/convert/plom/GrowingFile.h"
#include "tools/plom/output/PendingFiles.h"

namespace convert {

class TOutBuffer {
public:
    explicit TOutBuffer(std::FILE* out) : out_(out) {}
    TOutBuffer(const TOutBuffer&) = delete;
    TOutBuffer& operator=(const TOutBuffer&) = delete;

    void Text(const char* s, size_t n) {
        if (used_ + n > sizeof buffer_) Flush();
        if (n > sizeof buffer_) {
            ok_ = ok_ && std::fwrite(s, 1, n, out_) == n;
            total_ += static_cast<int64_t>(n);
            return;
        }
        std::memcpy(buffer_ + used_, s, n);
        used_ += n;
    }
    void Text(const std::string& s) { Text(s.data(), s.size()); }
    void Text(const char* s) { Text(s, std::strlen(s)); }
    void Integer(uint64_t v) { Advance(std::to_chars(Room(24), buffer_ + sizeof buffer_, v).ptr); }
    // Where the next n bytes (at most a block) go; Advance(end) once written.
    char* Room(size_t n) {
        if (used_ + n > sizeof buffer_) Flush();
        return buffer_ + used_;
    }
    void Advance(const char* end) { used_ = static_cast<size_t>(end - buffer_); }
    bool Finish() {
        Flush();
        const bool ok = ok_ && std::fflush(out_) == 0;
        if (growing_ && ok) growing_->Written(total_);
        return ok;
    }
    // Each block, once in the file, told to growing, whose reader follows.
    void TellWritten(plomtool::TGrowingFile* growing) { growing_ = growing; }

private:
    void Flush() {
        if (used_ != 0) ok_ = ok_ && std::fwrite(buffer_, 1, used_, out_) == used_;
        total_ += used_;
        used_ = 0;
        if (growing_ && ok_ && std::fflush(out_) == 0) growing_->Written(total_);
    }

    plomtool::TGrowingFile* growing_ = nullptr;
    int64_t total_ = 0;
    std::FILE* out_;
    char buffer_[1 << 16];
    size_t used_ = 0;
    bool ok_ = true;
};

// Writes one file through pending with write(TOutBuffer&): false with the
// file in errorFile and the reason in error when it cannot be written.
template <class Write>
bool WritePendingFile(const std::string& name, plomoutput::TPendingFiles& pending, std::string& error, std::string& errorFile,
                      Write write) {
    std::string reason;
    std::FILE* f = pending.Create(name, reason);
    if (!f) {
        errorFile = name;
        error = reason;
        return false;
    }
    // The blocks go to the file as they are: none is copied again into the
    // stream's own buffer.
    std::setvbuf(f, nullptr, _IONBF, 0);
    bool ok = false;
    try {
        TOutBuffer w(f);
        write(w);
        ok = w.Finish();
    } catch (...) {
        std::fclose(f);  // the temporary file goes with pending
        throw;
    }
    int why = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        errorFile = name;
        error = std::string("cannot write: ") + std::strerror(why);
    }
    return ok;
}

}  // namespace convert
