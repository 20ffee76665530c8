#pragma once
// The words of a failed load: what the rule expected, what the file held
// there, and notes where the cause is a typical one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/check/CheckedLoad.h"
#include "tools/plom/check/Diagnostic.h"
#include "tools/plom/check/FileBytes.h"

namespace plomtool {

struct TFailureWords {
    int64_t Offset = -1;  // where the found text begins; -1: the file as a whole
    std::string Expected;
    std::string Found;
    std::vector<TDiagnosticNote> Notes;  // offset -1: at the error's place
    std::vector<TFixIt> FixIts;
};

// The header line at offset with its key written as key (ten bytes) and its
// two separator bytes: the key word and the blanks, TABs, "=" or ":" before
// the value are replaced. None for a line without a value, one whose value
// begins with another control byte, or one that begins with no letter.
std::optional<TFixIt> KeyLineFix(TFileBytes& file, int64_t offset, const std::string& key);

TFailureWords DescribeFailure(const TCheckedLoad& load, const TTriStrips& model, TFileBytes& file);

// The module's message for a result code, on one line.
std::string MessageOnOneLine(int32_t code);

}  // namespace plomtool
