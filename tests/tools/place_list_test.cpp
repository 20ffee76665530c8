// The element places in two bytes each: every offset reads back as it was
// kept, in order and at random, across whole offsets and steps too long for
// two bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/plom/check/PlaceList.h"

namespace {

struct PlaceCase {
    const char* Name;
    std::vector<int64_t> Steps;  // repeated up to Count offsets from First
    int64_t First;
    size_t Count;
};

TEST(PlaceList, ReadsBackWhatItKept) {
    const PlaceCase cases[] = {
        {"one offset", {7}, 3, 1},
        {"equal offsets", {0}, 10, 300},
        {"lines of a mesh", {21, 22, 19}, 160, 1000},
        {"a step just short of two bytes", {65534, 1}, 0, 600},
        {"steps of two bytes and more", {65535, 3, 1 << 20, 70000}, 5, 700},
        {"beyond 4 GiB", {int64_t(1) << 33, 12}, int64_t(1) << 32, 520},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int64_t> offsets{c.First};
        while (offsets.size() < c.Count) offsets.push_back(offsets.back() + c.Steps[offsets.size() % c.Steps.size()]);
        plomtool::TPlaceList list;
        list.reserve(c.Count);
        for (const int64_t o : offsets) list.push_back(o);
        ASSERT_EQ(list.size(), offsets.size());
        EXPECT_EQ(list.front(), offsets.front());
        EXPECT_EQ(list.back(), offsets.back());
        for (size_t i = 0; i < offsets.size(); i += 37) EXPECT_EQ(list[i], offsets[i]) << i;
        EXPECT_EQ(list[offsets.size() - 1], offsets.back());
        std::vector<int64_t> seen;
        list.ForEach([&](size_t i, int64_t o) {
            EXPECT_EQ(i, seen.size());
            seen.push_back(o);
        });
        EXPECT_EQ(seen, offsets);
        list.clear();
        EXPECT_TRUE(list.empty());
        list.push_back(9);
        EXPECT_EQ(list[0], 9);
    }
}

}  // namespace
