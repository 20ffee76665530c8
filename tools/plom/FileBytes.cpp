#include "tools/plom/FileBytes.h"

#include <algorithm>
#include <cstring>

namespace plomtool {

namespace {

// The high bit of each byte of w that equals the byte c (8 bytes at a time).
uint64_t BytesEqual(uint64_t w, unsigned char c) {
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t y = w ^ (0x0101010101010101ull * c);
    return ~(((y & Low7) + Low7) | y | Low7);
}

// How many bytes of a mask from BytesEqual are set.
uint64_t HighBits(uint64_t mask) { return ((mask >> 7) * 0x0101010101010101ull) >> 56; }

// The CRs and LFs of a text, and whether an LF follows no CR; eight bytes a
// step, as the common file is large and has no such LF at all.
struct TEndCounts {
    int64_t Crs = 0, Lfs = 0;
    bool LoneLf = false;
};
TEndCounts CountEnds(std::string_view text) {
    TEndCounts n;
    uint64_t crBefore = 0;  // the high bit of byte 0 when the byte before the word is a CR
    uint64_t lone = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);  // little-endian: byte k of the text is bits 8k..8k+7
        const uint64_t lf = BytesEqual(w, '\n'), cr = BytesEqual(w, '\r');
        n.Crs += static_cast<int64_t>(HighBits(cr));
        n.Lfs += static_cast<int64_t>(HighBits(lf));
        lone |= lf & ~((cr << 8) | crBefore);
        crBefore = cr >> 56;
    }
    n.LoneLf = lone != 0 || (i == 0 && !text.empty() && text[0] == '\n');
    for (; i < text.size(); ++i) {
        n.Crs += text[i] == '\r';
        n.Lfs += text[i] == '\n';
        n.LoneLf = n.LoneLf || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
    }
    return n;
}

constexpr int CR = 13;
constexpr int LF = 10;
// LineAt, AtEndOfText and the line end counts stop at this byte even if more bytes follow;
// PositionOf and NextLine search on past it.
constexpr int EndOfText = 26;
}  // namespace

std::string TFileBytes::Read(int64_t offset, int64_t n) {
    // substr throws when it starts beyond the end, so such offsets are answered here. A length
    // that runs past the end is simply shortened by it.
    if (offset < 0 || offset >= size_) return "";
    return std::string(bytes_.substr(static_cast<size_t>(offset), static_cast<size_t>(n)));
}

TTextPosition TFileBytes::PositionOf(int64_t offset) {
    TCheckpoint from{0, 1, 0, false};
    for (const TCheckpoint& c : checkpoints_)
        if (c.Offset <= offset && c.Offset > from.Offset) from = c;
    TTextPosition at;
    at.Line = from.Line;
    int64_t lineStart = from.LineStart;
    bool afterCr = from.AfterCr;
    const int64_t end = std::min(offset, size_);
    int64_t i = from.Offset;
    // The checkpoint was taken between a CR and its LF. The line was counted then, but its first
    // byte lies behind the LF.
    if (afterCr && i < end && Byte(i) == LF) lineStart = ++i;
    afterCr = afterCr && i == from.Offset && i == end;
    // From CR to CR: an LF right after one belongs to its line end.
    for (size_t cr; i < end && (cr = bytes_.find('\r', static_cast<size_t>(i))) < static_cast<size_t>(end);) {
        ++at.Line;
        i = lineStart = static_cast<int64_t>(cr) + 1;
        afterCr = i == end;
        if (i < end && Byte(i) == LF) lineStart = ++i;
    }
    at.Column = offset - lineStart + 1;
    if (offset > from.Offset) checkpoints_.push_back({offset, at.Line, lineStart, afterCr});
    return at;
}

int64_t TFileBytes::TokenEnd(int64_t offset) const {
    while (Byte(offset) > 32) ++offset;
    return offset;
}

int64_t TFileBytes::SkipBlanks(int64_t offset) {
    for (;; ++offset) {
        const int b = Byte(offset);
        if (b < 0 || b == EndOfText || b > 32) return offset;
    }
}

int64_t TFileBytes::LineStart(int64_t offset) {
    // Back to the byte after the CR (and its LF) that ends the line before.
    int64_t i = offset;
    while (i > 0) {
        const int b = Byte(i - 1);
        if (b == CR) break;
        if (b == LF && i >= 2 && Byte(i - 2) == CR) break;
        --i;
    }
    return i;
}

std::string TFileBytes::LineAt(int64_t offset, int64_t limit, bool* cut) {
    std::string text;
    if (cut) *cut = false;
    for (int64_t i = offset;; ++i) {
        const int b = Byte(i);
        if (b < 0 || b == CR || b == EndOfText) break;
        // Tested after the end of the line, so a line of exactly limit bytes is not marked as cut.
        if (static_cast<int64_t>(text.size()) == limit) {
            if (cut) *cut = true;
            break;
        }
        text.push_back(static_cast<char>(b));
    }
    return text;
}

std::string TFileBytes::TokenAt(int64_t offset, int64_t limit) {
    std::string token;
    for (int64_t i = offset; static_cast<int64_t>(token.size()) < limit; ++i) {
        const int b = Byte(i);
        if (b < 0 || b <= 32) break;
        token.push_back(static_cast<char>(b));
    }
    return token;
}

bool TFileBytes::HasLoneLf(int64_t before) {
    const int64_t end = before < 0 ? size_ : std::min(before, size_);
    int previous = -1;
    for (int64_t i = 0; i < end; ++i) {
        const int b = Byte(i);
        if (b == EndOfText) return false;
        if (b == LF && previous != CR) return true;
        previous = b;
    }
    return false;
}

bool TFileBytes::LineEndBetween(int64_t from, int64_t to) const {
    if (from < 0 || to <= from) return false;
    return bytes_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)).find('\r') != std::string_view::npos;
}

bool TFileBytes::TextBefore(int64_t offset) {
    for (int64_t i = LineStart(offset); i < offset; ++i)
        if (Byte(i) > 32) return true;
    return false;
}

int64_t TFileBytes::NextLine(int64_t offset) const {
    const size_t cr = offset < 0 ? std::string_view::npos : bytes_.find('\r', static_cast<size_t>(offset));
    if (cr == std::string_view::npos) return size_;
    return static_cast<int64_t>(cr) + (Byte(static_cast<int64_t>(cr) + 1) == LF ? 2 : 1);
}

bool TFileBytes::TextBeforeLineEnd(int64_t offset) const {
    for (int64_t i = offset;; ++i) {
        const int b = Byte(i);
        if (b < 0 || b == CR || b == EndOfText) return false;
        if (b > 32) return true;
    }
}

int64_t TFileBytes::TokensBeforeLineEnd(int64_t offset) const {
    int64_t tokens = 0;
    bool inToken = false;
    for (int64_t i = offset;; ++i) {
        const int b = Byte(i);
        if (b < 0 || b == CR || b == EndOfText) return tokens;
        if (b > 32 && !inToken) ++tokens;
        inToken = b > 32;
    }
}

TLineEnds TFileBytes::LineEnds() {
    TLineEnds ends;
    const size_t end = std::min(bytes_.find(static_cast<char>(EndOfText)), bytes_.size());
    const std::string_view text = bytes_.substr(0, end);
    // The common file, every line ended by CR LF, told in one pass that
    // needs no branch per byte.
    const TEndCounts n = CountEnds(text);
    if (n.Crs == n.Lfs && !n.LoneLf) {  // and so no CR without its LF either
        ends.CrLf = n.Crs;
        ends.FirstCrLf = n.Crs > 0 ? static_cast<int64_t>(text.find('\r')) : -1;
        return ends;
    }
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1))
        if (lf == 0 || text[lf - 1] != '\r') ends.LoneLf.push_back(static_cast<int64_t>(lf));
    for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        const int64_t at = static_cast<int64_t>(cr);
        const char next = cr + 1 < end ? text[cr + 1] : '\0';
        if (next == '\r' && cr + 2 < end && text[cr + 2] == '\n') {
            ends.CrCrLf.push_back(at);
            cr += 2;
        } else if (next == '\n') {
            if (ends.CrLf++ == 0) ends.FirstCrLf = at;
            ++cr;
        } else if (ends.CrAlone++ == 0) {
            ends.FirstCrAlone = at;
        }
    }
    return ends;
}

TEncoding TFileBytes::Encoding() {
    const int a = Byte(0), b = Byte(1), c = Byte(2);
    if (a == 0xEF && b == 0xBB && c == 0xBF) return TEncoding::Utf8Bom;
    if (a == 0xFF && b == 0xFE) return TEncoding::Utf16LeBom;
    if (a == 0xFE && b == 0xFF) return TEncoding::Utf16BeBom;
    // Without a byte order mark, a zero beside a nonzero byte suggests two bytes per character. A
    // file of one byte has -1 as its second and stays Bytes.
    if (a > 0 && b == 0) return TEncoding::Utf16Le;
    if (a == 0 && b > 0) return TEncoding::Utf16Be;
    return TEncoding::Bytes;
}

bool TFileBytes::AtEndOfText(int64_t offset) {
    const int b = Byte(offset);
    return b < 0 || b == EndOfText;
}

}  // namespace plomtool
