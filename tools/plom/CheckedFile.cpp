/*
 * Turns one load of a PLOM file into a list of diagnostics. LoadAndCheck reads the file through
 * ReadChecked, then works from what that read leaves: the result code, the log of what the loader
 * met, and the bytes it kept. A failed load becomes one error with notes and repairs, followed by
 * a word on a foreign format or an unsuitable encoding where one is seen; a load that succeeds
 * goes on to the full search for warnings. Places are worked out as byte offsets, and PlaceOf
 * gives them their line and column.
 */
#include "tools/plom/CheckedFile.h"

#include "tools/plom/QuotedText.h"

#include <algorithm>

#include "loader/LineReader.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "tools/plom/ElementNumber.h"
#include "tools/plom/ModelIndices.h"
#include "tools/plom/FailureWords.h"
#include "tools/plom/FileBytes.h"
#include "tools/plom/ForeignFormat.h"
#include "tools/plom/Warnings.h"

namespace plomtool {

namespace {

const char* FailureKindName(TLoadFailureKind kind) {
    switch (kind) {
        case TLoadFailureKind::InfoLine: return "bad-info-line";
        case TLoadFailureKind::FormatKey: return "bad-format-key";
        case TLoadFailureKind::FormatWord: return "bad-format-word";
        case TLoadFailureKind::NoVertexCount: return "no-vertex-count";
        case TLoadFailureKind::DimTag: return "bad-dim-tag";
        case TLoadFailureKind::DimRange: return "bad-dimension";
        case TLoadFailureKind::LenTag: return "bad-len-tag";
        case TLoadFailureKind::CountNegative: return "negative-count";
        case TLoadFailureKind::CountOverflow: return "count-too-large";
        case TLoadFailureKind::OutOfMemory: return "out-of-memory";
        case TLoadFailureKind::InvalidNumber: return "invalid-number";
        case TLoadFailureKind::OpenFailed: return "cannot-open";
        case TLoadFailureKind::ReadFailed: return "cannot-read";
        case TLoadFailureKind::CloseFailed: return "cannot-close";
        case TLoadFailureKind::NotOpen: return "not-open";
        default: return "load-failure";
    }
}

// A negative offset means no place and gives a default TPlace, which is how a diagnostic of the
// whole file is told from one at byte 0.
TPlace PlaceOf(TFileBytes& file, int64_t offset) {
    TPlace place;
    if (offset < 0) return place;
    const TTextPosition at = file.PositionOf(offset);
    place.Offset = offset;
    place.Line = at.Line;
    place.Column = at.Column;
    return place;
}

// Combines two sources: DescribeFailure supplies the place, the expected and found words, notes
// and repairs, and the loader's log supplies the kind and the element. The two repairs added at
// the end are tried only while FixIts is empty, so they do not compete with one DescribeFailure
// gave.
TDiagnostic FailureDiagnostic(const TCheckedFile& f, TFileBytes& file) {
    const TFailureWords w = DescribeFailure(f.Load, *f.Model, file);
    TDiagnostic d;
    d.Severity = TSeverity::Error;
    d.Kind = FailureKindName(f.Load.Log.Failure.Kind);
    // A file that could not be opened has no line: the diagnostic is of the
    // file as a whole, so that an editor jumps to no place in it.
    d.Place = PlaceOf(file, w.Offset);
    d.Code = f.Result;
    d.ModuleMessage = MessageOnOneLine(f.Result);
    d.Expected = w.Expected;
    d.Found = w.Found;
    d.Message = d.ModuleMessage + " (code " + std::to_string(f.Result) + "): " + w.Expected + ", found " + w.Found;
    for (const TNote& n : w.Notes) d.Notes.push_back({n.Offset < 0 ? TPlace() : PlaceOf(file, n.Offset), n.Text});
    d.FixIts = w.FixIts;
    const TLoadFailure& lf = f.Load.Log.Failure;
    if (lf.Element >= 0 || lf.Stage != CodeBadInfo) {
        d.Place.Element.Section = plomword::SectionOf(lf.Stage);
        if (lf.Element >= 0) d.Place.Element.Number = ElementNumber(lf.Element);
        if (lf.Item == TLoadItem::StripIndex && lf.Part >= 0) d.Place.Element.Field = "index " + ElementNumberText(lf.Part);
        else if (lf.Item == TLoadItem::StripLength) d.Place.Element.Field = plomword::LengthTag;
        else if (lf.Item == TLoadItem::Colour) d.Place.Element.Field = plomword::ColourTag;
        else if (lf.Item == TLoadItem::Coordinate && lf.Part >= 0 && lf.Part < 3)
            d.Place.Element.Field = std::string(1, "xyz"[lf.Part]);
    }
    // A header read as one line because its lines end in LF alone (its
    // note says so): a CR before every LF.
    if (d.FixIts.empty() && lf.Stage == CodeBadInfo && file.Encoding() == TEncoding::Bytes)
        for (const int64_t at : file.LineEnds().LoneLf) d.FixIts.push_back({at, at, "\r"});
    // A count above the elements a section holds: the next section's header
    // read as the first number of one more. The count of those present.
    const char* const key = lf.Stage == CodeBadVertices    ? plomword::VertexCountKey
                            : lf.Stage == CodeBadTriangles ? plomword::TriangleCountKey
                                                           : nullptr;
    // Stays -1, which rules the repair out, unless the failure is in the vertices or triangles at
    // a known element. Say the header promises 5 vertices and 3 are there: elements 0, 1 and 2 are
    // read, element 3 meets "[", and lf.Element, counted from 0, is itself the number present. The
    // section must also have been visited just once, so that there is one visit the count can
    // belong to.
    const int64_t begin = key && lf.Element >= 0 ? f.Load.Places.Element(lf.Stage, lf.Element) : -1;
    if (d.FixIts.empty() && begin >= 0 && lf.Kind == TLoadFailureKind::InvalidNumber &&
        file.SkipBlanks(begin) == d.Place.Offset && file.TokenAt(d.Place.Offset, 1) == "[" &&
        f.Load.Log.VisitsOf(lf.Stage).size() == 1)
        for (const THeaderGroup& g : f.Load.Log.Groups)
            if (g.IsKey && CompareNoCase(g.Group, key) == 0) {
                // The value begins at a fixed distance after the key, past any blanks; the repair
                // covers just that number's token, so the rest of the line keeps its bytes.
                const int64_t at = file.SkipBlanks(g.Offset + plomrule::ValueOffset);
                d.FixIts = {{at, at + static_cast<int64_t>(file.TokenAt(at, plomrule::IntegerTokenSize).size()),
                             std::to_string(lf.Element)}};
            }
    return d;
}

// A text that is not one byte per character: the module reads its first line
// as something other than "[info]".
bool EncodingDiagnostic(TFileBytes& file, bool whole, TDiagnostic& d) {
    const TEncoding encoding = file.Encoding();
    if (encoding == TEncoding::Bytes) return false;
    d.Severity = TSeverity::Warning;
    d.Place = PlaceOf(file, 0);
    if (encoding == TEncoding::Utf8Bom) {
        d.Kind = "utf8-bom";
        d.Message = std::string("the file begins with a UTF-8 byte-order mark (EF BB BF), which stands before \"") +
                    plomword::InfoLine + "\" on its first line";
        d.Notes.push_back({TPlace(), "save the file as UTF-8 without a byte-order mark (or as ANSI); PowerShell 5: "
                                     "Out-File -Encoding ascii"});
        d.FixIts.push_back({0, 3, ""});
        return true;
    }
    const bool little = encoding == TEncoding::Utf16LeBom || encoding == TEncoding::Utf16Le;
    const bool mark = encoding == TEncoding::Utf16LeBom || encoding == TEncoding::Utf16BeBom;
    d.Kind = "utf16-text";
    d.Message = std::string("the file is UTF-16 (") + (little ? "little" : "big") + "-endian, " +
                (mark ? "with" : "without") + " a byte-order mark): two bytes per character, where PLOM has one";
    d.Notes.push_back({TPlace(), "PowerShell 5 writes UTF-16 with '>' and Out-File: write with Out-File "
                                 "-Encoding ascii (or Set-Content), or save the file as ANSI; converting its line "
                                 "ends does not help"});
    // Each character below 256 back to its byte, when all are.
    std::string bytes = file.Read(0, file.Size());
    std::string text;
    bool narrow = bytes.size() % 2 == 0;
    // Collects the low byte of each pair and stops at the first pair whose high byte is not 0.
    // That pair's low byte is pushed too, so text.size() - 1 is then the index of the character
    // that stopped it.
    for (size_t i = mark ? 2 : 0; narrow && i + 1 < bytes.size(); i += 2) {
        const unsigned char high = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        narrow = high == 0;
        text.push_back(bytes[little ? i : i + 1]);
    }
    // The repair replaces bytes 0 to file.Size(), so it is offered only when those are the whole
    // file; over a part it would leave a tail in UTF-16.
    if (narrow && whole) {
        d.FixIts.push_back({0, file.Size(), text});
    } else if (!narrow && bytes.size() % 2 == 0) {
        // The repair would have to choose bytes for it: it is left to the author.
        const int64_t at = (mark ? 2 : 0) + 2 * static_cast<int64_t>(text.size() - 1);
        // With a mark, "ab" and then U+0142 leave three bytes in text, so the place is 2 + 2 * 2 =
        // 6, the third character's first byte. An odd size does not get here, so text holds at
        // least one byte.
        d.Notes.push_back({PlaceOf(file, at), "the character at byte " + std::to_string(at) +
                                                  " is above U+00FF and has no single-byte form, so the text is "
                                                  "not rewritten mechanically"});
    }
    return true;
}

}  // namespace

// Adds the full counts, not the diagnostics kept, so a kind found more often than it is listed
// still counts in full.
int64_t TCheckedFile::WarningCount() const {
    int64_t count = 0;
    for (const TKindTotal& t : Totals) count += t.Count;
    return count;
}

std::string TCheckedFile::ShownName() const { return Path == "-" ? "<stdin>" : Path; }

std::string TCheckedFile::TextName() const { return ControlBytesEscaped(ShownName()); }

// The load's error is pushed first, and the two early returns come before the sort, so in those
// cases it stays at the head of the list.
TCheckedFile LoadAndCheck(const std::string& path, const TCheckOptions& options) {
    TCheckedFile f;
    f.Path = path;
    f.Model.reset(CreateTriStrips());
    ReadChecked(path, *f.Model, f.Load, options.BlockSize, options.Growing);
    f.Result = f.Load.Result;
    TFileBytes file(f.Load.Bytes(), f.Load.EndsCounted ? &f.Load.Ends : nullptr);
    if (!f.Loads()) {
        f.Diagnostics.push_back(FailureDiagnostic(f, file));
        // Another format under a PLOM name: what it is, and no PLOM advice
        // or repair, which could only damage it.
        const std::string_view bytes = f.Load.Bytes();
        const TForeignFormat foreign = DetectForeignFormat(bytes.substr(0, 4096), f.Load.FileSize);
        if (foreign != TForeignFormat::None) {
            TDiagnostic& d = f.Diagnostics.back();
            d.Notes = {{TPlace(), ForeignFormatNote(foreign, f.TextName())}};
            d.FixIts.clear();
            return f;
        }
        if (TDiagnostic encoding; EncodingDiagnostic(file, f.Load.FileSize == file.Size(), encoding)) {
            f.Diagnostics.push_back(std::move(encoding));
            f.Totals.push_back({f.Diagnostics.back().Kind, 1, 1});
            return f;
        }
    }
    // Worked out before the return for options.Warnings, so a caller that wants no warnings still
    // gets the base. It is taken from the model, hence only after a load that succeeded.
    if (f.Loads()) f.IndexBase = ModelIndexBase(*f.Model);
    if (!options.Warnings) return f;
    // After a failure only line ends are looked at; the full search needs a loaded model and its
    // index base.
    const std::vector<TWarningKind> kinds =
        f.Loads() ? CollectWarnings(f.Load, *f.Model, f.IndexBase, file) : CollectLineEndWarnings(f.Load, *f.Model, file);
    for (const TWarningKind& k : kinds) {
        for (const TWarning& w : k.First) {
            TDiagnostic d;
            d.Severity = TSeverity::Warning;
            d.Kind = k.Name;
            d.Place = PlaceOf(file, w.Offset);
            d.Message = w.Text;
            for (const TNote& n : w.Notes)
                d.Notes.push_back({n.Offset < 0 ? TPlace() : PlaceOf(file, n.Offset), n.Text});
            d.FixIts = w.FixIts;
            d.Place.Element = w.Element;
            f.Diagnostics.push_back(std::move(d));
        }
        f.Totals.push_back({k.Name, k.Count, static_cast<int64_t>(k.First.size())});
    }
    // File order; what has no line comes last.
    std::stable_sort(f.Diagnostics.begin(), f.Diagnostics.end(), [](const TDiagnostic& a, const TDiagnostic& b) {
        // As unsigned, an offset of -1 becomes the largest value and sorts last with no test of
        // its own. The sort is stable, so at equal offsets the load's error, pushed first, stays
        // ahead of the warnings.
        return static_cast<uint64_t>(a.Place.Offset) < static_cast<uint64_t>(b.Place.Offset);
    });
    return f;
}

}  // namespace plomtool
