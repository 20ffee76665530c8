/*
 * Guesses which section header or header key a passed-over line or group was meant to be. The two
 * guesses reduce the text to lowercase letters and match mostly by prefix, so digits, blanks and
 * punctuation make no difference to them. Their tests run in order, the first match wins, and an
 * empty string means no guess.
 */
#include "tools/plom/check/Misspellings.h"

#include <cctype>

#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"

namespace plomtool {

namespace {

std::string Letters(std::string_view s) {
    std::string out;
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool LooksLikeSectionHeader(std::string_view line) {
    size_t a = 0, b = line.size();
    while (a < b && plomrule::EndsToken(static_cast<unsigned char>(line[a]))) ++a;
    while (b > a && plomrule::EndsToken(static_cast<unsigned char>(line[b - 1]))) --b;
    const std::string_view t = line.substr(a, b - a);
    // Tested before the brackets, so a bracketed line of more than 40 trimmed bytes is no header
    // either.
    if (t.empty() || t.size() > 40) return false;
    // One bracket is enough: a header that lost the other still counts.
    if (t.front() == '[' || t.back() == ']') return true;
    const std::string l = Letters(t);
    return l == "vertices" || l == "verticesnormals" || l == "triangles" || l == "strips" || l == "info";
}

std::string MeantSectionHeader(std::string_view line) {
    const std::string l = Letters(line);
    if (l.empty()) return "";
    // Comes before the vertex prefix, since "vertices normals" folds to "verticesnormals" and
    // would otherwise be taken for the vertices.
    if (l.find("normal") != std::string::npos) return plomword::Normals;
    if (StartsWith(l, "vert")) return plomword::Vertices;
    if (StartsWith(l, "tri") || l == "faces") return plomword::Triangles;
    if (StartsWith(l, "strip")) return plomword::Strips;
    return "";
}

std::string MeantHeaderKey(std::string_view group) {
    const std::string l = Letters(group);
    if (StartsWith(l, "name")) return plomword::NameKey;
    if (StartsWith(l, "desc")) return plomword::DescriptionKey;
    if (StartsWith(l, "vert")) return plomword::VertexCountKey;
    if (StartsWith(l, "tri")) return plomword::TriangleCountKey;
    if (StartsWith(l, "strip")) return plomword::StripCountKey;
    if (StartsWith(l, "format")) return plomword::FormatKey;
    return "";
}

}  // namespace plomtool
