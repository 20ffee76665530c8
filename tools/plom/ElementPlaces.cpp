/*
 * Records the byte offsets at which elements begin as a section is read, and answers later lookups
 * from them. Begin must come before the StripPart calls of its strip, as parts go to the newest
 * strip.
 */
#include "tools/plom/ElementPlaces.h"

namespace plomtool {

void TElementPlaces::Begin(int32_t stage, int32_t element, int64_t offset) {
    current_ = &Spans[stage - CodeBadVertices];
    // Element 0 starts the section afresh, so a section read a second time replaces the earlier
    // offsets instead of adding to them.
    if (element == 0) {
        current_->clear();
        if (stage == CodeBadStrips) Strips.clear(), Indices.clear();
    }
    current_->push_back({offset});
    if (stage == CodeBadStrips) {
        TStripPlaces strip;
        // All strips share one flat Indices array. After a first strip of 4 indices, the second
        // has FirstIndex 4, and its index 1 is Indices[5].
        strip.FirstIndex = Indices.size();
        Strips.push_back(strip);
    }
}

void TElementPlaces::StripPart(int32_t part, int64_t offset) {
    if (Strips.empty()) return;
    TStripPlaces& s = Strips.back();
    if (part == StripColourPart) s.Colour = offset;
    else if (part == StripLengthPart) s.Length = offset;
    else Indices.push_back(offset), ++s.IndicesRead;
}

int64_t TElementPlaces::Element(int32_t stage, int64_t element) const {
    const std::vector<TElementSpan>& spans = Of(stage);
    return element >= 0 && element < static_cast<int64_t>(spans.size()) ? spans[static_cast<size_t>(element)].Begin
                                                                        : -1;
}

int64_t TElementPlaces::StripIndex(int64_t strip, int64_t k) const {
    if (strip < 0 || strip >= static_cast<int64_t>(Strips.size())) return -1;
    const TStripPlaces& s = Strips[static_cast<size_t>(strip)];
    if (k == StripLengthPart) return s.Length;
    // Bounded by the indices actually recorded, not the stated length, so a strip cut short gives
    // -1 rather than an offset from the next strip.
    return k >= 0 && k < s.IndicesRead ? Indices[s.FirstIndex + static_cast<size_t>(k)] : -1;
}

}  // namespace plomtool
