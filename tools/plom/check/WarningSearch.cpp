/*
 * Gathers warnings into one entry per kind, and turns element references into file offsets,
 * element names and repairs of header counts. Add and AddPlaced reach their entry through Of,
 * which appends it on first use, so the order of first additions is the order Found returns.
 * Offsets and counts rest on what the load logged about its sections and header groups, with the
 * exact token bounds read from the file's bytes. Found moves the entries out, so it has to be the
 * last call on a search.
 */
#include "tools/plom/check/WarningSearch.h"

#include "loader/ElementHook.h"
#include "loader/PLOM_parser.h"
#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "loader/RealConversion.h"
#include "tools/plom/check/ElementNumber.h"
#include "tools/plom/check/Misspellings.h"

namespace plomtool {

std::string SectionOf(int32_t stage) { return plomword::SectionOf(stage); }

// The reference points into kinds_, and a later call that appends another kind can invalidate it,
// so it is used at once and not kept.
TWarningKind& TWarningSearch::Of(TKind kind) {
    for (TWarningKind& k : kinds_)
        if (k.Kind == kind) return k;
    kinds_.push_back({kind, {}, 0});
    return kinds_.back();
}

void TWarningSearch::Add(TKind kind, TDiagnostic d) {
    TWarningKind& k = Of(kind);
    d.Kind = kind;
    if (static_cast<int64_t>(k.First.size()) < ShownPerKind) k.First.push_back(std::move(d));
    ++k.Count;
}

void TWarningSearch::AddPlaced(TKind kind, int32_t stage, const std::vector<TElementRef>& refs,
                               const std::vector<std::string>& texts, int64_t count) {
    // Leaving before Of keeps a check that found nothing from claiming a place in the order of
    // kinds. Past this point ShownPerKind is not applied: the caller bounds texts, and refs must
    // be at least as long.
    if (count == 0) return;
    const std::vector<int64_t> at = Places(stage, refs);
    TWarningKind& k = Of(kind);
    for (size_t i = 0; i < texts.size(); ++i) k.First.push_back(MakeDiagnostic(kind, at[i], texts[i], ElementOf(stage, refs[i])));
    k.Count += count;
}

std::vector<TWarningKind> TWarningSearch::Found() {
    std::vector<TWarningKind> kinds;
    for (TWarningKind& k : kinds_)
        if (k.Count > 0) kinds.push_back(std::move(k));
    return kinds;
}

const TSectionVisit* TWarningSearch::LastVisit(int32_t stage) const {
    const auto visits = Load.Log.VisitsOf(stage);
    return visits.empty() ? nullptr : visits.back();
}

std::vector<int64_t> TWarningSearch::Places(int32_t stage, const std::vector<TElementRef>& refs) {
    std::vector<int64_t> at;
    for (const TElementRef& r : refs) {
        int64_t a = -1;
        if (stage != CodeBadStrips || r.Part == StripTagPart) a = Load.Places.Element(stage, r.Element);
        else a = Load.Places.StripIndex(r.Element, r.Part);
        // A strip's first line keeps its recorded offset; the other parts move on past blanks to
        // their token.
        if (a >= 0 && stage == CodeBadStrips && r.Part == StripTagPart) {
            at.push_back(a);
            continue;
        }
        if (a >= 0) a = File.SkipBlanks(a);
        // A vertex is recorded by its start, so a coordinate is reached by stepping over the
        // tokens before it: z (Part 2) skips two tokens and the blanks after each. An unknown
        // place stays -1.
        for (int32_t j = 0; stage == CodeBadVertices && a >= 0 && j < r.Part; ++j)
            a = File.SkipBlanks(a + static_cast<int64_t>(File.TokenAt(a, 1 << 20).size()));
        at.push_back(a);
    }
    return at;
}

std::optional<TFixIt> TWarningSearch::CountFix(const char* key, int64_t count) {
    std::optional<TFixIt> fix;
    // The loop goes on after a match, so with the key given twice the last one's number is
    // replaced.
    for (const THeaderGroup& g : Load.Log.Groups)
        if (g.IsKey && CompareNoCase(g.Group, key) == 0) {
            const int64_t at = File.SkipBlanks(g.Offset + plomrule::ValueOffset);
            fix = TFixIt{at, at + static_cast<int64_t>(File.TokenAt(at, plomrule::IntegerTokenSize).size()),
                         std::to_string(count)};
        }
    return fix;
}

std::optional<TFixIt> TWarningSearch::CountLineFix(const char* key, int64_t count) {
    const THeaderGroup* last = nullptr;
    for (const THeaderGroup& g : Load.Log.Groups) {
        // A key written wrongly has a repair of its own.
        if (g.IsKey ? CompareNoCase(g.Group, key) == 0 : MeantHeaderKey(g.Group) == key) return std::nullopt;
        if (g.IsKey) last = &g;
    }
    if (!last) return std::nullopt;
    const int64_t at = File.NextLine(last->Offset);
    return TFixIt{at, at, std::string(key) + "= " + std::to_string(count) + "\r\n"};
}

int32_t TWarningSearch::Dimension(const TSectionVisit& visit) {
    const std::string token =
        File.TokenAt(File.SkipBlanks(visit.Offset + plomrule::TagWidth), plomrule::IntegerTokenSize);
    // A missing, unreadable or out-of-range dimension counts as 3, so ElementsRead can divide by
    // it.
    int32_t dim = 3;
    if (!ConvertIntegerToken(token.data(), static_cast<int32_t>(token.size()), dim)) dim = 3;
    return dim >= 1 && dim <= 3 ? dim : 3;
}

int64_t TWarningSearch::ElementsRead(int32_t stage, int64_t count) {
    const TSectionVisit* v = LastVisit(stage);
    if (!v) return 0;
    if (!v->Ended || v->EndReads == 0 || stage == CodeBadStrips) return count;
    const int64_t per = stage == CodeBadVertices ? Dimension(*v) : 3;
    // EndReads is rounded up to whole elements, since one cut off partway was not held either:
    // with 3 numbers each and EndReads 4, (4 + 2) / 3 = 2 are taken off, and a count of 10 gives
    // 8.
    return count - (v->EndReads + per - 1) / per;
}

TElementPlace TWarningSearch::ElementOf(int32_t stage, const TElementRef& r) {
    static const char* const Axis[] = {"x", "y", "z"};
    TElementPlace e{SectionOf(stage), ElementNumber(r.Element), ""};
    if (stage == CodeBadStrips)
        e.Field = r.Part == StripLengthPart ? plomword::LengthTag
                  : r.Part >= 0             ? "index " + ElementNumberText(r.Part)
                                            : "";
    else if (stage == CodeBadVertices && r.Part >= 0 && r.Part < 3)
        e.Field = Axis[r.Part];
    return e;
}

}  // namespace plomtool
