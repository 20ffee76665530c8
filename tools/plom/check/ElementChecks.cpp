/*
 * Searches a loaded model for indices that miss the vertices, triangles that repeat a vertex,
 * strips with fewer than three indices, and coordinates or normals that are not finite. The checks
 * read the model through the shared TWarningSearch and add their findings to it. The per-element
 * checks count every hit but build references and texts only up to ws.ShownPerKind, then pass the
 * lot to AddPlaced; the index checks give one summarising diagnostic each. Walks over triangles
 * are bounded by ws.TrianglesRead.
 */
#include "tools/plom/check/WarningChecks.h"

#include <cmath>

#include "loader/ElementHook.h"
#include "loader/PLOM_parser.h"
#include "tools/plom/check/ElementNumber.h"
#include "tools/plom/check/ModelIndices.h"
#include "tools/plom/check/QuotedText.h"
#include "tools/plom/check/SectionWords.h"

namespace plomtool {

namespace {

// Entry n of refs belongs to entry n of texts, so the two must grow together. The count may be
// larger than both, which tells AddPlaced how many hits there were in all.
void NonFinite(TWarningSearch& ws, TKind kind, int32_t stage, const AVertex& a, const char* what, const char* part) {
    std::vector<TElementRef> refs;
    std::vector<std::string> texts;
    int64_t count = 0;
    for (int32_t i = 0; i < a.Length(); ++i) {
        const double c[3] = {a[i].X, a[i].Y, a[i].Z};
        for (int32_t j = 0; j < 3; ++j) {
            if (std::isfinite(c[j])) continue;
            if (count++ < ws.ShownPerKind) {
                // A vertex is placed at the offending component, an element of another stage at
                // its start.
                refs.push_back({i, stage == CodeBadVertices ? j : 0});
                texts.push_back(std::string(what) + " " + ElementNumberText(i) + " has " + part + " that is " +
                                (std::isnan(c[j]) ? "not a number" : "infinite") +
                                " (the number is beyond a Double)");
            }
            // One hit per element: a vertex of 1, infinity and NaN is reported once, as infinite,
            // for its second component.
            break;
        }
    }
    ws.AddPlaced(kind, stage, refs, texts, count);
}

// No index is 0 and every one names a vertex when counted from 1.
void FromOne(TWarningSearch& ws) {
    // Points at the first triangle, or, when no triangles were read, at the first strip that holds
    // an index. Empty strips are passed over because they have no index to point to. The caller
    // has already made sure that some index exists.
    int32_t stage = CodeBadTriangles;
    TElementRef first{0, 0};
    if (ws.TrianglesRead == 0) {
        stage = CodeBadStrips;
        while (first.Element < ws.Model.Strips.Length() && ws.Model.Strips[first.Element].Indices.Length() == 0)
            ++first.Element;
    }
    TDiagnostic w = Warning(ws.Places(stage, {first})[0],
                            "the indices appear to count from 1; `plom fix --index-base-from 1` renumbers them");
    w.Place.Element = TWarningSearch::ElementOf(stage, first);
    ws.Add(TKind::IndicesFromOne, std::move(w));
}

}  // namespace

void Indices(TWarningSearch& ws) {
    const int32_t base = ws.IndexBase;
    // Both ends are inclusive: 8 vertices allow 0 to 7 for base 0 and 1 to 8 for base 1.
    const int64_t low = base, high = int64_t(ws.Model.VertexCount) - 1 + base;
    const TIndexSummary all = SummariseIndices(ws.Model, ws.TrianglesRead);
    // This hint does not depend on the base in use. With 8 vertices and base 0, indices 1 to 8
    // give this warning and, because 8 is above 7, the one below as well; indices 1 to 7 give this
    // one alone.
    if (all.Any && !all.Zero && all.Smallest >= 1 && all.Largest <= ws.Model.VertexCount) FromOne(ws);
    if (!all.Any || (all.Smallest >= low && all.Largest <= high)) return;  // the common model, in one quick walk
    int64_t outside = 0;
    int32_t firstStage = 0, element = -1, part = -1, value = 0;
    for (int32_t i = 0; i < ws.TrianglesRead; ++i)
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t v = ws.Model.Triangles[i].V[k];
            if (v < low || v > high) {
                // The count goes up for every index outside, but only the first is remembered. The
                // commas keep all four assignments under the one condition. Triangles are walked
                // before strips, so a triangle's index is named first when both have some.
                if (outside++ == 0) firstStage = CodeBadTriangles, element = i, part = k, value = v;
            }
        }
    for (int32_t i = 0; i < ws.Model.Strips.Length(); ++i)
        for (int32_t k = 0; k < ws.Model.Strips[i].Indices.Length(); ++k) {
            const int32_t v = ws.Model.Strips[i].Indices[k];
            if (v < low || v > high) {
                if (outside++ == 0) firstStage = CodeBadStrips, element = i, part = k, value = v;
            }
        }
    // Without a hit firstStage is still 0 and there is no element to place the warning at.
    if (outside == 0) return;
    std::string first;
    int64_t at = -1;
    if (firstStage == CodeBadTriangles) {
        first = "triangle " + ElementNumberText(element) + " has " + std::to_string(value);
        // A triangle is placed at its start, whichever corner is wrong, while a strip index is
        // placed at the index itself. The reference built below repeats the same choice.
        at = ws.Places(CodeBadTriangles, {{element, 0}})[0];
    } else {
        first = "index " + ElementNumberText(part) + " of strip " + ElementNumberText(element) + " is " +
                std::to_string(value);
        at = ws.Places(CodeBadStrips, {{element, part}})[0];
    }
    const TElementRef ref = firstStage == CodeBadTriangles ? TElementRef{element, 0} : TElementRef{element, part};
    TDiagnostic w = Warning(at, "");
    w.Place.Element = ws.ElementOf(firstStage, ref);
    w.Message =
        Counted(outside, "index lies", "indices lie") + " outside the " +
            Grouped(ws.Model.VertexCount) + " vertices for index base " + std::to_string(base) + " (the base the file " +
            "appears to use: " + std::to_string(low) + " to " + std::to_string(high) + "); the first: " + first;
    ws.Add(TKind::IndexOutsideVertices, std::move(w));
}

void DegenerateTriangles(TWarningSearch& ws) {
    std::vector<TElementRef> refs;
    std::vector<std::string> texts;
    int64_t count = 0;
    for (int32_t i = 0; i < ws.TrianglesRead; ++i) {
        const int32_t* v = ws.Model.Triangles[i].V;
        // All three pairs are needed: 4 7 4 is caught only by the last. Index values are compared,
        // not positions, so two different vertices at the same point do not count as a repeat.
        if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) continue;
        if (count++ < ws.ShownPerKind) {
            refs.push_back({i, 0});
            texts.push_back("triangle " + ElementNumberText(i) + " is degenerate: " + std::to_string(v[0]) +
                            " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " repeats a vertex");
        }
    }
    ws.AddPlaced(TKind::DegenerateTriangle, CodeBadTriangles, refs, texts, count);
}

void NonFiniteCoordinates(TWarningSearch& ws) {
    NonFinite(ws, TKind::NonFiniteCoordinate, CodeBadVertices, ws.Model.Vertices, WordsOf(CodeBadVertices).One, "a coordinate");
}

void NonFiniteNormals(TWarningSearch& ws) {
    // Normals are looked at only when the model says it has them.
    if (ws.Model.HasNormals) NonFinite(ws, TKind::NonFiniteNormal, CodeBadNormals, ws.Model.Normals, WordsOf(CodeBadNormals).One,
                  "a component");
}

void ShortStrips(TWarningSearch& ws) {
    std::vector<TElementRef> refs;
    std::vector<std::string> texts;
    int64_t count = 0;
    for (int32_t i = 0; i < ws.Model.Strips.Length(); ++i) {
        // Tests the strip's Len, not the size of its index array, and the warning points at the
        // length value in the file. Zero and negative lengths are reported too.
        const int32_t len = ws.Model.Strips[i].Len;
        if (len >= 3) continue;
        if (count++ < ws.ShownPerKind) {
            refs.push_back({i, StripLengthPart});
            texts.push_back("strip " + ElementNumberText(i) + " has " + std::to_string(len) + " " +
                            Plural(len, "index", "indices") + "; a strip needs at least 3");
        }
    }
    ws.AddPlaced(TKind::ShortStrip, CodeBadStrips, refs, texts, count);
}

}  // namespace plomtool
