#pragma once
// Warnings for a file that loads but is probably not what its author meant:
// the module says nothing about any of them.
#include <cstdint>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/CheckedLoad.h"
#include "tools/plom/Diagnostic.h"
#include "tools/plom/FailureWords.h"
#include "tools/plom/FileBytes.h"

namespace plomtool {

struct TWarning {
    int64_t Offset;  // -1: no line to name
    std::string Text;
    std::vector<TNote> Notes = {};
    std::vector<TFixIt> FixIts = {};
    TElementPlace Element = {};
};

// The warnings of one kind: the first few with their places, and how many
// there are in all.
struct TWarningKind {
    std::string Name;  // e.g. "misspelt-header"
    std::vector<TWarning> First;
    int64_t Count = 0;
};

constexpr size_t WarningsShownPerKind = 3;

// indexBase: the model's (ModelIndexBase), worked out once by the caller.
std::vector<TWarningKind> CollectWarnings(const TCheckedLoad& load, const TTriStrips& model, int32_t indexBase,
                                          TFileBytes& file);
// Of a file that does not load: the line ends that may be why.
std::vector<TWarningKind> CollectLineEndWarnings(const TCheckedLoad& load, const TTriStrips& model, TFileBytes& file);

}  // namespace plomtool
