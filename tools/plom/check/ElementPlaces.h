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
#include <string_view>
#include <vector>

#include "contract/ResultCodes.h"
#include "loader/Deklarace.h"
#include "loader/ElementHook.h"
#include "loader/LineReader.h"
#include "loader/ReadingRules.h"
#include "tools/plom/check/PlaceList.h"

namespace plomtool {

struct TStripPlaces {
    int64_t Colour = -1;     // before the first number after "col="; -1: no colour line
    int64_t Length = -1;     // before the value after "len="
    size_t FirstIndex = 0;   // into TElementPlaces::Indices
    int32_t IndicesRead = 0;
};

// What a section's last reading showed of its elements' lines (vertices,
// normals, triangles): whether text stood after an element's numbers on
// their line, and where numbers ended that the reader's block did not show
// far enough to tell. With neither, and one CR per element in the section,
// every element stands alone on its line.
struct TLineShape {
    bool TextAfter = false;
    std::vector<int64_t> Unseen;
};

class TElementPlaces {
public:
    // Per section, by stage (vertices, normals, triangles, strips), of each
    // element: the reader's position before its first number (for a strip:
    // before its tag).
    TPlaceList Begins[4];
    TLineShape Shapes[3];
    // The strip indices whose line the reader's block did not show to hold
    // them alone: those the shape checks look at.
    std::vector<int64_t> DoubtfulIndices;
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
    void StripPart(int32_t part, const TLineReader& reader) {
        if (Stopped) return;
        const int64_t offset = reader.Position();
        TStripPlaces& s = Strips.back();
        if (part >= 0) {
            if (s.IndicesRead > 0 && offset == Indices.back()) {
                Stopped = true;
                return;
            }
            try {
                if (!AloneIndex(reader)) DoubtfulIndices.push_back(offset);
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
    // The numbers of the element begun last are read: what follows them on
    // their line, most often the CR itself.
    void Read(const TLineReader& reader) {
        if (Stopped) return;
        const std::string_view block = reader.Block();
        for (size_t i = static_cast<size_t>(reader.Position() - reader.BlockStart()); i < block.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(block[i]);
            if (plomrule::EndsLine(b)) return;
            if (!plomrule::EndsToken(b) || b == plomrule::LF) {
                shape_->TextAfter = true;
                return;
            }
        }
        try {
            shape_->Unseen.push_back(reader.Position());
        } catch (const std::bad_alloc&) {
            Stopped = true;
        }
    }

private:
    // A section begins (again): what an earlier reading of it left goes.
    void StartSection(int32_t stage, int64_t elements, int64_t offset);
    // True when the block shows one token alone from the reader's position
    // up to the end of the line, blanks before and after it: a strip
    // index the shape checks would pass over.
    static bool AloneIndex(const TLineReader& reader) {
        const std::string_view block = reader.Block();
        size_t i = static_cast<size_t>(reader.Position() - reader.BlockStart());
        while (i < block.size() && plomrule::IsBlank(static_cast<unsigned char>(block[i]))) ++i;
        if (i == block.size() || block[i] == plomrule::EndOfText) return false;
        while (i < block.size() && !plomrule::EndsToken(static_cast<unsigned char>(block[i]))) ++i;
        for (; i < block.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(block[i]);
            if (plomrule::EndsLine(b)) return true;
            if (!plomrule::EndsToken(b)) return false;
        }
        return false;
    }
    TPlaceList* current_ = nullptr;
    TLineShape* shape_ = nullptr;
};

// The hook the loader's loops call (loader/ElementHook.h).
struct TElementPlacesHook {
    TElementPlaces* Places;
    const TTriStrips* Model;  // the model being read, for its counts
    void Element(int32_t stage, int32_t element, const TLineReader& reader) {
        Places->Begin(stage, element, reader.Position(),
                      stage == CodeBadTriangles ? Model->TriangleCount
                      : stage == CodeBadStrips  ? Model->StripCount
                                                : Model->VertexCount);
    }
    void ElementRead(const TLineReader& reader) { Places->Read(reader); }
    void StripPart(int32_t part, const TLineReader& reader) { Places->StripPart(part, reader); }
};

}  // namespace plomtool
