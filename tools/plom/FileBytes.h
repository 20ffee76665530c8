#pragma once
// The bytes of a file read again after a load, to say where things are: line
// and column of a byte offset by the module's own line ends (a CR ends a
// line, an LF right after it belongs to it, an LF alone does not), and the
// text that stands at an offset. Used only after the load, never during it.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace plomtool {

struct TTextPosition {
    int64_t Line = 1;    // 1-based
    int64_t Column = 1;  // 1-based, in bytes
};

// The line ends of a text that the module does not read as one CR LF or CR:
// an LF after no CR (no line end at all) and CR CR LF (a line end and an
// empty line); and how many lines end in CR LF and in CR alone.
struct TLineEnds {
    std::vector<int64_t> LoneLf;  // offsets of the LFs
    std::vector<int64_t> CrCrLf;  // offsets of the first CRs
    int64_t CrLf = 0, CrAlone = 0;
    int64_t FirstCrLf = -1, FirstCrAlone = -1;
};

// The text encoding the first bytes show.
enum class TEncoding { Bytes, Utf8Bom, Utf16LeBom, Utf16BeBom, Utf16Le, Utf16Be };

class TFileBytes {
public:
    explicit TFileBytes(const std::string& path);
    bool Ok() const { return ok_; }
    int64_t Size() const { return size_; }

    // Up to n bytes from offset; fewer at the end of the file.
    std::string Read(int64_t offset, int64_t n);
    TTextPosition PositionOf(int64_t offset);
    // The first byte at or after offset that is no blank (0 to 32 except 26),
    // or the end of the text.
    int64_t SkipBlanks(int64_t offset);
    // The first byte of the line that holds offset.
    int64_t LineStart(int64_t offset);
    // The text at offset up to the next CR, byte 26 or the end of the file,
    // at most limit bytes; *cut tells whether more followed.
    std::string LineAt(int64_t offset, int64_t limit, bool* cut = nullptr);
    // The run of bytes above 32 at offset, at most limit bytes.
    std::string TokenAt(int64_t offset, int64_t limit);
    // True when the file holds an LF that follows no CR before offset
    // (or anywhere when offset is -1): lines ended by LF alone.
    bool HasLoneLf(int64_t before = -1);
    // True when the text ends at offset (end of the file or byte 26).
    bool AtEndOfText(int64_t offset);
    // Over the text up to its end (byte 26 or the end of the file).
    TLineEnds LineEnds();
    TEncoding Encoding();

private:
    int Byte(int64_t offset);  // -1 past the end
    // Where a count of line ends stood, so that each position is counted on
    // from the nearest one before it, not from the start of the file.
    struct TCheckpoint {
        int64_t Offset;
        int64_t Line;
        int64_t LineStart;
        bool AfterCr;
    };
    std::vector<TCheckpoint> checkpoints_;
    std::ifstream in_;
    bool ok_ = false;
    int64_t size_ = 0;
    // A window of the file, refilled on demand.
    std::string window_;
    int64_t windowStart_ = -1;
};

}  // namespace plomtool
