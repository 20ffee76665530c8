// Whether a model's strips draw exactly its triangle list, as `plom convert
// --strips` writes them: every triangle as often and wound alike, whatever
// corner it starts at, degenerate ones aside; a verdict the same whether the
// indices lie close (bucketed) or spread far (sorted).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "tests/convert/model_arrays.h"
#include "tools/plom/convert/export/StripRepeats.h"

namespace {

using TTriple = std::array<int32_t, 3>;

// The strip's triangles as the module draws them: every second one turned
// round, those that repeat an index left out.
std::vector<TTriple> StripTriangles(const std::vector<int32_t>& s) {
    std::vector<TTriple> t;
    for (size_t i = 2; i < s.size(); ++i) {
        TTriple c = {s[i - 2], s[i - 1], s[i]};
        if (i % 2 == 1) std::swap(c[0], c[1]);
        if (c[0] != c[1] && c[1] != c[2] && c[0] != c[2]) t.push_back(c);
    }
    return t;
}

// The verdict by its definition: both sides' triangles, each turned to lead
// with its least index, sorted and compared.
bool Repeats(const std::vector<TTriangle>& list, const std::vector<std::vector<int32_t>>& strips) {
    auto key = [](TTriple t) {
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return t;
    };
    std::vector<TTriple> a, b;
    for (const TTriangle& t : list)
        if (t.V[0] != t.V[1] && t.V[1] != t.V[2] && t.V[0] != t.V[2]) a.push_back(key({t.V[0], t.V[1], t.V[2]}));
    for (const auto& s : strips)
        for (const TTriple& t : StripTriangles(s)) b.push_back(key(t));
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return !list.empty() && !strips.empty() && a == b;
}

TEST(StripRepeats, TheVerdictIsThatOfTheTrianglesComparedOneByOne) {
    // Each case is made many times over with the change it names.
    enum TChange { None, Turned, Missing, Doubled, DegenerateListed, OutsideRange, Far, FarTurned, Negative, Extra };
    const std::pair<TChange, const char*> changes[] = {
        {None, "the same"},
        {Turned, "one triangle wound the other way"},
        {Missing, "one of the list's triangles not in the strips, another twice"},
        {Doubled, "a triangle twice on both sides"},
        {DegenerateListed, "degenerate triangles in the list"},
        {OutsideRange, "a strip triangle leading with an index below the list's"},
        {Far, "indices far apart"},
        {FarTurned, "indices far apart, one triangle wound the other way"},
        {Negative, "negative indices"},
        {Extra, "a strip triangle more"},
    };
    std::mt19937_64 random(7);
    for (const auto& [change, name] : changes) {
        SCOPED_TRACE(name);
        int rounds = 0, agreed = 0, repeats = 0;
        for (int round = 0; round < 40; ++round) {
            const int32_t vertices = round % 2 ? 50 : 5000;  // crowded buckets, or sparse ones
            auto index = [&] {
                const int32_t i = int32_t(random() % uint64_t(vertices)) + 1;
                return change == Far || change == FarTurned ? i * 400000 : change == Negative ? -i : i;
            };
            // Strips, joined by repeated indices now and then.
            std::vector<std::vector<int32_t>> strips(1 + random() % 30);
            for (auto& s : strips) {
                s.resize(3 + random() % 12);
                for (int32_t& i : s) i = index();
                if (s.size() > 5 && random() % 2) s[3] = s[2];
            }
            // The list: their triangles, shuffled, each started at any corner.
            std::vector<TTriangle> list;
            for (const auto& s : strips)
                for (TTriple t : StripTriangles(s)) {
                    std::rotate(t.begin(), t.begin() + random() % 3, t.end());
                    list.push_back({{t[0], t[1], t[2]}});
                }
            std::shuffle(list.begin(), list.end(), random);
            if (list.empty()) continue;
            ++rounds;
            TTriangle& some = list[random() % list.size()];
            switch (change) {
                case Turned:
                case FarTurned: std::swap(some.V[0], some.V[1]); break;
                case Missing: some = list[(&some - list.data() + 1) % list.size()]; break;
                case Doubled:
                    list.push_back(list[0]);
                    strips.push_back({list[0].V[0], list[0].V[1], list[0].V[2]});
                    break;
                case DegenerateListed: list.push_back({{some.V[0], some.V[0], some.V[1]}}); break;
                case OutsideRange: {
                    int32_t least = INT32_MAX;
                    for (const TTriangle& t : list) least = std::min({least, t.V[0], t.V[1], t.V[2]});
                    strips.push_back({least - 1, least - 2, least - 3});
                    list.push_back({{least + 1, least + 2, least + 3}});
                    break;
                }
                case Extra: strips.push_back({1, 2, 3}); break;
                default: break;
            }
            const bool want = Repeats(list, strips);
            std::vector<TVertex> positions(1);
            convert_test::TModel model(positions, list);
            model.SetStrips(strips, std::vector<const float*>(strips.size(), nullptr));
            agreed += convert::StripsRepeatTriangles(*model.Model) == want;
            repeats += want;
        }
        EXPECT_EQ(agreed, rounds);
        EXPECT_GT(rounds, 30);
        // Each change gives the verdict it is there for.
        if (change == None || change == Doubled || change == DegenerateListed || change == Far || change == Negative)
            EXPECT_GT(repeats, rounds - 3);
        else
            EXPECT_LT(repeats, 3);
    }
}

}  // namespace
