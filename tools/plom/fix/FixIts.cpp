#include "tools/plom/fix/FixIts.h"

#include <algorithm>

#include "loader/RealConversion.h"
#include "loader/ReadingRules.h"

namespace plomtool {
namespace {

struct TEdit {
    const TFixIt* Fix;
    size_t Owner;  // index of its diagnostic
};

// Two edits clash when they share a byte, when both insert at one point, or
// when one inserts inside the other's range.
bool Clash(const TFixIt& a, const TFixIt& b) {
    if (a.Begin == a.End && b.Begin == b.End) return a.Begin == b.Begin;
    if (a.Begin == a.End) return a.Begin > b.Begin && a.Begin < b.End;
    if (b.Begin == b.End) return b.Begin > a.Begin && b.Begin < a.End;
    return a.Begin < b.End && b.Begin < a.End;
}

// The runs of bytes above 32 in text that the reader takes as numbers.
std::vector<std::string> Numbers(const std::string& text) {
    std::vector<std::string> numbers;
    for (size_t at = 0; at < text.size();) {
        if (plomrule::EndsToken(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !plomrule::EndsToken(static_cast<unsigned char>(text[end]))) ++end;
        long double value;
        if (ConvertRealToken(text.data() + at, static_cast<int32_t>(end - at), value))
            numbers.push_back(text.substr(at, end - at));
        at = end;
    }
    return numbers;
}

// Whether every number the fix-its touch, taken whole, is still there in
// order after them.
bool KeepsNumbers(const std::string& bytes, const TDiagnostic& d) {
    const size_t size = bytes.size();
    auto inToken = [&bytes](size_t i) { return !plomrule::EndsToken(static_cast<unsigned char>(bytes[i])); };
    for (const TFixIt& f : d.FixIts) {
        size_t begin = static_cast<size_t>(f.Begin), end = static_cast<size_t>(f.End);
        while (begin > 0 && inToken(begin - 1)) --begin;
        while (end < size && inToken(end)) ++end;
        const std::vector<std::string> before = Numbers(bytes.substr(begin, end - begin));
        const std::vector<std::string> after =
            Numbers(bytes.substr(begin, static_cast<size_t>(f.Begin) - begin) + f.Replacement +
                    bytes.substr(static_cast<size_t>(f.End), end - static_cast<size_t>(f.End)));
        size_t kept = 0;
        for (size_t j = 0; kept < before.size() && j < after.size(); ++j)
            if (before[kept] == after[j]) ++kept;
        if (kept < before.size()) return false;
    }
    return true;
}

// The fix-its of diagnostics as a list each, their CRs before lone LFs
// written out.
std::vector<TDiagnostic> Listed(const std::vector<TDiagnostic>& diagnostics) {
    std::vector<TDiagnostic> listed = diagnostics;
    for (TDiagnostic& d : listed) {
        d.FixIts = d.AllFixIts();
        d.CrsBefore = {};
    }
    return listed;
}

// A CR put in at each offset of crs (all inside bytes), in one pass.
std::string WithCrs(const std::string& bytes, const TOffsetList& crs) {
    std::string out;
    out.reserve(bytes.size() + static_cast<size_t>(crs.Count()));
    size_t at = 0;
    crs.ForEach([&](int64_t cr) {
        out.append(bytes, at, static_cast<size_t>(cr) - at);
        out += '\r';
        at = static_cast<size_t>(cr);
    });
    out.append(bytes, at, std::string::npos);
    return out;
}

TFixedText ApplyListed(const std::string& bytes, const std::vector<TDiagnostic>& diagnostics);

}  // namespace

TFixedText ApplyFixIts(const std::string& bytes, const std::vector<TDiagnostic>& diagnostics) {
    // The common repair of a whole file, every line end given its CR, made
    // in one pass; with others, its insertions take their turn with theirs.
    const TDiagnostic* crs = nullptr;
    size_t repairs = 0;
    for (const TDiagnostic& d : diagnostics) {
        repairs += d.HasFixIts();
        if (!d.CrsBefore.Empty()) crs = &d;
    }
    if (!crs) return ApplyListed(bytes, diagnostics);
    if (repairs == 1 && crs->FixIts.empty() && crs->CrsBefore.Last() <= static_cast<int64_t>(bytes.size())) {
        TFixedText result;
        result.Bytes = WithCrs(bytes, crs->CrsBefore);
        result.Applied.push_back(crs);
        return result;
    }
    const std::vector<TDiagnostic> listed = Listed(diagnostics);
    TFixedText result = ApplyListed(bytes, listed);
    // Told of the diagnostics given, not of their lists.
    for (auto* v : {&result.Applied, &result.Overlapping})
        for (const TDiagnostic*& d : *v) d = &diagnostics[static_cast<size_t>(d - listed.data())];
    return result;
}

namespace {

TFixedText ApplyListed(const std::string& bytes, const std::vector<TDiagnostic>& diagnostics) {
    const int64_t size = static_cast<int64_t>(bytes.size());
    std::vector<bool> taken(diagnostics.size(), false);
    for (size_t d = 0; d < diagnostics.size(); ++d) {
        const auto& fixes = diagnostics[d].FixIts;
        taken[d] = !fixes.empty() && std::all_of(fixes.begin(), fixes.end(), [size](const TFixIt& f) {
            return f.Begin >= 0 && f.Begin <= f.End && f.End <= size;
        });
    }
    std::vector<bool> keeps(diagnostics.size(), false);
    for (size_t d = 0; d < diagnostics.size(); ++d) keeps[d] = taken[d] && KeepsNumbers(bytes, diagnostics[d]);
    TFixedText result;
    std::vector<TEdit> edits;
    // Sorted by place, a clash lies between neighbours; of a clashing pair
    // the one that keeps every number it touches goes first, else the
    // earlier, and the other waits; the rest are sorted again.
    for (bool clashed = true; clashed;) {
        clashed = false;
        edits.clear();
        for (size_t d = 0; d < diagnostics.size(); ++d)
            if (taken[d])
                for (const TFixIt& f : diagnostics[d].FixIts) edits.push_back({&f, d});
        std::stable_sort(edits.begin(), edits.end(), [](const TEdit& a, const TEdit& b) {
            return a.Fix->Begin != b.Fix->Begin ? a.Fix->Begin < b.Fix->Begin : a.Fix->End < b.Fix->End;
        });
        // By place, an edit that clashes with any before it clashes with
        // the one just before or with the one that reaches furthest.
        size_t furthest = 0;
        for (size_t i = 1; i < edits.size() && !clashed; ++i) {
            for (const size_t k : {i - 1, furthest}) {
                if (clashed || edits[k].Owner == edits[i].Owner || !Clash(*edits[k].Fix, *edits[i].Fix)) continue;
                const size_t a = edits[k].Owner, b = edits[i].Owner;
                const size_t waits = keeps[a] != keeps[b] ? (keeps[a] ? b : a) : std::max(a, b);
                taken[waits] = false;
                result.Overlapping.push_back(&diagnostics[waits]);
                clashed = true;
            }
            if (edits[i].Fix->End > edits[furthest].Fix->End) furthest = i;
        }
    }
    int64_t at = 0;
    for (const TEdit& e : edits) {
        result.Bytes.append(bytes, static_cast<size_t>(at), static_cast<size_t>(e.Fix->Begin - at));
        result.Bytes += e.Fix->Replacement;
        at = e.Fix->End;
    }
    result.Bytes.append(bytes, static_cast<size_t>(at), std::string::npos);
    for (size_t d = 0; d < diagnostics.size(); ++d)
        if (taken[d]) result.Applied.push_back(&diagnostics[d]);
    return result;
}

}  // namespace

}  // namespace plomtool
