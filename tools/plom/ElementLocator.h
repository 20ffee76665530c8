#pragma once
// Where an element of a section stands in the file, found by reading the
// section again with the module's own reader from its recorded start: the
// loader keeps no offset per element, so a tool pays for it only after the
// load, and only for the few elements it names.
#include <cstdint>
#include <string>
#include <vector>

namespace plomtool {

// Part: a coordinate of a vertex; for strips, the index k, or StripTag for
// the strip's first line and StripLength for its length value.
struct TElementRef {
    int32_t Element;
    int32_t Part;
};
constexpr int32_t StripTag = -2;
constexpr int32_t StripLength = -1;

// For each ref (in file order), the byte at which the reads before its
// token ended: its token is the first run of non-blanks from there (for
// StripTag, the line's first byte). -1 where the section ends first.
std::vector<int64_t> LocateElements(const std::string& path, int32_t stage, int64_t sectionOffset,
                                    const std::vector<TElementRef>& refs);

}  // namespace plomtool
