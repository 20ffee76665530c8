#include "tools/plom/FixIts.h"

#include <algorithm>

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

}  // namespace

TFixedText ApplyFixIts(const std::string& bytes, const std::vector<TDiagnostic>& diagnostics) {
    const int64_t size = static_cast<int64_t>(bytes.size());
    std::vector<bool> taken(diagnostics.size(), false);
    for (size_t d = 0; d < diagnostics.size(); ++d) {
        const auto& fixes = diagnostics[d].FixIts;
        taken[d] = !fixes.empty() && std::all_of(fixes.begin(), fixes.end(), [size](const TFixIt& f) {
            return f.Begin >= 0 && f.Begin <= f.End && f.End <= size;
        });
    }
    TFixedText result;
    std::vector<TEdit> edits;
    // Sorted by place, a clash lies between neighbours; the later diagnostic
    // of a clashing pair waits, and the rest are sorted again.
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
                const size_t later = std::max(edits[k].Owner, edits[i].Owner);
                taken[later] = false;
                result.Overlapping.push_back(&diagnostics[later]);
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

}  // namespace plomtool
