/*
 * Picks the candidate with the smallest edit distance to the given word, measured without leading
 * dashes on either side. A limit that grows with the word's length decides whether the winner is
 * close enough to return.
 */
#include "tools/plom/cli/NearestWord.h"

#include <algorithm>

namespace plomtool {
namespace {

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of neighbours.
size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates) {
    // Options are compared without their dashes, which carry no letters.
    const auto bare = [](const std::string& s) { return s.substr(std::min(s.find_first_not_of('-'), s.size())); };
    const std::string w = bare(word);
    // A bare word of 5 letters allows 1 edit, 6 allow 2, and 12 allow 3, not 4.
    const size_t most = std::min<size_t>(3, std::max<size_t>(1, w.size() / 3));
    std::string best;
    size_t bestDistance = most + 1;
    for (const std::string& c : candidates) {
        const size_t distance = EditDistance(w, bare(c));
        // The strict comparison lets the earlier candidate win a tie.
        if (distance < bestDistance) best = c, bestDistance = distance;
    }
    return best;
}

}  // namespace plomtool
