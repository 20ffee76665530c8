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
#include <utility>
#include <vector>

#include "tools/plom/check/DiagnosticKinds.h"
#include "tools/plom/check/OffsetList.h"

namespace plomtool {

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
// Diagnostics are made on offsets; the line and column are worked out once
// for all of a file's diagnostics (PlaceDiagnostics, CheckedFile.h).
struct TPlace {
    int64_t Offset = -1;  // byte offset from the start of the file
    int64_t Line = 0;     // 1-based, by the module's line ends; 0 with Offset -1
    int64_t Column = 0;   // 1-based, in bytes
    TElementPlace Element;
};

struct TDiagnosticNote {
    TPlace Place;  // Offset -1: at the place of its diagnostic
    std::string Text;
    TDiagnosticNote(int64_t offset, std::string text) : Text(std::move(text)) { Place.Offset = offset; }
    TDiagnosticNote(TPlace place, std::string text) : Place(std::move(place)), Text(std::move(text)) {}
};

struct TDiagnostic {
    TKind Kind = TKind::LoadFailure;
    TPlace Place;
    std::string Message;  // the whole sentence, as text output prints it
    // The parts of a failed load's Message, for scripts: the module's result
    // code (-1: none), its message, what the rule expected and what the file
    // held there (empty: none).
    int32_t Code = -1;
    std::string ModuleMessage, Expected, Found;
    std::vector<TDiagnosticNote> Notes;
    std::vector<TFixIt> FixIts;  // empty (and no CrsBefore): no mechanical repair
    // A CR inserted at each of these offsets, fix-its {at, at, "\r"} after
    // those of FixIts: the repair of lines ended by LF alone, one per line,
    // kept small.
    TOffsetList CrsBefore;

    bool HasFixIts() const { return !FixIts.empty() || !CrsBefore.Empty(); }
    int64_t FixItCount() const { return static_cast<int64_t>(FixIts.size()) + CrsBefore.Count(); }
    // f(fixIt) for every fix-it, in the order above.
    template <class F>
    void ForEachFixIt(F f) const {
        for (const TFixIt& fix : FixIts) f(fix);
        TFixIt cr{0, 0, "\r"};
        CrsBefore.ForEach([&](int64_t at) {
            cr.Begin = cr.End = at;
            f(cr);
        });
    }
    // Every fix-it as one: CrsBefore written out.
    std::vector<TFixIt> AllFixIts() const {
        std::vector<TFixIt> all;
        ForEachFixIt([&](const TFixIt& fix) { all.push_back(fix); });
        return all;
    }

    TSeverity Severity() const { return SeverityOf(Kind); }
    const char* KindName() const { return plomtool::KindName(Kind); }
};

// A diagnostic of a kind at an offset, its words and its element.
inline TDiagnostic MakeDiagnostic(TKind kind, int64_t offset, std::string message, TElementPlace element = {}) {
    TDiagnostic d;
    d.Kind = kind;
    d.Place.Offset = offset;
    d.Place.Element = std::move(element);
    d.Message = std::move(message);
    return d;
}

// Of a kind with more diagnostics than are kept: how many there are in all.
struct TKindTotal {
    TKind Kind;
    int64_t Count = 0;
    int64_t Kept = 0;
};

}  // namespace plomtool
