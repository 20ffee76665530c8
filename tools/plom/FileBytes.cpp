#include "tools/plom/FileBytes.h"

#include <algorithm>

namespace plomtool {

namespace {
constexpr int CR = 13;
constexpr int LF = 10;
constexpr int EndOfText = 26;
}  // namespace

std::string TFileBytes::Read(int64_t offset, int64_t n) {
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
    for (int64_t i = from.Offset; i < offset; ++i) {
        const int b = Byte(i);
        if (b < 0) break;
        if (afterCr) {
            afterCr = false;
            if (b == LF) {
                lineStart = i + 1;
                continue;
            }
        }
        if (b == CR) {
            ++at.Line;
            lineStart = i + 1;
            afterCr = true;
        }
    }
    at.Column = offset - lineStart + 1;
    if (offset > from.Offset) checkpoints_.push_back({offset, at.Line, lineStart, afterCr});
    return at;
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
    for (int64_t i = 0; i < size_; ++i) {
        const int b = Byte(i);
        if (b == EndOfText || b < 0) break;
        if (b == LF) {
            ends.LoneLf.push_back(i);
        } else if (b == CR) {
            if (Byte(i + 1) == CR && Byte(i + 2) == LF) {
                ends.CrCrLf.push_back(i);
                i += 2;
            } else if (Byte(i + 1) == LF) {
                if (ends.CrLf++ == 0) ends.FirstCrLf = i;
                ++i;
            } else if (ends.CrAlone++ == 0) {
                ends.FirstCrAlone = i;
            }
        }
    }
    return ends;
}

TEncoding TFileBytes::Encoding() {
    const int a = Byte(0), b = Byte(1), c = Byte(2);
    if (a == 0xEF && b == 0xBB && c == 0xBF) return TEncoding::Utf8Bom;
    if (a == 0xFF && b == 0xFE) return TEncoding::Utf16LeBom;
    if (a == 0xFE && b == 0xFF) return TEncoding::Utf16BeBom;
    if (a > 0 && b == 0) return TEncoding::Utf16Le;
    if (a == 0 && b > 0) return TEncoding::Utf16Be;
    return TEncoding::Bytes;
}

bool TFileBytes::AtEndOfText(int64_t offset) {
    const int b = Byte(offset);
    return b < 0 || b == EndOfText;
}

}  // namespace plomtool
