#pragma once
// The word a user probably meant: for "did you mean" after a mistyped option
// or command, as git and cargo suggest.
#include <string>
#include <vector>

namespace plomtool {

// The candidate nearest to word by edit distance (a swap of two neighbouring
// letters counts as one edit), when it is near enough to be a slip: at most
// a third of the word's letters and never more than 3; empty otherwise.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace plomtool
