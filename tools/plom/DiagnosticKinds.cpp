/*
 * Holds the fixed table that ties a diagnostic's name to its severity and a one-line meaning, and
 * turns severities into words. The table is built once, on the first call, and later calls share
 * it; the lookup by name walks that same table and hands out pointers into it. Nothing changes the
 * rows afterwards, so those pointers stay good until static objects are destroyed at exit.
 */
#include "tools/plom/DiagnosticKinds.h"

namespace plomtool {

const std::vector<TDiagnosticKind>& DiagnosticKinds() {
    // Only two shorthands are needed because no row has severity Note: notes hang off a diagnostic
    // and have no kind of their own.
    constexpr TSeverity E = TSeverity::Error, W = TSeverity::Warning;
    // Being local to the function, the table is initialised on first use, so static initialisers
    // elsewhere may call this too, and the language guards concurrent first calls. Names and
    // descriptions are string literals, so copying a row copies pointers, not text.
    static const std::vector<TDiagnosticKind> kinds = {
        {"bad-info-line", E, "the first line is not \"[info]\""},
        {"bad-format-key", E, "line 2 does not begin with the key \"format    \""},
        {"bad-format-word", E, "the format word from column 13 of line 2 is not \"plom\""},
        {"no-vertex-count", E, "the header has no vertex count, or its count is 0"},
        {"bad-dim-tag", E, "the line after \"[vertices]\" does not begin with \"dim=\""},
        {"bad-dimension", E, "the dimension after \"dim=\" is not 1, 2 or 3"},
        {"bad-len-tag", E, "a strip's length line does not begin with \"len=\""},
        {"negative-count", E, "a count or strip length below 0"},
        {"count-too-large", E, "a count or strip length whose array exceeds the 32-bit size limit"},
        {"out-of-memory", E, "the allocator has no block for an array, a line or the read buffer"},
        {"invalid-number", E, "a number that is not a valid integer or real"},
        {"cannot-open", E, "the file cannot be opened for reading"},
        {"cannot-read", E, "a read of the file fails"},
        {"cannot-close", E, "the file cannot be closed after reading"},
        {"not-open", E, "the reader was not open"},
        {"load-failure", E, "a failure of no kind above"},
        {"utf16-text", W, "the file is UTF-16, two bytes per character, with or without a byte-order mark"},
        {"utf8-bom", W, "the file begins with a UTF-8 byte-order mark"},
        {"misspelt-header", W, "a passed-over line that looks like a section header"},
        {"header-group-passed-over", W, "a header group that is no key, or no empty line ends the header"},
        {"section-twice", W, "a section that appears again and reads its elements over the first"},
        {"section-missing", W, "a count in the header without its section: its elements stay 0"},
        {"file-ends-inside-section", W, "the file ends before a section's count is read"},
        {"index-outside-vertices", W, "indices outside the vertices for the index base the file appears to use"},
        {"indices-from-1", W, "no index is 0 and every one lies within 1 to the vertex count: the indices appear to count from 1"},
        {"degenerate-triangle", W, "a triangle that repeats a vertex"},
        {"non-finite-coordinate", W, "a coordinate too large for a Double, read as infinity"},
        {"non-finite-normal", W, "a normal component too large for a Double, read as infinity"},
        {"short-strip", W, "a strip of fewer than 3 indices"},
        {"lines-after-section", W, "lines after a section's count of elements, passed over: their data is lost"},
        {"more-numbers-than-element", W, "lines holding more numbers than their element: the rest shift or are lost"},
        {"fewer-numbers-than-element", W, "lines holding fewer numbers than their element, which runs on into the next"},
        {"lf-line-end", W, "an LF without a CR before it: no line end, the text on both sides is one line"},
        {"cr-cr-lf-line-end", W, "a line ending in CR CR LF: a line and an empty line"},
        {"mixed-line-ends", W, "lines ending in CR LF and lines ending in CR alone in one file"},
    };
    return kinds;
}

// Compares whole names by content, case included: "lf-line-end" does not match the row
// "cr-cr-lf-line-end". The scan stops at the first match, so a second row with the same name would
// never be found; keep names unique when adding one.
const TDiagnosticKind* FindDiagnosticKind(std::string_view name) {
    for (const TDiagnosticKind& k : DiagnosticKinds())
        if (name == k.Name) return &k;
    return nullptr;
}

// The default takes Note and also any value outside the enumeration, so the result is never null.
// A severity added without its own case would print as "note".
const char* SeverityName(TSeverity severity) {
    switch (severity) {
        case TSeverity::Error: return "error";
        case TSeverity::Warning: return "warning";
        default: return "note";
    }
}

}  // namespace plomtool
