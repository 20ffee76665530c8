#pragma once
// Where each element of a load stood, as the loader's own loops told its
// hook while they read: the tools name lines from these and never read a
// section again. A section read twice keeps the places of its last reading.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "contract/ResultCodes.h"
#include "loader/ElementHook.h"

namespace plomtool {

// Of one element: the reader's position before its first number (for a
// strip: before its tag) and after its last (-1 while not read).
struct TElementSpan {
    int64_t Begin;
    int64_t End = -1;
};

struct TStripPlaces {
    int64_t Colour = -1;     // before the first number after "col="; -1: no colour line
    int64_t Length = -1;     // before the value after "len="
    size_t FirstIndex = 0;   // into TElementPlaces::Indices
    int32_t IndicesRead = 0;
};

class TElementPlaces {
public:
    // Per section, by stage: vertices, normals, triangles, strips.
    std::vector<TElementSpan> Spans[4];
    std::vector<TStripPlaces> Strips;
    std::vector<int64_t> Indices;  // before each strip index, strip after strip

    const std::vector<TElementSpan>& Of(int32_t stage) const { return Spans[stage - CodeBadVertices]; }
    // -1 where the load did not get there.
    int64_t Element(int32_t stage, int64_t element) const;
    int64_t StripIndex(int64_t strip, int64_t k) const;

    void Begin(int32_t stage, int32_t element, int64_t offset);
    void End(int64_t offset) {
        if (current_) current_->back().End = offset;
    }
    void StripPart(int32_t part, int64_t offset);

private:
    std::vector<TElementSpan>* current_ = nullptr;
};

// The hook the loader's loops call (loader/ElementHook.h).
struct TElementPlacesHook {
    TElementPlaces* Places;
    void Element(int32_t stage, int32_t element, int64_t offset) { Places->Begin(stage, element, offset); }
    void ElementRead(int64_t offset) { Places->End(offset); }
    void StripPart(int32_t part, int64_t offset) { Places->StripPart(part, offset); }
};

}  // namespace plomtool
