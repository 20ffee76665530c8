#pragma once
// What every warning check reads (the load, the model, the file's bytes) and
// where it puts what it finds: per kind, the first few diagnostics with their
// places and a count of all. The checks themselves are functions of their
// own (WarningChecks.h); this holds only what they share.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/check/CheckedLoad.h"
#include "tools/plom/check/Diagnostic.h"
#include "tools/plom/check/FileBytes.h"

namespace plomtool {

// The warnings of one kind: the first few with their places, and how many
// there are in all.
struct TWarningKind {
    TKind Kind;
    std::vector<TDiagnostic> First;
    int64_t Count = 0;
};

constexpr size_t WarningsShownPerKind = 3;

// An element of a section, and a part of it: a coordinate of a vertex; for
// strips, the index k, or StripTagPart for the strip's first line and
// StripLengthPart for its length value.
struct TElementRef {
    int32_t Element;
    int32_t Part;
};

// A warning at an offset, its kind given when it is added.
inline TDiagnostic Warning(int64_t offset, std::string text) {
    return MakeDiagnostic(TKind::LoadFailure, offset, std::move(text));
}

std::string SectionOf(int32_t stage);

class TWarningSearch {
public:
    TWarningSearch(const TCheckedLoad& load, const TTriStrips& model, int32_t indexBase, TFileBytes& file)
        : Load(load), Model(model), File(file), IndexBase(indexBase) {}

    const TCheckedLoad& Load;
    const TTriStrips& Model;
    TFileBytes& File;
    const int32_t IndexBase;
    int32_t TrianglesRead = 0;  // the triangles the file held (ElementsRead)
    // How many diagnostics of a kind are made; the rest are only counted.
    int64_t ShownPerKind = WarningsShownPerKind;

    // A diagnostic of the kind: kept among the first few, counted always.
    void Add(TKind kind, TDiagnostic d);
    void Add(TKind kind, int64_t offset, const std::string& text) { Add(kind, Warning(offset, text)); }
    // Diagnostics of the kind found but not made.
    void CountMore(TKind kind, int64_t more) { Of(kind).Count += more; }
    // The first diagnostics of a kind about elements, placed at their tokens;
    // count: all there are.
    void AddPlaced(TKind kind, int32_t stage, const std::vector<TElementRef>& refs,
                   const std::vector<std::string>& texts, int64_t count);
    // The kinds found, in the order they were first added.
    std::vector<TWarningKind> Found();

    std::string LineOf(int64_t offset) { return std::to_string(File.PositionOf(offset).Line); }
    const TSectionVisit* LastVisit(int32_t stage) const;
    // Where the elements' tokens stand, from the last visit of their section.
    std::vector<int64_t> Places(int32_t stage, const std::vector<TElementRef>& refs);
    // The header's count after key replaced by count, when the key is there.
    std::optional<TFixIt> CountFix(const char* key, int64_t count);
    // A count line for a header without key: inserted after the header's
    // last key line.
    std::optional<TFixIt> CountLineFix(const char* key, int64_t count);
    // The dimension a vertex section declared.
    int32_t Dimension(const TSectionVisit& visit);
    // Elements of a section that the file held: none without a visit, fewer
    // when the file ended inside its last visit.
    int64_t ElementsRead(int32_t stage, int64_t count);
    // The element a ref names, numbered from 1.
    static TElementPlace ElementOf(int32_t stage, const TElementRef& r);

private:
    TWarningKind& Of(TKind kind);
    std::vector<TWarningKind> kinds_;
};

}  // namespace plomtool
