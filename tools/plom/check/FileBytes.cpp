/*
 * Answers questions about a file's bytes held in memory: the text of a line or token, the line and
 * column of an offset, the line ends and the encoding. A CR ends a line and an LF right behind it
 * belongs to that end, while an LF alone ends nothing. Two stores spare repeated scans: the
 * checkpoints PositionOf leaves behind, and counted_, which is used when present and otherwise
 * replaced by a scan.
 */
#include "tools/plom/check/FileBytes.h"

#include <algorithm>
#include <cstring>

#include "tools/plom/check/ByteLanes.h"

namespace plomtool {

using plomrule::CR;
using plomrule::EndOfText;
using plomrule::LF;

std::string TFileBytes::Read(int64_t offset, int64_t n) {
    // The test is needed because substr throws for a start beyond the end; a length that reaches
    // too far is simply clipped.
    if (offset < 0 || offset >= size_) return "";
    return std::string(bytes_.substr(static_cast<size_t>(offset), static_cast<size_t>(n)));
}

// Counts the CRs from from up to but not including to, after both are clipped to the text.
int64_t TFileBytes::CrsBetween(int64_t from, int64_t to) const {
    const char* p = bytes_.data();
    from = std::max<int64_t>(from, 0);
    to = std::min(to, size_);
    if (counted_) to = std::min(to, counted_->End());
    if (from >= to) return 0;
    auto scan = [p](int64_t a, int64_t b) { return CountCrs(p + a, static_cast<size_t>(b - a)); };
    if (!counted_) {
        // Stops at the end of the text, as the counts do.
        const size_t end = bytes_.substr(0, static_cast<size_t>(to)).find(static_cast<char>(EndOfText));
        if (end != std::string_view::npos) to = std::min(to, static_cast<int64_t>(end));
        return from < to ? scan(from, to) : 0;
    }
    const int64_t g = TLineEndCount::Granule;
    const int64_t first = (from + g - 1) / g, last = to / g;  // the granules wholly inside
    // With granules of 64 bytes, from 10 and to 200 give first 1 and last 3: bytes 10 to 63 and
    // 192 to 199 are scanned, and the granules between come from the difference of two running
    // totals. A range without a whole granule is scanned outright.
    if (first >= last || last >= counted_->Granules()) return scan(from, to);
    return scan(from, first * g) + counted_->CrsBeforeGranule(last) - counted_->CrsBeforeGranule(first) +
           scan(last * g, to);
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
    // The checkpoint stood between a CR and its LF. The line was counted at the CR, so only its
    // start moves past the LF.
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

std::string TFileBytes::LineAt(int64_t offset, int64_t limit, bool* cut) {
    std::string text;
    if (cut) *cut = false;
    for (int64_t i = offset;; ++i) {
        const int b = Byte(i);
        if (b < 0 || b == CR || b == EndOfText) break;
        // Tested before the byte is added, so cut is set only if more text follows: with limit 3
        // "abc" is whole and "abcd" is cut.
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
        if (b < 0 || plomrule::EndsToken(b)) break;
        token.push_back(static_cast<char>(b));
    }
    return token;
}

bool TFileBytes::HasLoneLf(int64_t before) {
    const int64_t end = before < 0 ? size_ : std::min(before, size_);
    if (end <= 0) return false;
    TLineEndCount n;
    n.Add(bytes_.substr(0, static_cast<size_t>(end)));
    return n.LoneLf();
}

// Gives the size of the file when no CR follows or the offset is negative, so a loop over lines
// can stop there.
int64_t TFileBytes::NextLine(int64_t offset) const {
    const size_t cr = offset < 0 ? std::string_view::npos : bytes_.find('\r', static_cast<size_t>(offset));
    if (cr == std::string_view::npos) return size_;
    return static_cast<int64_t>(cr) + (Byte(static_cast<int64_t>(cr) + 1) == LF ? 2 : 1);
}

TLineEnds TFileBytes::LineEnds() {
    TLineEnds ends;
    // The common file, every line ended by CR LF, told in one pass that
    // needs no branch per byte.
    TLineEndCount n;
    if (counted_) {
        n = *counted_;
    } else {
        n.Add(bytes_);
    }
    const size_t end = static_cast<size_t>(n.End());
    const std::string_view text = bytes_.substr(0, end);
    if (n.Crs() == n.Lfs() && !n.LoneLf()) {  // and so no CR without its LF either
        ends.CrLf = n.Crs();
        ends.FirstCrLf = n.Crs() > 0 ? static_cast<int64_t>(text.find('\r')) : -1;
        return ends;
    }
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1))
        if (lf == 0 || text[lf - 1] != '\r') ends.LoneLf.Add(static_cast<int64_t>(lf));
    for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        const int64_t at = static_cast<int64_t>(cr);
        const char next = cr + 1 < end ? text[cr + 1] : '\0';
        // The three bytes are recorded as one damaged line end and stepped over together;
        // otherwise the first CR would count as alone and the rest as a proper CR LF.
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
    // Without a mark the zero byte decides: a text starting with an ASCII letter has it second in
    // little-endian order and first in big-endian. An empty file passes every test and counts as
    // bytes.
    if (a > 0 && b == 0) return TEncoding::Utf16Le;
    if (a == 0 && b > 0) return TEncoding::Utf16Be;
    return TEncoding::Bytes;
}

bool TFileBytes::AtEndOfText(int64_t offset) {
    const int b = Byte(offset);
    return b < 0 || b == EndOfText;
}

}  // namespace plomtool
