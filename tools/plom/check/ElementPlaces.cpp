/*
 * Prepares the lists of file offsets that the loader's hook fills and answers lookups in them,
 * with -1 for what was not reached. StartSection must run before a section's first offset is
 * stored, since it selects the list that later calls append to.
 */
#include "tools/plom/check/ElementPlaces.h"

namespace plomtool {

void TElementPlaces::StartSection(int32_t stage, int64_t elements, int64_t offset) {
    // Room for what the rest of the file can hold, at two bytes an element.
    if (TextEnd > offset && elements > (TextEnd - offset) / 2 + 1) elements = (TextEnd - offset) / 2 + 1;
    current_ = &Begins[stage - CodeBadVertices];
    current_->clear();
    current_->reserve(static_cast<size_t>(elements));
    // Strip entries refer to Indices by position, so both are emptied together.
    if (stage == CodeBadStrips) {
        Strips.clear();
        Indices.clear();
        DoubtfulIndices.clear();
        Strips.reserve(static_cast<size_t>(elements));
    } else {
        shape_ = &Shapes[stage - CodeBadVertices];
        *shape_ = TLineShape();
    }
}

int64_t TElementPlaces::Element(int32_t stage, int64_t element) const {
    const TPlaceList& begins = Of(stage);
    return element >= 0 && element < static_cast<int64_t>(begins.size()) ? begins[static_cast<size_t>(element)] : -1;
}

int64_t TElementPlaces::StripIndex(int64_t strip, int64_t k) const {
    if (strip < 0 || strip >= static_cast<int64_t>(Strips.size())) return -1;
    const TStripPlaces& s = Strips[static_cast<size_t>(strip)];
    if (k == StripLengthPart) return s.Length;
    // Indices runs on from strip to strip; without the check against IndicesRead, a k too large
    // would return a place in the next strip.
    return k >= 0 && k < s.IndicesRead ? Indices[s.FirstIndex + static_cast<size_t>(k)] : -1;
}

}  // namespace plomtool
