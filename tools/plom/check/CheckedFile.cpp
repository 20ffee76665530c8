#include "tools/plom/check/CheckedFile.h"

#include "tools/plom/check/QuotedText.h"

#include <algorithm>

#include "loader/LineReader.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "tools/plom/check/ElementNumber.h"
#include "tools/plom/check/ModelIndices.h"
#include "tools/plom/check/FailureWords.h"
#include "tools/plom/check/FileBytes.h"
#include "tools/plom/check/ForeignFormat.h"
#include "tools/plom/check/EncodingDiagnostic.h"
#include "tools/plom/check/Warnings.h"

namespace plomtool {

namespace {

// The kind of each failure of the load, in the order of TLoadFailureKind.
constexpr TKind FailureKinds[] = {
    TKind::LoadFailure,  // None: a failure that told no kind
    TKind::BadInfoLine,   TKind::BadFormatKey,  TKind::BadFormatWord, TKind::NoVertexCount, TKind::BadDimTag,
    TKind::BadDimension,  TKind::BadLenTag,     TKind::NegativeCount, TKind::CountTooLarge, TKind::OutOfMemory,
    TKind::CannotOpen,    TKind::CannotRead,    TKind::CannotClose,   TKind::NotOpen,       TKind::InvalidNumber,
    TKind::LoadFailure,  // Other
};
static_assert(sizeof FailureKinds / sizeof FailureKinds[0] == static_cast<size_t>(TLoadFailureKind::Other) + 1);

TDiagnostic FailureDiagnostic(const TCheckedFile& f, TFileBytes& file) {
    const TFailureWords w = DescribeFailure(f.Load, *f.Model, file);
    // A file that could not be opened has no line: the diagnostic is of the
    // file as a whole, so that an editor jumps to no place in it.
    TDiagnostic d = MakeDiagnostic(FailureKinds[static_cast<size_t>(f.Load.Log.Failure.Kind)], w.Offset,
                                   MessageOnOneLine(f.Result) + " (code " + std::to_string(f.Result) +
                                       "): " + w.Expected + ", found " + w.Found);
    d.Code = f.Result;
    d.ModuleMessage = MessageOnOneLine(f.Result);
    d.Expected = w.Expected;
    d.Found = w.Found;
    d.Notes = w.Notes;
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
    if (!d.HasFixIts() && lf.Stage == CodeBadInfo && file.Encoding() == TEncoding::Bytes)
        d.CrsBefore = file.LineEnds().LoneLf;
    // A count above the elements a section holds: the next section's header
    // read as the first number of one more. The count of those present.
    const char* const key = lf.Stage == CodeBadVertices    ? plomword::VertexCountKey
                            : lf.Stage == CodeBadTriangles ? plomword::TriangleCountKey
                                                           : nullptr;
    const int64_t begin = key && lf.Element >= 0 ? f.Load.Places.Element(lf.Stage, lf.Element) : -1;
    if (!d.HasFixIts() && begin >= 0 && lf.Kind == TLoadFailureKind::InvalidNumber &&
        file.SkipBlanks(begin) == d.Place.Offset && file.TokenAt(d.Place.Offset, 1) == "[" &&
        f.Load.Log.VisitsOf(lf.Stage).size() == 1)
        for (const THeaderGroup& g : f.Load.Log.Groups)
            if (g.IsKey && CompareNoCase(g.Group, key) == 0) {
                const int64_t at = file.SkipBlanks(g.Offset + plomrule::ValueOffset);
                d.FixIts = {{at, at + static_cast<int64_t>(file.TokenAt(at, plomrule::IntegerTokenSize).size()),
                             std::to_string(lf.Element)}};
            }
    return d;
}

}  // namespace

int64_t TCheckedFile::WarningCount() const {
    int64_t count = 0;
    for (const TKindTotal& t : Totals) count += t.Count;
    return count;
}

std::string TCheckedFile::ShownName() const { return Path == "-" ? "<stdin>" : Path; }

std::string TCheckedFile::TextName() const { return ControlBytesEscaped(ShownName()); }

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
            d.CrsBefore = {};
            PlaceDiagnostics(f.Diagnostics, file);
            return f;
        }
        if (TDiagnostic encoding; EncodingDiagnostic(file, f.Load.FileSize == file.Size(), encoding)) {
            f.Diagnostics.push_back(std::move(encoding));
            f.Totals.push_back({f.Diagnostics.back().Kind, 1, 1});
            PlaceDiagnostics(f.Diagnostics, file);  // the failure first, as it is the verdict
            return f;
        }
    }
    if (f.Loads()) f.IndexBase = ModelIndexBase(*f.Model);
    if (options.Warnings) {
        std::vector<TWarningKind> kinds = f.Loads() ? CollectWarnings(f.Load, *f.Model, f.IndexBase, file,
                                                                    options.AllWarnings ? INT64_MAX : WarningsShownPerKind)
                                                    : CollectLineEndWarnings(f.Load, *f.Model, file);
        for (TWarningKind& k : kinds) {
            f.Totals.push_back({k.Kind, k.Count, static_cast<int64_t>(k.First.size())});
            for (TDiagnostic& d : k.First) f.Diagnostics.push_back(std::move(d));
        }
    }
    // File order; what has no line comes last.
    std::stable_sort(f.Diagnostics.begin(), f.Diagnostics.end(), [](const TDiagnostic& a, const TDiagnostic& b) {
        return static_cast<uint64_t>(a.Place.Offset) < static_cast<uint64_t>(b.Place.Offset);
    });
    PlaceDiagnostics(f.Diagnostics, file);
    return f;
}

void PlaceDiagnostics(std::vector<TDiagnostic>& diagnostics, TFileBytes& file) {
    for (TDiagnostic& d : diagnostics) {
        PlaceAt(file, d.Place);
        for (TDiagnosticNote& n : d.Notes) PlaceAt(file, n.Place);
    }
}

void PlaceAt(TFileBytes& file, TPlace& place) {
    if (place.Offset < 0) return;
    const TTextPosition at = file.PositionOf(place.Offset);
    place.Line = at.Line;
    place.Column = at.Column;
}

}  // namespace plomtool
