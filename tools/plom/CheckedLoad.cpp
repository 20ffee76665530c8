#include "tools/plom/CheckedLoad.h"

#include "loader/PLOM_parser.h"
#include "tools/plom/Misspellings.h"

namespace plomtool {

void TLoadLog::HeaderGroup(std::string_view group, bool isKey, int64_t offset) {
    Groups.push_back({std::string(group), isKey, offset});
}

void TLoadLog::SectionBegins(int32_t stage, int64_t lineOffset, int64_t offset) {
    TSectionVisit visit;
    visit.Stage = stage;
    visit.LineOffset = lineOffset;
    visit.Offset = offset;
    Sections.push_back(visit);
}

void TLoadLog::SectionEnds(int32_t stage, int64_t endReads, int64_t offset) {
    if (Sections.empty() || Sections.back().Stage != stage) return;
    Sections.back().Ended = true;
    Sections.back().EndReads = endReads;
    Sections.back().EndOffset = offset;
}

void TLoadLog::LinePassedOver(std::string_view line, int64_t offset) {
    ++PassedOver;
    if (HeaderLike.size() < 1000 && LooksLikeSectionHeader(line)) {
        const bool cut = line.size() > 64;
        HeaderLike.push_back({std::string(line.substr(0, 64)), cut, offset});
    }
}

std::vector<const TSectionVisit*> TLoadLog::VisitsOf(int32_t stage) const {
    std::vector<const TSectionVisit*> visits;
    for (const TSectionVisit& v : Sections)
        if (v.Stage == stage) visits.push_back(&v);
    return visits;
}

void ReadChecked(const std::string& path, TTriStrips& model, TCheckedLoad& load, int32_t blockSize) {
    load.Path = path;
    load.SeedBefore = RandSeed;
    load.Result = ReadTriStripFile(path, model, blockSize, &load.Log);
    load.SeedAfter = RandSeed;
}

int64_t DrawnColourStrips(uint32_t before, uint32_t after, int64_t maxStrips) {
    uint32_t seed = before;
    for (int64_t draws = 0; draws <= 3 * maxStrips; ++draws) {
        if (seed == after) return draws / 3;
        seed = seed * 134775813u + 1u;
    }
    return -1;
}

}  // namespace plomtool
