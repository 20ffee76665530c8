// Exact repeats among a mesh's triangles: any turn of an earlier triangle,
// degenerate ones too, but never the other winding; the parts follow.
#include <gtest/gtest.h>

#include <vector>

#include "tools/plom/RepeatedTriangles.h"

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

}  // namespace
