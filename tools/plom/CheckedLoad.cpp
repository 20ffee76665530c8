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
    endedStage_ = 0;
}

void TLoadLog::SectionEnds(int32_t stage, int64_t endReads, int64_t offset) {
    if (Sections.empty() || Sections.back().Stage != stage) return;
    Sections.back().Ended = true;
    Sections.back().EndReads = endReads;
    Sections.back().EndOffset = offset;
    endedStage_ = stage;
    runOpen_ = false;
}

void TLoadLog::LinePassedOver(std::string_view line, int64_t offset) {
    ++PassedOver;
    const bool cut = line.size() > 64;
    if (LooksLikeSectionHeader(line)) {
        endedStage_ = 0;
        if (HeaderLike.size() < 1000) HeaderLike.push_back({std::string(line.substr(0, 64)), cut, offset});
        return;
    }
    if (endedStage_ == 0) return;
    bool blank = true;
    for (const char c : line) blank = blank && static_cast<unsigned char>(c) <= 32;
    if (blank) return;
    if (!runOpen_) AfterSections.push_back({endedStage_, 0, {std::string(line.substr(0, 64)), cut, offset}});
    runOpen_ = true;
    ++AfterSections.back().Lines;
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
