#pragma once
// What `plom info` says about a loaded model.
#include <cstdint>
#include <string>

#include "loader/Deklarace.h"
#include "tools/plom/check/CheckedLoad.h"

namespace plomtool {

struct TModelFacts {
    bool HasStrips = false;
    int32_t MinStripLength = 0, MaxStripLength = 0;
    double MedianStripLength = 0;
    int64_t ColoursGiven = 0, ColoursDrawn = 0;  // of the strips the model holds
    int32_t IndexBase = 0;
    int64_t ModelBytes = 0;  // the record and every block reachable from it
};

// indexBase: the model's (ModelIndexBase), worked out once by the check.
TModelFacts GatherFacts(const TCheckedLoad& load, const TTriStrips& model, int32_t indexBase);
// A text field's bytes up to its NUL; "" for an absent one.
std::string TextOf(const AText& field);

}  // namespace plomtool
