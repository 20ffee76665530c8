#pragma once
// Where each element of a load stood, as the loader's own loops told its
// hook while they read: the tools name lines from these and never read a
// section again. A section read twice keeps the places of its last reading.
// The places stop where the reader stops moving (the end of the text, where
// a count asks for more than the file holds) or memory runs out: what a file
// declares never costs more than what it holds, and the load goes on as the
// module's.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "contract/ResultCodes.h"
#include "loader/Deklarace.h"
#include "loader/ElementHook.h"
#include "tools/plom/PlaceList.h"

namespace plomtool {

struct TStripPlaces {
    int64_t Colour = -1;     // before the first number after "col="; -1: no colour line
    int64_t Length = -1;     // before the value after "len="
    size_t FirstIndex = 0;   // into TElementPlaces::Indices
    int32_t IndicesRead = 0;
};

class TElementPlaces {
public:
    // Per section, by stage (vertices, normals, triangles, strips), of each
    // element: the reader's position before its first number (for a strip:
    // before its tag).
    TPlaceList Begins[4];
    // And how far the reader stood behind that when the element's numbers
    // were read (vertices, normals, triangles); LongElement when that is
    // LongElement bytes or more.
    std::vector<uint16_t> Lengths[3];
    static constexpr uint16_t LongElement = 65535;
    // Of the element that begins at begin; -1 when unknown or too long to keep.
    int64_t End(int32_t stage, size_t element, int64_t begin) const {
        const std::vector<uint16_t>& lengths = Lengths[stage - CodeBadVertices];
        if (element >= lengths.size() || lengths[element] == LongElement) return -1;
        return begin + lengths[element];
    }
    int64_t TextEnd = std::numeric_limits<int64_t>::max();  // the file's size, where known
    bool Stopped = false;  // no places kept from here on
    std::vector<TStripPlaces> Strips;
    TPlaceList Indices;  // before each strip index, strip after strip

    const TPlaceList& Of(int32_t stage) const { return Begins[stage - CodeBadVertices]; }
    // -1 where the load did not get there.
    int64_t Element(int32_t stage, int64_t element) const;
    int64_t StripIndex(int64_t strip, int64_t k) const;

    // Called by the loader's loops, per element: inline, the rare work aside.
    // elements: the section's count, known when its first element begins.
    void Begin(int32_t stage, int32_t element, int64_t offset, int64_t elements) {
        if (Stopped) return;
        try {
            if (element == 0) StartSection(stage, elements, offset);
            else if (offset == current_->back()) Stopped = true;  // the reader no longer moves
            if (Stopped) return;
            current_->push_back(offset);
            if (stage == CodeBadStrips) Strips.push_back({-1, -1, Indices.size(), 0});
        } catch (const std::bad_alloc&) {
            Stopped = true;
        }
    }
    void StripPart(int32_t part, int64_t offset) {
        if (Stopped) return;
        TStripPlaces& s = Strips.back();
        if (part >= 0) {
            if (s.IndicesRead > 0 && offset == Indices.back()) {
                Stopped = true;
                return;
            }
            try {
                Indices.push_back(offset);
                ++s.IndicesRead;
            } catch (const std::bad_alloc&) {
                Stopped = true;
            }
        } else if (part == StripColourPart) {
            s.Colour = offset;
        } else if (part == StripLengthPart) {
            s.Length = offset;
        }
    }
    void Read(int64_t offset) {
        if (Stopped) return;
        const int64_t n = offset - current_->back();
        try {
            lengths_->push_back(n < LongElement ? static_cast<uint16_t>(n) : LongElement);
        } catch (const std::bad_alloc&) {
            Stopped = true;
        }
    }

private:
    // A section begins (again): what an earlier reading of it left goes.
    void StartSection(int32_t stage, int64_t elements, int64_t offset);
    TPlaceList* current_ = nullptr;
    std::vector<uint16_t>* lengths_ = nullptr;
};

// The hook the loader's loops call (loader/ElementHook.h).
struct TElementPlacesHook {
    TElementPlaces* Places;
    const TTriStrips* Model;  // the model being read, for its counts
    void Element(int32_t stage, int32_t element, int64_t offset) {
        Places->Begin(stage, element, offset,
                      stage == CodeBadTriangles ? Model->TriangleCount
                      : stage == CodeBadStrips  ? Model->StripCount
                                                : Model->VertexCount);
    }
    void ElementRead(int64_t offset) { Places->Read(offset); }
    void StripPart(int32_t part, int64_t offset) { Places->StripPart(part, offset); }
};

}  // namespace plomtool
