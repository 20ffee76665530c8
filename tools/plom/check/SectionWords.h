#pragma once
// The words every message gives the elements of a section, one and many, by
// the section's stage (CodeBadVertices .. CodeBadStrips): the failure's
// words and the warnings' say them alike.
#include <cstdint>

#include "contract/ResultCodes.h"

namespace plomtool {

struct TSectionWords {
    const char* One;
    const char* Many;
};

constexpr TSectionWords SectionWordTable[] = {
    {"vertex", "vertices"}, {"normal", "normals"}, {"triangle", "triangles"}, {"strip", "strips"}};

constexpr const TSectionWords& WordsOf(int32_t stage) { return SectionWordTable[stage - CodeBadVertices]; }

}  // namespace plomtool
