#include "tools/plom/fix/UnifiedDiff.h"

#include <string_view>
#include <vector>

namespace plomtool {
namespace {

constexpr size_t Context = 3;
// How far ahead a changed run looks for the lines on which both texts meet
// again: repairs change lines where they stand, and add or remove few.
constexpr size_t Window = 8;

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.emplace_back(text.data() + at, end - at);
        at = end;
    }
    return lines;
}

enum class TOp : char { Same = ' ', Removed = '-', Added = '+' };

struct TStep {
    TOp Op;
    size_t A, B;  // line of before and of after this step stands at
};

// Whether both texts hold the same two lines (one at their ends) from a and b.
bool Meet(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b, size_t i, size_t j) {
    if (i >= a.size() || j >= b.size()) return i >= a.size() && j >= b.size();
    if (a[i] != b[j]) return false;
    return (i + 1 >= a.size() && j + 1 >= b.size()) ||
           (i + 1 < a.size() && j + 1 < b.size() && a[i + 1] == b[j + 1]);
}

// A greedy alignment: equal lines pair up; at a difference the nearest
// point where both meet again within the window ends the changed run, else
// one line of each is taken as changed. Never minimal by force, always a
// diff that patch applies.
std::vector<TStep> Align(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    std::vector<TStep> steps;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            steps.push_back({TOp::Same, i++, j++});
            continue;
        }
        size_t x = 1, y = 1;
        bool met = false;
        for (size_t sum = 1; sum <= 2 * Window && !met; ++sum)
            for (size_t dx = 0; dx <= sum && !met; ++dx)
                if (dx <= Window && sum - dx <= Window && Meet(a, b, i + dx, j + sum - dx)) {
                    x = dx, y = sum - dx, met = true;
                }
        for (size_t k = 0; k < x && i < a.size(); ++k) steps.push_back({TOp::Removed, i++, j});
        for (size_t k = 0; k < y && j < b.size(); ++k) steps.push_back({TOp::Added, i, j++});
    }
    return steps;
}

void Range(std::string& out, char sign, size_t first, size_t count) {
    // A range of no lines is named by the line before it.
    out += sign + std::to_string(count == 0 ? first : first + 1);
    if (count != 1) out += "," + std::to_string(count);
}

void Line(std::string& out, char op, std::string_view line) {
    out += op;
    out.append(line.data(), line.size());
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after, const std::string& beforeName,
                        const std::string& afterName) {
    if (before == after) return "";
    const std::vector<std::string_view> a = Lines(before), b = Lines(after);
    const std::vector<TStep> steps = Align(a, b);
    std::string out = "--- " + beforeName + "\n+++ " + afterName + "\n";
    size_t s = 0;
    while (s < steps.size()) {
        while (s < steps.size() && steps[s].Op == TOp::Same) ++s;
        if (s == steps.size()) break;
        // A hunk: context before, then changes until more than twice the
        // context of equal lines follow.
        size_t begin = s >= Context ? s - Context : 0, end = s;
        while (end < steps.size()) {
            size_t same = 0;
            while (end + same < steps.size() && steps[end + same].Op == TOp::Same) ++same;
            if (end + same == steps.size() || same > 2 * Context) {
                end += same < Context ? same : Context;
                break;
            }
            end += same;
            while (end < steps.size() && steps[end].Op != TOp::Same) ++end;
        }
        size_t countA = 0, countB = 0;
        for (size_t k = begin; k < end; ++k) {
            countA += steps[k].Op != TOp::Added;
            countB += steps[k].Op != TOp::Removed;
        }
        out += "@@ ";
        Range(out, '-', steps[begin].A, countA);
        out += ' ';
        Range(out, '+', steps[begin].B, countB);
        out += " @@\n";
        for (size_t k = begin; k < end; ++k)
            Line(out, static_cast<char>(steps[k].Op), steps[k].Op == TOp::Added ? b[steps[k].B] : a[steps[k].A]);
        s = end;
    }
    return out;
}

}  // namespace plomtool
