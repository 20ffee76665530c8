#pragma once
// Every kind of diagnostic plom gives, as one table: its name, its severity
// and a line on what it means. A diagnostic holds its kind; its name and
// severity are read here and set nowhere else. `plom check --list` prints the
// table and docs/plom-format.md lists the same rows (a test holds them
// together).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plomtool {

enum class TSeverity : uint8_t { Error, Warning, Note };

// "error", "warning", "note".
const char* SeverityName(TSeverity severity);

// In the order --list prints them: the errors of a load that fails, the
// warnings of one that loads, then those of `plom convert`.
enum class TKind : uint8_t {
    BadInfoLine,
    BadFormatKey,
    BadFormatWord,
    NoVertexCount,
    BadDimTag,
    BadDimension,
    BadLenTag,
    NegativeCount,
    CountTooLarge,
    OutOfMemory,
    InvalidNumber,
    CannotOpen,
    CannotRead,
    CannotClose,
    NotOpen,
    LoadFailure,
    Utf16Text,
    Utf8Bom,
    MisspeltHeader,
    HeaderGroupPassedOver,
    SectionTwice,
    SectionMissing,
    FileEndsInsideSection,
    IndexOutsideVertices,
    IndicesFromOne,
    DegenerateTriangle,
    NonFiniteCoordinate,
    NonFiniteNormal,
    ShortStrip,
    LinesAfterSection,
    PaddingAfterSection,
    MoreNumbersThanElement,
    FewerNumbersThanElement,
    LfLineEnd,
    CrCrLfLineEnd,
    MixedLineEnds,
    // The conversion's own, of the input or what becomes of it.
    ImporterMessage,
    EmptyMesh,
    PointsLinesLeftOut,
    RepeatedTriangle,
    UnreferencedVertices,
    NormalsDropped,
    DegenerateLeftOut,
    CoordinatesChange,
    IndexBaseGuessed,
};

// What a kind tells the commands beside its words.
enum TKindFlag : uint8_t {
    NoFlag = 0,
    Unreadable = 1,     // the file could not be read: there is nothing to repair
    LosesGeometry = 2,  // a declared section not found, element lines passed over
    Conversion = 4,     // given by plom convert, of the file it reads or what it makes of it
    OwnRepair = 8,      // mended by a repair asked for by name, so that another repair may bring it to light
};

struct TDiagnosticKind {
    TKind Kind;
    const char* Name;
    TSeverity Severity;
    const char* Summary;
    uint8_t Flags;  // of TKindFlag
    bool Is(uint8_t flag) const { return (Flags & flag) != 0; }
};

namespace kindtable {
constexpr TSeverity E = TSeverity::Error, W = TSeverity::Warning;
constexpr TDiagnosticKind Rows[] = {
    {TKind::BadInfoLine, "bad-info-line", E, "the first line is not \"[info]\"", NoFlag},
    {TKind::BadFormatKey, "bad-format-key", E, "line 2 does not begin with the key \"format    \"", NoFlag},
    {TKind::BadFormatWord, "bad-format-word", E, "the format word from column 13 of line 2 is not \"plom\"", NoFlag},
    {TKind::NoVertexCount, "no-vertex-count", E, "the header has no vertex count, or its count is 0", NoFlag},
    {TKind::BadDimTag, "bad-dim-tag", E, "the line after \"[vertices]\" does not begin with \"dim=\"", NoFlag},
    {TKind::BadDimension, "bad-dimension", E, "the dimension after \"dim=\" is not 1, 2 or 3", NoFlag},
    {TKind::BadLenTag, "bad-len-tag", E, "a strip's length line does not begin with \"len=\"", NoFlag},
    {TKind::NegativeCount, "negative-count", E, "a count or strip length below 0", NoFlag},
    {TKind::CountTooLarge, "count-too-large", E, "a count or strip length whose array exceeds the 32-bit size limit",
     NoFlag},
    {TKind::OutOfMemory, "out-of-memory", E, "the allocator has no block for an array, a line or the read buffer",
     NoFlag},
    {TKind::InvalidNumber, "invalid-number", E, "a number that is not a valid integer or real", NoFlag},
    {TKind::CannotOpen, "cannot-open", E, "the file cannot be opened for reading", Unreadable},
    {TKind::CannotRead, "cannot-read", E, "a read of the file fails", Unreadable},
    {TKind::CannotClose, "cannot-close", E, "the file cannot be closed after reading", Unreadable},
    {TKind::NotOpen, "not-open", E, "the reader was not open", NoFlag},
    {TKind::LoadFailure, "load-failure", E, "a failure of no kind above", NoFlag},
    {TKind::Utf16Text, "utf16-text", W, "the file is UTF-16, two bytes per character, with or without a byte-order mark",
     NoFlag},
    {TKind::Utf8Bom, "utf8-bom", W, "the file begins with a UTF-8 byte-order mark", NoFlag},
    {TKind::MisspeltHeader, "misspelt-header", W, "a passed-over line that looks like a section header", LosesGeometry},
    {TKind::HeaderGroupPassedOver, "header-group-passed-over", W,
     "a header group that is no key, or no empty line ends the header", LosesGeometry},
    {TKind::SectionTwice, "section-twice", W, "a section that appears again and reads its elements over the first",
     NoFlag},
    {TKind::SectionMissing, "section-missing", W, "a count in the header without its section: its elements stay 0",
     LosesGeometry},
    {TKind::FileEndsInsideSection, "file-ends-inside-section", W, "the file ends before a section's count is read",
     NoFlag},
    {TKind::IndexOutsideVertices, "index-outside-vertices", W,
     "indices outside the vertices for the index base the file appears to use", NoFlag},
    {TKind::IndicesFromOne, "indices-from-1", W,
     "no index is 0 and every one lies within 1 to the vertex count: the indices appear to count from 1", OwnRepair},
    {TKind::DegenerateTriangle, "degenerate-triangle", W, "a triangle that repeats a vertex", NoFlag},
    {TKind::NonFiniteCoordinate, "non-finite-coordinate", W, "a coordinate too large for a Double, read as infinity",
     NoFlag},
    {TKind::NonFiniteNormal, "non-finite-normal", W, "a normal component too large for a Double, read as infinity",
     NoFlag},
    {TKind::ShortStrip, "short-strip", W, "a strip of fewer than 3 indices", NoFlag},
    {TKind::LinesAfterSection, "lines-after-section", W,
     "lines after a section's count of elements, passed over: their data is lost", LosesGeometry},
    {TKind::PaddingAfterSection, "padding-after-section", W,
     "rows after the triangles' count that a writer pads its arrays with, left out: no data is lost", NoFlag},
    {TKind::MoreNumbersThanElement, "more-numbers-than-element", W,
     "lines holding more numbers than their element: the rest shift or are lost", NoFlag},
    {TKind::FewerNumbersThanElement, "fewer-numbers-than-element", W,
     "lines holding fewer numbers than their element, which runs on into the next", NoFlag},
    {TKind::LfLineEnd, "lf-line-end", W, "an LF without a CR before it: no line end, the text on both sides is one line",
     NoFlag},
    {TKind::CrCrLfLineEnd, "cr-cr-lf-line-end", W, "a line ending in CR CR LF: a line and an empty line", NoFlag},
    {TKind::MixedLineEnds, "mixed-line-ends", W, "lines ending in CR LF and lines ending in CR alone in one file",
     NoFlag},
    {TKind::ImporterMessage, "importer-message", W,
     "the importer's own log says something of the input, such as a face it dropped", Conversion},
    {TKind::EmptyMesh, "empty-mesh", W, "a mesh of the input without faces, left out", Conversion},
    {TKind::PointsLinesLeftOut, "points-lines-left-out", W,
     "points or lines of the input, which PLOM does not hold, left out", Conversion},
    {TKind::RepeatedTriangle, "repeated-triangle", W,
     "a triangle of the input that repeats another exactly, left out", Conversion},
    {TKind::UnreferencedVertices, "unreferenced-vertices", W,
     "a tenth or more of the input's vertices used by no face: it may be cut short", Conversion},
    {TKind::NormalsDropped, "normals-dropped", W,
     "normals left out because not every mesh of the input has them", Conversion},
    {TKind::DegenerateLeftOut, "degenerate-left-out", W,
     "a triangle with two corners at one place, left out", Conversion},
    {TKind::CoordinatesChange, "coordinates-change", W,
     "coordinates that change as the output format's 32-bit floats hold them", Conversion},
    {TKind::IndexBaseGuessed, "index-base-guessed", W,
     "indices that fit counting from 0 and from 1: the base taken is a guess", Conversion},
};
constexpr bool InKindOrder() {
    for (size_t i = 0; i < sizeof Rows / sizeof Rows[0]; ++i)
        if (static_cast<size_t>(Rows[i].Kind) != i) return false;
    return true;
}
static_assert(InKindOrder(), "one row per kind, in the order of TKind");
}  // namespace kindtable

// The whole table, in the order of TKind.
struct TKindRows {
    constexpr const TDiagnosticKind* begin() const { return kindtable::Rows; }
    constexpr const TDiagnosticKind* end() const {
        return kindtable::Rows + sizeof kindtable::Rows / sizeof kindtable::Rows[0];
    }
};
constexpr TKindRows DiagnosticKinds() { return {}; }

constexpr const TDiagnosticKind& KindRow(TKind kind) { return kindtable::Rows[static_cast<size_t>(kind)]; }
constexpr const char* KindName(TKind kind) { return KindRow(kind).Name; }
constexpr TSeverity SeverityOf(TKind kind) { return KindRow(kind).Severity; }

// The kind of a name; none for a name of no kind.
std::optional<TKind> FindDiagnosticKind(std::string_view name);

}  // namespace plomtool
