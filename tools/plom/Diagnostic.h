#pragma once
// One diagnostic of a checked file, as data: what `plom check` prints (as text
// or JSON), what `plom info` and `plom convert` print for a file that does not
// load, and what a repair tool reads its fix-its from.
//
// Use: LoadAndCheck (CheckedFile.h) fills TCheckedFile::Diagnostics in file
// order; PrintText / PrintJson (DiagnosticPrinter.h) write them. A tool that
// repairs files applies the FixIts of the diagnostics it is asked to repair:
// every fix-it replaces the bytes [Begin, End) of the file as it was read with
// Replacement. The fix-its of one diagnostic never overlap and together make
// its repair; two diagnostics may mend the same bytes (a header count that a
// quad line and lines after the count both raise): apply those of one, then
// check again.
#include <cstdint>
#include <string>
#include <vector>

namespace plomtool {

enum class TSeverity : uint8_t { Error, Warning, Note };

// "error", "warning", "note".
const char* SeverityName(TSeverity severity);

// A mechanical repair: the bytes [Begin, End) become Replacement (Begin ==
// End inserts, an empty Replacement deletes).
struct TFixIt {
    int64_t Begin = 0;
    int64_t End = 0;
    std::string Replacement;
};

// The element a diagnostic concerns, where there is one.
struct TElementPlace {
    std::string Section;   // "[triangles]", "[info]" ...; empty: none
    int64_t Number = 0;    // 1-based element number in its section; 0: none
    std::string Field;     // "x", "index 2", "len=", "col=" ...; empty: the whole element
};

// Where a diagnostic stands. Offset -1: the file as a whole (no line).
struct TPlace {
    int64_t Offset = -1;  // byte offset from the start of the file
    int64_t Line = 0;     // 1-based, by the module's line ends; 0 with Offset -1
    int64_t Column = 0;   // 1-based, in bytes
    TElementPlace Element;
};

struct TDiagnosticNote {
    TPlace Place;  // Offset -1: at the place of its diagnostic
    std::string Text;
};

struct TDiagnostic {
    TSeverity Severity = TSeverity::Warning;
    std::string Kind;  // a name of the kind table (DiagnosticKinds.h)
    TPlace Place;
    std::string Message;  // the whole sentence, as text output prints it
    // The parts of a failed load's Message, for scripts: the module's result
    // code (-1: none), its message, what the rule expected and what the file
    // held there (empty: none).
    int32_t Code = -1;
    std::string ModuleMessage, Expected, Found;
    std::vector<TDiagnosticNote> Notes;
    std::vector<TFixIt> FixIts;  // empty: no mechanical repair
};

// Of a kind with more diagnostics than are kept: how many there are in all.
struct TKindTotal {
    std::string Kind;
    int64_t Count = 0;
    int64_t Kept = 0;
};

}  // namespace plomtool
