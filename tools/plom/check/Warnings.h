#pragma once
// Warnings for a file that loads but is probably not what its author meant:
// the module says nothing about any of them. Each check is a function of its
// own (WarningChecks.h); the table here says which kinds each one gives and
// runs them in its order.
#include <cstdint>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/check/CheckedLoad.h"
#include "tools/plom/check/FileBytes.h"
#include "tools/plom/check/WarningSearch.h"

namespace plomtool {

struct TWarningCheck {
    void (*Run)(TWarningSearch& search);
    TKind Kinds[3];  // the kinds it gives, the first KindCount of them
    int KindCount;
};

// In the order they run: the order of the kinds a file's warnings show.
const std::vector<TWarningCheck>& WarningChecks();

// indexBase: the model's (ModelIndexBase), worked out once by the caller.
// shownPerKind: how many of a kind are made, the rest counted.
std::vector<TWarningKind> CollectWarnings(const TCheckedLoad& load, const TTriStrips& model, int32_t indexBase,
                                          TFileBytes& file, int64_t shownPerKind = WarningsShownPerKind);
// Of a file that does not load: the line ends that may be why.
std::vector<TWarningKind> CollectLineEndWarnings(const TCheckedLoad& load, const TTriStrips& model, TFileBytes& file);

}  // namespace plomtool
