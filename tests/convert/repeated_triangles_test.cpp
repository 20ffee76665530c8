// Exact repeats among a mesh's triangles: any turn of an earlier triangle,
// degenerate ones too, but never the other winding; the parts follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "tools/plom/convert/plom/RepeatedTriangles.h"

namespace {

TEST(RepeatedTriangles, EveryTurnOfAnEarlierTriangleIsDroppedAndThePartsFollow) {
    struct TCase {
        std::vector<uint32_t> Triangles, Kept;
        std::vector<uint32_t> PartSizes, KeptPartSizes;
    };
    const TCase cases[] = {
        {{0, 1, 2, 1, 2, 0, 2, 0, 1, 0, 2, 1}, {0, 1, 2, 0, 2, 1}, {4}, {2}},
        // (0 0 1), (0 1 0) and (1 0 0) are one triangle; (1 1 0) another.
        {{0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0}, {0, 1, 0, 1, 1, 0}, {4}, {2}},
        // The first of each stays, in its part; a part may end empty.
        {{3, 4, 5, 0, 1, 2, 4, 5, 3, 1, 2, 0, 2, 0, 1}, {3, 4, 5, 0, 1, 2}, {2, 1, 2}, {2, 0, 0}},
        {{}, {}, {}, {}},
    };
    for (const TCase& c : cases) {
        convert::TPlomMesh mesh;
        mesh.Positions.assign(6 * 3, 0.0);
        mesh.Triangles = c.Triangles;
        std::vector<convert::TMeshPart> parts;
        uint32_t first = 0;
        for (uint32_t size : c.PartSizes) {
            convert::TMeshPart part;
            part.FirstTriangle = first;
            part.TriangleCount = size;
            parts.push_back(part);
            first += size;
        }
        EXPECT_EQ(convert::DropRepeatedTriangles(mesh, parts), (c.Triangles.size() - c.Kept.size()) / 3);
        EXPECT_EQ(mesh.Triangles, c.Kept);
        first = 0;
        for (size_t p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(parts[p].FirstTriangle, first) << p;
            EXPECT_EQ(parts[p].TriangleCount, c.KeptPartSizes[p]) << p;
            first += c.KeptPartSizes[p];
        }
    }
}

// A mesh large enough to be searched on several threads, its least vertices
// split between them: repeats in any turn and triangles of the other winding
// among 200,000, against the first of each turn kept in order.
TEST(RepeatedTriangles, ALargeMeshKeepsTheFirstOfEachTurnInOrder) {
    std::mt19937 rng(11);
    const uint32_t vertices = 5000;
    std::vector<uint32_t> triangles;
    for (int i = 0; i < 200000; ++i) {
        if (i > 0 && rng() % 4 == 0) {  // an earlier one again, turned, or wound the other way
            const size_t from = size_t(rng() % uint32_t(i)) * 3, turn = rng() % 3;
            const uint32_t a = triangles[from + turn], b = triangles[from + (turn + 1) % 3],
                           c = triangles[from + (turn + 2) % 3];
            triangles.insert(triangles.end(), {a, rng() % 5 == 0 ? c : b, rng() % 5 == 0 ? b : c});
        } else {
            const uint32_t a = uint32_t(rng() % vertices), b = uint32_t(rng() % vertices), c = uint32_t(rng() % vertices);
            triangles.insert(triangles.end(), {a, b, c});
        }
    }
    std::vector<uint32_t> kept;
    std::set<std::array<uint32_t, 3>> seen;
    for (size_t i = 0; i < triangles.size(); i += 3) {
        std::array<uint32_t, 3> turns[3];
        for (int k = 0; k < 3; ++k) turns[k] = {triangles[i + k], triangles[i + (k + 1) % 3], triangles[i + (k + 2) % 3]};
        if (seen.insert(*std::min_element(turns, turns + 3)).second)
            kept.insert(kept.end(), triangles.begin() + long(i), triangles.begin() + long(i) + 3);
    }
    convert::TPlomMesh mesh;
    mesh.Positions.assign(size_t(vertices) * 3, 0.0);
    mesh.Triangles = triangles;
    std::vector<convert::TMeshPart> parts(1);
    parts[0].TriangleCount = uint32_t(triangles.size() / 3);
    EXPECT_EQ(convert::DropRepeatedTriangles(mesh, parts), (triangles.size() - kept.size()) / 3);
    EXPECT_EQ(mesh.Triangles, kept);
    EXPECT_EQ(parts[0].TriangleCount, kept.size() / 3);
}

}  // namespace
