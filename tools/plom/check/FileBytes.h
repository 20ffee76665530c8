#pragma once
// The bytes a load read, to say where things are: line and column of a byte
// offset by the module's own line ends (a CR ends a line, an LF right after
// it belongs to it, an LF alone does not), and the text that stands at an
// offset. Used only after the load, never during it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/ReadingRules.h"
#include "tools/plom/check/LineEndCount.h"
#include "tools/plom/check/OffsetList.h"

namespace plomtool {

struct TTextPosition {
    int64_t Line = 1;    // 1-based
    int64_t Column = 1;  // 1-based, in bytes
};

// The line ends of a text that the module does not read as one CR LF or CR:
// an LF after no CR (no line end at all) and CR CR LF (a line end and an
// empty line); and how many lines end in CR LF and in CR alone.
struct TLineEnds {
    TOffsetList LoneLf;           // offsets of the LFs
    std::vector<int64_t> CrCrLf;  // offsets of the first CRs
    int64_t CrLf = 0, CrAlone = 0;
    int64_t FirstCrLf = -1, FirstCrAlone = -1;
};

// The text encoding the first bytes show.
enum class TEncoding { Bytes, Utf8Bom, Utf16LeBom, Utf16BeBom, Utf16Le, Utf16Be };

class TFileBytes {
public:
    // The bytes stay the caller's and must outlive this; so does counted,
    // the line ends of all of them where they were counted as they arrived.
    explicit TFileBytes(std::string_view bytes, const TLineEndCount* counted = nullptr)
        : bytes_(bytes), size_(static_cast<int64_t>(bytes.size())), counted_(counted) {}
    int64_t Size() const { return size_; }

    // Up to n bytes from offset; fewer at the end of the file.
    std::string Read(int64_t offset, int64_t n);
    TTextPosition PositionOf(int64_t offset);
    // The first byte at or after offset that is no blank, or the end of the text.
    int64_t SkipBlanks(int64_t offset) const {
        for (;; ++offset) {
            const int b = Byte(offset);
            if (b < 0 || !plomrule::IsBlank(b)) return offset;
        }
    }
    // The first byte of the line that holds offset.
    int64_t LineStart(int64_t offset) const {
        // Back to the byte after the CR (and its LF) that ends the line before.
        int64_t i = offset;
        for (; i > 0; --i) {
            const int b = Byte(i - 1);
            if (b == plomrule::CR || (b == plomrule::LF && i >= 2 && Byte(i - 2) == plomrule::CR)) break;
        }
        return i;
    }
    // The text at offset up to the next CR, the end of the text or of the file,
    // at most limit bytes; *cut tells whether more followed.
    std::string LineAt(int64_t offset, int64_t limit, bool* cut = nullptr);
    // The token at offset, at most limit bytes of it.
    std::string TokenAt(int64_t offset, int64_t limit);
    // True when the file holds an LF that follows no CR before offset
    // (or anywhere when offset is -1): lines ended by LF alone.
    bool HasLoneLf(int64_t before = -1);
    // True when the text ends at offset (the end of the file or of the text).
    bool AtEndOfText(int64_t offset);
    // The CRs in [from, to) of the text: from the counts made as the bytes
    // arrived where there are, so that a long stretch is not read again.
    int64_t CrsBetween(int64_t from, int64_t to) const;
    // True when a token byte stands between the start of offset's line and offset.
    bool TextBefore(int64_t offset) const {
        for (int64_t i = LineStart(offset); i < offset; ++i)
            if (!plomrule::EndsToken(Byte(i))) return true;
        return false;
    }
    // The first byte after the CR (and its LF) that ends offset's line; the
    // end of the text when none does.
    int64_t NextLine(int64_t offset) const;
    // True when only blanks other than LF stand from offset to a CR or the end of the text.
    bool LineEndsAt(int64_t offset) const {
        for (int b; (b = Byte(offset)) >= 0; ++offset) {
            if (plomrule::EndsLine(b)) return true;
            if (!plomrule::EndsToken(b) || b == plomrule::LF) return false;
        }
        return true;
    }
    // The tokens from offset up to the end of the line.
    int64_t TokensBeforeLineEnd(int64_t offset) const {
        int64_t tokens = 0;
        bool inToken = false;
        for (int64_t i = offset;; ++i) {
            const int b = Byte(i);
            if (b < 0 || plomrule::EndsLine(b)) return tokens;
            if (!plomrule::EndsToken(b) && !inToken) ++tokens;
            inToken = !plomrule::EndsToken(b);
        }
    }
    // Over the text up to its end (the end of the text or of the file).
    TLineEnds LineEnds();
    TEncoding Encoding();

private:
    // -1 past the end.
    int Byte(int64_t offset) const {
        return offset >= 0 && offset < size_ ? static_cast<unsigned char>(bytes_[static_cast<size_t>(offset)]) : -1;
    }
    // Where a count of line ends stood, so that each position is counted on
    // from the nearest one before it, not from the start of the file.
    struct TCheckpoint {
        int64_t Offset;
        int64_t Line;
        int64_t LineStart;
        bool AfterCr;
    };
    std::vector<TCheckpoint> checkpoints_;
    std::string_view bytes_;
    int64_t size_;
    const TLineEndCount* counted_;
};

}  // namespace plomtool
