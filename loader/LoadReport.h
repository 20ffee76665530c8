#pragma once
// What a load can tell a tool beside its result code: which test or read
// failed and where, and the rare events of the header and section loops. The
// module passes no report. Nothing here is touched per element: the failure
// is written only when it happens, the events come once per header group,
// section or passed-over line.
#include <cstdint>
#include <string_view>

// Which test of the loader failed, or which kind of failure ended the load.
enum class TLoadFailureKind : uint8_t {
    None,
    // Format failures (the stage's code).
    InfoLine,       // the first line is not "[info]"
    FormatKey,      // line 2 does not begin with "format    "
    FormatWord,     // the format word is not "plom"
    NoVertexCount,  // no "vertices  " key, or its value 0
    DimTag,         // the line after "[vertices]" does not begin with "dim="
    DimRange,       // the dimension is not 1, 2 or 3
    LenTag,         // a strip's length line does not begin with "len="
    // Arrays that cannot be sized (the stage's code).
    CountNegative,  // ERangeError: a count or length below 0
    CountOverflow,  // ERangeError: its byte size beyond 32 bits
    OutOfMemory,    // EOutOfMemory: the allocator had no block for it
    // Input/output failures (21).
    OpenFailed,
    ReadFailed,
    CloseFailed,
    NotOpen,
    InvalidNumber,
    // Anything else (999, or the stage's code for an Exception of no kind above).
    Other,
};

// What was being read or sized.
enum class TLoadItem : uint8_t {
    None,
    FormatText,
    NameText,
    DescriptionText,
    VertexCount,
    TriangleCount,
    StripCount,
    Dimension,
    Coordinate,     // Element: the vertex, Part: the coordinate
    Normal,         // Element: the normal, Part: the component (-1 when unknown)
    TriangleIndex,  // Element: the triangle
    Colour,         // Element: the strip
    StripLength,    // Element: the strip
    StripIndex,     // Element: the strip, Part: the index
    Line,           // a line read whole (header value or a line of the section loop)
};

// How the text found at Offset is to be taken from the file.
enum class TFoundShape : uint8_t {
    Nothing,  // no text: the place alone (the header's end, an open failure)
    Line,     // the bytes up to the next CR or the end of the text
    Field,    // at most Width bytes, stopping before a CR
    Token,    // the first run of bytes above 32 from Offset, blanks before it skipped
};

struct TLoadFailure {
    TLoadFailureKind Kind = TLoadFailureKind::None;
    TLoadItem Item = TLoadItem::None;
    int32_t Stage = 0;         // the loader's stage when it failed
    int32_t IoCode = 0;        // the code EInOutError carried; 0 for the other kinds
    int32_t Element = -1;      // index of the element in its section, -1 for none
    int32_t Part = -1;         // coordinate or index within the element, -1 for none
    int64_t Value = 0;         // the count, dimension or length concerned
    int64_t Offset = -1;       // byte of the file where the found text begins; -1 for none
    // In a section: its first byte after its header line. In the header: the
    // first byte of the value of the key read last (-1 before any).
    int64_t SectionOffset = -1;
    TFoundShape Shape = TFoundShape::Nothing;
    int32_t Width = 0;         // for Field: its capacity
};

class TLoadReport {
public:
    virtual ~TLoadReport() = default;

    // Written once, when the load fails.
    TLoadFailure Failure;

    // Each group of ten bytes the header loop reads (the last one empty),
    // with the byte it begins at; isKey when it is one of the header's keys.
    virtual void HeaderGroup(std::string_view group, bool isKey, int64_t offset) {
        (void)group, (void)isKey, (void)offset;
    }
    // A section header line, stage its code; offset is the byte after the
    // line's end, where the section's content begins.
    virtual void SectionBegins(int32_t stage, int64_t lineOffset, int64_t offset) {
        (void)stage, (void)lineOffset, (void)offset;
    }
    // The section read all its elements; endReads of its number reads met
    // the end of the text and read as 0.
    virtual void SectionEnds(int32_t stage, int64_t endReads, int64_t offset) {
        (void)stage, (void)endReads, (void)offset;
    }
    // A line the section loop passed over, with the byte it begins at.
    virtual void LinePassedOver(std::string_view line, int64_t offset) { (void)line, (void)offset; }
};
