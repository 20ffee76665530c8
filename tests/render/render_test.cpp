// The renderer draws records laid out byte by byte as the host sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <string>

#include "host/render/RawRecord.h"
#include "host/render/Render.h"
#include "tests/support/CaseName.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

using render::IndexBase;
using render::RawModel;
using render::RawRecord;
using render::RawStrip;
using render::View;

// Draws small models into memory images and compares single pixels with places and colours worked
// out by hand. A drawing test fills a RawModel, Draw lays it out as a RawRecord and hands that to
// the renderer, and At reads the pixels back. Background gives the colour of an empty picture, so
// no test names that colour itself, and NearHue judges a colour apart from its shading. The tables
// pair a change to the Square model, or a bad request, with the outcome expected. The last tests
// cover the PNG file and the parsing of command line words.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Rows are stored top first with three bytes a pixel and no padding: in a 200 wide image, (100,
// 80) starts at byte (80 * 200 + 100) * 3 = 48300. Nothing is range checked, so the image must be
// drawn and x and y must lie inside it.
Rgb At(const render::Image& image, int x, int y) {
    const unsigned char* p = &image.Rgb[(static_cast<std::size_t>(y) * image.Width + x) * 3];
    return {p[0], p[1], p[2]};
}

// The outline is on by default. Tests that count every pixel differing from the background as part
// of a face must pass false.
render::RenderOptions Options(int w, int h, View view, IndexBase base = IndexBase::Auto, bool outline = true) {
    render::RenderOptions o;
    o.Width = w;
    o.Height = h;
    o.view = view;
    o.indexBase = base;
    o.BoxOutline = outline;
    return o;
}

// The record lives for this call, long enough for the renderer to read it. What the tests look at
// afterwards is held by the image and the result.
render::RenderResult Draw(const RawModel& m, const render::RenderOptions& o, render::Image& image) {
    RawRecord record(m);
    return render::RenderTriStripsToImage(record.Record(), o, image);
}

// An empty model leaves the corner pixel untouched by any face. Tests compare pictures of other
// sizes and views with this one colour, so the background has to be uniform and the same for all
// of them.
Rgb Background() {
    render::Image image;
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only stand in a function
    // returning void.
    EXPECT_TRUE(Draw(RawModel{}, Options(4, 4, View::Iso), image).Ok);
    return At(image, 0, 0);
}

// The bundled example: the unit square at z = 0, facing +z.
RawModel Square() {
    RawModel m;
    m.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.triangles = {0, 1, 2, 0, 2, 3};
    RawStrip first, second;
    first.colour[0] = 1.0f, first.colour[1] = 0.5f, first.colour[2] = 0.0f;
    // Gives the triangles (1, 2, 0) and (2, 0, 3), the lower right and the upper left half of the
    // square.
    first.indices = {1, 2, 0, 3};
    second.colour[0] = 0.5f, second.colour[1] = 0.51f, second.colour[2] = 0.79f;
    // Covers the lower right half a second time, so the picture also shows which strip ends up on
    // top.
    second.indices = {0, 1, 2};
    m.strips = {first, second};
    return m;
}

// A 200 x 160 top view fits the square's box into 90% of the half height:
// 144 pixels per unit, the centre (0.5, 0.5) at pixel (100, 80). So the
// square covers x 28..172 and y 8..152, the corner (0, 1) top left.
constexpr int SqW = 200, SqH = 160, SqLeft = 28, SqRight = 172, SqTop = 8, SqBottom = 152;

// Shading scales all components alike, so the pixel's brightest one sets the scale and the others
// must keep their ratio within 3 steps. For (0.5, 0.51, 0.79) a pixel with blue 158 gives scale
// 200 and expects about (100, 102, 158). At least one of r, g, b must be above 0, or the division
// by peak has no meaning.
bool NearHue(Rgb p, float r, float g, float b) {
    const float peak = std::fmax(r, std::fmax(g, b));
    const float scale = std::fmax(p.r, std::fmax(p.g, p.b)) / peak;
    // In a nearly black pixel a tolerance of 3 would accept almost any hue, hence the lower bound
    // on the scale.
    return scale > 60 && std::fabs(p.r - r * scale) <= 3 && std::fabs(p.g - g * scale) <= 3 &&
           std::fabs(p.b - b * scale) <= 3;
}

TEST(RenderSquare, LitInsideBackgroundOutsideStripColoursWhereTheStripsAre) {
    render::Image image;
    const render::RenderResult r = Draw(Square(), Options(SqW, SqH, View::Top), image);
    ASSERT_TRUE(r.Ok) << r.Error;
    // The indices contain 0, so the automatic choice has to be 0-based.
    EXPECT_EQ(r.IndexBaseUsed, 0);
    EXPECT_EQ(r.SkippedIndices, 0);
    ASSERT_EQ(image.Width, SqW);
    ASSERT_EQ(image.Height, SqH);
    ASSERT_EQ(image.Rgb.size(), static_cast<std::size_t>(SqW * SqH * 3));
    const Rgb bg = Background();
    for (int y = 0; y < SqH; ++y)
        for (int x = 0; x < SqW; ++x) {
            // Pixels within 2 of the border belong to neither group, since rounding and the
            // outline decide them.
            const bool outside = x < SqLeft - 2 || x > SqRight + 2 || y < SqTop - 2 || y > SqBottom + 2;
            const bool inside = x > SqLeft + 2 && x < SqRight - 2 && y > SqTop + 2 && y < SqBottom - 2;
            const Rgb p = At(image, x, y);
            if (outside) {
                ASSERT_EQ(p, bg) << x << "," << y;
            }
            if (!inside) continue;
            // Above the diagonal from (0, 0) to (1, 1) the first strip's
            // second triangle lies on top; below it the second strip, drawn last.
            const int diagonal = (x - SqLeft) - (SqBottom - y);
            // Negative means above the diagonal: (60, 40) gives 32 - 112 = -80. The strip 3 pixels
            // to either side is left unchecked, as both colours may meet there.
            if (diagonal < -3) {
                ASSERT_TRUE(NearHue(p, 1.0f, 0.5f, 0.0f)) << x << "," << y;
            } else if (diagonal > 3) {
                ASSERT_TRUE(NearHue(p, 0.5f, 0.51f, 0.79f)) << x << "," << y;
            }
        }
    // The outline of the box runs along the square's border.
    EXPECT_FALSE(At(image, SqLeft, SqH / 2) == bg);
    EXPECT_FALSE(At(image, SqW / 2, SqTop) == bg);
}

// Any pixel with three equal components counts as grey. Both strip colours have unequal
// components, so such a pixel must come from a triangle.
TEST(RenderSquare, StripsCoverTheTrianglesOfTheirPlaneInEveryView) {
    // The grey triangles lie in the strips' plane; rounding must not let
    // them show through.
    for (View view : {View::Iso, View::Top}) {
        render::Image image;
        // The outline is off so that lit counts faces alone.
        ASSERT_TRUE(Draw(Square(), Options(640, 480, view, IndexBase::Auto, false), image).Ok);
        const Rgb bg = Background();
        int grey = 0, lit = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const Rgb p = At(image, x, y);
                if (p == bg) continue;
                ++lit;
                if (p.r == p.g && p.g == p.b) ++grey;
            }
        // Keeps the test from passing on an empty picture. The top view alone should light about
        // 432 x 432 pixels, as 90% of the 480 height is 432.
        EXPECT_GT(lit, 50000) << static_cast<int>(view);
        EXPECT_EQ(grey, 0) << static_cast<int>(view);
    }
}

TEST(RenderSquare, OneBasedIndicesAreFoundAndDrawTheSamePicture) {
    RawModel shifted = Square();
    // Triangles and strips must both move: a single 0 left in either list would keep the base at
    // 0. The indices now run 1..4, and 4 equals the vertex count.
    for (auto& i : shifted.triangles) ++i;
    for (auto& s : shifted.strips)
        for (auto& i : s.indices) ++i;
    render::Image zero, one;
    ASSERT_TRUE(Draw(Square(), Options(SqW, SqH, View::Iso), zero).Ok);
    const render::RenderResult r = Draw(shifted, Options(SqW, SqH, View::Iso), one);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.IndexBaseUsed, 1);
    EXPECT_EQ(r.SkippedIndices, 0);
    // Both pictures must agree byte for byte, not just in outline.
    EXPECT_TRUE(zero.Rgb == one.Rgb);
}

// The lambdas in the table capture nothing, so they convert to the plain function pointer in
// change. The count in skipped is of indices, not of triangles.
struct IndexCase {
    const char* what;
    void (*change)(RawModel&);
    IndexBase asked;
    int base;
    long long skipped;
};

// Counts follow from the square's 4 vertices. Read as 1-based, its zeros are outside: two in the
// triangles and one in each strip, so 4. In the extreme case INT_MIN, INT_MAX and -1 join the two
// strip zeros, so 5. With {1, 2, 4, 1, 3, 4} and a 0 in a strip the base stays 0 and both 4s are
// skipped. A Len of 1000 adds no skips, so the indices present bound what is read.
const IndexCase IndexCases[] = {
    {"example, auto", [](RawModel&) {}, IndexBase::Auto, 0, 0},
    {"example read as 1-based: every 0 is outside", [](RawModel&) {}, IndexBase::One, 1, 4},
    {"no 0 but largest below VertexCount",
     [](RawModel& m) { m.triangles = {1, 2, 3, 1, 2, 3}, m.strips.clear(); }, IndexBase::Auto, 0, 0},
    {"largest equals VertexCount but a 0 stands in a strip",
     [](RawModel& m) { m.triangles = {1, 2, 4, 1, 3, 4}; }, IndexBase::Auto, 0, 2},
    {"strip index past the array", [](RawModel& m) { m.strips[1].indices = {0, 1, 9}; }, IndexBase::Auto, 0, 1},
    {"extreme indices", [](RawModel& m) { m.triangles = {INT_MIN, 1, INT_MAX, -1, 2, 3}; }, IndexBase::One, 1, 5},
    {"Len beyond the indices and below 0",
     [](RawModel& m) { m.strips[0].len = 1000, m.strips[1].len = -5; }, IndexBase::Zero, 0, 0},
};

class RenderIndexBase : public ::testing::TestWithParam<IndexCase> {};

TEST_P(RenderIndexBase, TakenAndIndicesSkipped) {
    const IndexCase& c = GetParam();
    // A fresh square for each case, so one change cannot leak into the next.
    RawModel m = Square();
    c.change(m);
    render::Image image;
    const render::RenderResult r = Draw(m, Options(64, 48, View::Top, c.asked), image);
    // Skipped indices are reported by their count and do not make the drawing fail.
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.IndexBaseUsed, c.base);
    EXPECT_EQ(r.SkippedIndices, c.skipped);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderIndexBase, ::testing::ValuesIn(IndexCases),
                         [](const auto& info) { return plomtest::CaseName(info.param.what); });

TEST(RenderIndices, AStripIndexOutOfRangeIsNotDrawn) {
    // Without the second strip's triangle the first strip shows below the
    // diagonal as well.
    RawModel m = Square();
    m.strips[1].indices = {0, 1, 9};
    render::Image image;
    ASSERT_TRUE(Draw(m, Options(SqW, SqH, View::Top), image).Ok);
    // Pixel (152, 132) lies well below the diagonal, 124 - 20 = 104, where the second strip would
    // otherwise cover the first.
    EXPECT_TRUE(NearHue(At(image, SqRight - 20, SqBottom - 20), 1.0f, 0.5f, 0.0f));
}

TEST(RenderStrips, LenIndicesGiveLenMinusTwoTrianglesWhateverTheWinding) {
    // A strip zigzagging over a 2 x 1 band: six indices, four triangles; a
    // Len of 5 leaves the last triangle (right top) out.
    RawModel m;
    // Even vertices lie on y = 0 and odd ones on y = 1, which gives the triangles (0, 1, 2), (1,
    // 2, 3), (2, 3, 4) and (3, 4, 5). Neighbours turn in opposite directions, so dropping faces by
    // winding would leave gaps.
    m.vertices = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 1, 0};
    RawStrip s;
    s.colour[0] = 0.0f, s.colour[1] = 1.0f, s.colour[2] = 0.0f;
    s.indices = {0, 1, 2, 3, 4, 5};
    m.strips = {s};
    const Rgb bg = Background();
    // The six indices stay in place for both rounds, so the missing triangle can only come from
    // Len.
    for (int len : {6, 5}) {
        m.strips[0].len = len;
        render::Image image;
        // 2 x 1 units at 90 px per unit: x 10..190, y 5..95.
        ASSERT_TRUE(Draw(m, Options(200, 100, View::Top, IndexBase::Zero, false), image).Ok);
        for (int x = 14; x < 186; x += 4)
            for (int y = 9; y < 92; y += 4) {
                // The last triangle: model x + y > 2, here (x - 100) + (50 - y) > 45.
                const int past = (x - 100) + (50 - y) - 45;
                // The 45 is half a unit at 90 pixels, because the image centre stands for x + y =
                // 1.5 and the edge for 2. At (170, 18) past is 70 + 32 - 45 = 57, inside the last
                // triangle. Samples within 4 of the edge are not judged.
                if (len == 6 || past < -4) {
                    ASSERT_TRUE(NearHue(At(image, x, y), 0, 1, 0)) << len << ": " << x << "," << y;
                } else if (past > 4) {
                    ASSERT_EQ(At(image, x, y), bg) << len << ": " << x << "," << y;
                }
            }
    }
}

// Components below 0 and a NaN must show as 0, those above 1 as 1. Each expected colour keeps a
// component above 0, as NearHue needs.
TEST(RenderStrips, ColourComponentsAreRedGreenBlueClampedToZeroOne) {
    struct Case {
        float given[3], shown[3];
    };
    const float nan = std::nanf("");
    const Case cases[] = {{{0.2f, 0.4f, 0.8f}, {0.2f, 0.4f, 0.8f}},
                          {{2.0f, 0.5f, -1.0f}, {1.0f, 0.5f, 0.0f}},
                          {{-7.0f, 1e30f, nan}, {0.0f, 1.0f, 0.0f}}};
    for (const Case& c : cases) {
        RawModel m;
        m.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        RawStrip s;
        std::copy(c.given, c.given + 3, s.colour);
        s.indices = {0, 1, 2};
        m.strips = {s};
        render::Image image;
        ASSERT_TRUE(Draw(m, Options(100, 100, View::Top, IndexBase::Zero, false), image).Ok);
        // At 90 pixels per unit the box spans 5..95, so (35, 65) is the model point (1/3, 1/3),
        // the middle of the triangle.
        const Rgb p = At(image, 35, 65);
        EXPECT_TRUE(NearHue(p, c.shown[0], c.shown[1], c.shown[2]))
            << c.given[0] << " " << c.given[1] << " " << c.given[2] << ": " << p.r << " " << p.g << " " << p.b;
    }
}

// The heights are swapped while the order in the record stays the same. A renderer that simply
// painted strips over triangles would fail the round with the triangle on top.
TEST(RenderDepth, TheNearerFaceWinsWhicheverIsDrawnFirst) {
    // A grey triangle and a red strip over the same area, one above the other.
    for (double greyZ : {1.0, 0.0}) {
        RawModel m;
        const double stripZ = 1.0 - greyZ;
        m.vertices = {0, 0, greyZ, 1, 0, greyZ, 0, 1, greyZ, 0, 0, stripZ, 1, 0, stripZ, 0, 1, stripZ};
        m.triangles = {0, 1, 2};
        RawStrip s;
        // The red check below relies on green and blue starting at 0 in RawStrip.
        s.colour[0] = 1.0f;
        s.indices = {3, 4, 5};
        m.strips = {s};
        render::Image image;
        ASSERT_TRUE(Draw(m, Options(100, 100, View::Top, IndexBase::Zero, false), image).Ok);
        const Rgb p = At(image, 35, 65);
        if (greyZ > stripZ)
            EXPECT_TRUE(p.r == p.g && p.g == p.b && p.r > 60) << p.r << " " << p.g << " " << p.b;
        else
            EXPECT_TRUE(NearHue(p, 1, 0, 0)) << p.r << " " << p.g << " " << p.b;
    }
}

// A sphere of radius 1 around (2, -1, 3), 64 rings of 64 sides.
RawModel Sphere(bool normals) {
    // There are 65 rows of 64 vertices, and vertex j of row i has index i * 64 + j. The first and
    // last rows shrink to the poles, so one of the two triangles in each cell there has no area.
    RawModel m;
    const int rings = 64, sides = 64;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < sides; ++j) {
            const double t = pi * i / rings, p = 2 * pi * j / sides;
            // With radius 1, the offset from the centre is also the unit normal, so it serves for
            // both lists.
            const double n[3] = {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
            m.vertices.insert(m.vertices.end(), {2 + n[0], -1 + n[1], 3 + n[2]});
            if (normals) m.normals.insert(m.normals.end(), {n[0], n[1], n[2]});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            const int a = i * sides + j, b = (i + 1) * sides + j;
            // The modulo closes the ring: for i = 0 and j = 63, c is 64 and d is 0 instead of
            // running into the next row.
            const int c = (i + 1) * sides + (j + 1) % sides, d = i * sides + (j + 1) % sides;
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
    return m;
}

TEST(RenderSphere, ShadedAcrossAndNothingOutsideItsDisc) {
    // Iso view of the box of side 2: its corners reach 4 / sqrt(6) units up
    // the image, which the fit maps to 90% of the half height.
    const int size = 256;
    // For 256 pixels this is 115.2 / 1.633, about 70.5 pixels.
    const double radius = 0.9 * (size / 2.0) / (4 / std::sqrt(6.0));
    const Rgb bg = Background();
    // Without normals in the record the shading must still meet the same demands, so both ways run
    // through identical checks.
    for (bool normals : {true, false}) {
        render::Image image;
        ASSERT_TRUE(Draw(Sphere(normals), Options(size, size, View::Iso, IndexBase::Auto, false), image).Ok);
        int darkest = 255, brightest = 0, brightX = 0, brightY = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Measured from the pixel's centre to the image's middle, where the centre of the
                // box lands.
                const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
                const Rgb p = At(image, x, y);
                if (d > radius + 1) {
                    ASSERT_EQ(p, bg) << normals << ": " << x << "," << y;
                }
                // The margin is wider inside than outside, because the flat faces cut slightly
                // into the true circle.
                if (d > radius - 3) continue;
                ASSERT_FALSE(p == bg) << normals << ": " << x << "," << y;
                ASSERT_TRUE(p.r == p.g && p.g == p.b);  // triangles are grey
                darkest = std::min(darkest, p.r);
                // The strict comparison keeps the first pixel of the greatest brightness in scan
                // order.
                if (p.r > brightest) brightest = p.r, brightX = x, brightY = y;
            }
        // A flatly coloured disc would have almost no spread, so this shows that the faces are
        // shaded.
        EXPECT_GT(brightest - darkest, 80) << normals;
        // The light comes from the viewer's upper left.
        EXPECT_LT(brightX, size / 2) << normals;
        EXPECT_LT(brightY, size / 2) << normals;
    }
}

TEST(RenderViews, EachViewSeesTheModelFromItsSide) {
    // A small octahedron at the corner (1, 0, 1) of the box (0,0,0)-(1,1,1).
    RawModel m;
    // These two corners belong to no triangle. They only stretch the box, so that the small solid
    // sits off centre in the fit.
    m.vertices = {0, 0, 0, 1, 1, 1};
    const double c[3] = {1, 0, 1}, r = 0.1;
    for (int axis = 0; axis < 3; ++axis)
        for (double sign : {-1.0, 1.0}) {
            double v[3] = {c[0], c[1], c[2]};
            v[axis] += sign * r;
            m.vertices.insert(m.vertices.end(), {v[0], v[1], v[2]});
        }
    // Vertices 2..7: -x, +x, -y, +y, -z, +z.
    for (int x : {2, 3})
        for (int y : {4, 5})
            for (int z : {6, 7}) m.triangles.insert(m.triangles.end(), {x, y, z});
    struct Case {
        View view;
        int quadrantX, quadrantY;  // -1 left / top, 0 middle, 1 right / bottom
    };
    // Top has x to the right and y up, which puts (1, 0) at the lower right. Front shows z
    // upwards, and Side has y growing to the right. In Iso the corner lies on the line of sight
    // through the middle.
    const Case cases[] = {{View::Top, 1, 1}, {View::Front, 1, -1}, {View::Side, -1, -1}, {View::Iso, 0, 0}};
    const Rgb bg = Background();
    const int w = 200, h = 160;
    for (const Case& k : cases) {
        render::Image image;
        ASSERT_TRUE(Draw(m, Options(w, h, k.view, IndexBase::Zero, false), image).Ok);
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!(At(image, x, y) == bg)) sx += x, sy += y, ++n;
        // Also keeps the averages below from dividing by 0.
        ASSERT_GT(n, 20) << static_cast<int>(k.view);
        // The mean position is scaled so that each half of the picture spans 1: -1 is the left or
        // top edge, 1 the right or bottom one.
        const double mx = (sx / n - w / 2.0) / (w / 2.0), my = (sy / n - h / 2.0) / (h / 2.0);
        // A mean between 0.1 and 0.3 from the middle yields 99, which matches no quadrant, so an
        // unclear position fails.
        auto side = [](double v) { return v < -0.3 ? -1 : v > 0.3 ? 1 : std::fabs(v) < 0.1 ? 0 : 99; };
        EXPECT_EQ(side(mx), k.quadrantX) << static_cast<int>(k.view) << " " << mx;
        EXPECT_EQ(side(my), k.quadrantY) << static_cast<int>(k.view) << " " << my;
    }
}

struct OddRecord {
    const char* what;
    void (*change)(RawModel&);
    bool lit;  // something other than background is drawn
};

// Lit cases must still show something in spite of the odd data. With vertex 1 not finite, the
// triangles using it drop out, but (0, 2, 3) and the first strip's (2, 0, 3) remain. When all four
// vertices coincide no face has an area, so nothing is lit.
const OddRecord OddRecords[] = {
    {"nothing at all, box at its starting values", [](RawModel& m) { m = RawModel{}, m.boxFromVertices = false; },
     false},
    {"no vertices but triangles and strips", [](RawModel& m) { m.vertices.clear(), m.normals.clear(); }, false},
    {"normals flagged but missing", [](RawModel& m) { m.normals.clear(), m.hasNormals = true; }, true},
    {"normals fewer than the vertices", [](RawModel& m) { m.normals.resize(6); }, true},
    {"normals present but not flagged", [](RawModel& m) { m.hasNormals = false; }, true},
    {"zero normals", [](RawModel& m) { m.normals.assign(12, 0.0); }, true},
    {"box of not-a-numbers", [](RawModel& m) {
         // The square must still appear, so the fit cannot depend on finite box values.
         m.boxFromVertices = false;
         for (float& b : m.box) b = std::nanf("");
         for (float& c : m.centre) c = std::nanf("");
     }, true},
    {"box upside down", [](RawModel& m) {
         m.boxFromVertices = false;
         m.box[0] = 5, m.box[1] = -5;
     }, true},
    {"a vertex not finite: its faces drop out", [](RawModel& m) { m.vertices[3] = HUGE_VAL, m.vertices[4] = std::nan(""); }, true},
    {"a single point", [](RawModel& m) { m.vertices.assign(12, 0.5); }, false},
};

class RenderOddRecord : public ::testing::TestWithParam<OddRecord> {};

// Ok and the lit flag are checked apart: a record with nothing to draw is a success with an empty
// picture, not an error.
TEST_P(RenderOddRecord, DrawsWithoutFault) {
    const OddRecord& c = GetParam();
    const Rgb bg = Background();
    RawModel m = Square();
    c.change(m);
    render::Image image;
    // The outline is off, since its lines would count as lit even where no face is drawn.
    const render::RenderResult r = Draw(m, Options(40, 30, View::Top, IndexBase::Auto, false), image);
    ASSERT_TRUE(r.Ok) << r.Error;
    bool lit = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) lit = lit || !(At(image, x, y) == bg);
    EXPECT_EQ(lit, c.lit);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderOddRecord, ::testing::ValuesIn(OddRecords),
                         [](const auto& info) { return plomtest::CaseName(info.param.what); });

struct RefusedRequest {
    const char* what;
    bool withModel;
    int w, h;
    const char* error;
};

// Each size breaks a different limit. 16385 x 1 has few pixels but too long a side, while 8192 x
// 4096 has allowed sides but 33554432 pixels.
const RefusedRequest RefusedRequests[] = {
    {"no model", false, 10, 10, "no model to draw"},
    {"width 0", true, 0, 10, "image size 0x10 is outside 1..16384 per side and 16777216 pixels"},
    {"height below 0", true, 10, -1, "image size 10x-1 is outside 1..16384 per side and 16777216 pixels"},
    {"width above 16384", true, 16385, 1, "image size 16385x1 is outside 1..16384 per side and 16777216 pixels"},
    {"more than 16777216 pixels", true, 8192, 4096,
     "image size 8192x4096 is outside 1..16384 per side and 16777216 pixels"},
};

class RenderRefused : public ::testing::TestWithParam<RefusedRequest> {};

TEST_P(RenderRefused, RequestSaysWhy) {
    const RefusedRequest& c = GetParam();
    RawRecord square(Square());
    render::Image image;
    // The request without a model has a valid size, so the null record is its only reason to be
    // refused.
    const render::RenderResult r = render::RenderTriStripsToImage(c.withModel ? square.Record() : nullptr,
                                                                  Options(c.w, c.h, View::Iso), image);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderRefused, ::testing::ValuesIn(RefusedRequests),
                         [](const auto& info) { return plomtest::CaseName(info.param.what); });

// Model and size are valid, so the failure comes from the missing directory. The backslash
// separates directories on Windows; elsewhere it would be part of a file name.
TEST(RenderErrors, AFileThatCannotBeWrittenSaysWhy) {
    RawRecord square(Square());
    const render::RenderResult r =
        render::RenderTriStrips(square.Record(), Options(10, 10, View::Iso), "no-such-dir\\x.png");
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "cannot write the PNG file no-such-dir\\x.png");
}

// The same record and options are drawn twice, once to memory and once to the file, so drawing has
// to be repeatable for the bytes to match.
TEST(RenderPng, TheFileHoldsTheDrawnPixels) {
    RawRecord square(Square());
    const render::RenderOptions o = Options(120, 90, View::Iso);
    render::Image image;
    ASSERT_TRUE(render::RenderTriStripsToImage(square.Record(), o, image).Ok);
    const std::string path = "render_test_square.png";
    const render::RenderResult r = render::RenderTriStrips(square.Record(), o, path.c_str());
    ASSERT_TRUE(r.Ok) << r.Error;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels in the buffer, yet channels still receives the
    // file's own count, so the check for 3 below shows that no alpha was written.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 90);
    EXPECT_EQ(channels, 3);
    EXPECT_TRUE(std::equal(image.Rgb.begin(), image.Rgb.end(), pixels));
    stbi_image_free(pixels);
    // Windows refuses to delete a file held open without delete sharing, so this tests the closing
    // as well as cleaning up.
    EXPECT_EQ(std::remove(path.c_str()), 0) << "the picture is closed once written";
}

TEST(RenderOptions, CommandLineWords) {
    struct SizeCase {
        const char* text;
        bool ok;
        int w, h;
    };
    // 99999x2 parses although drawing refuses such a width: the parser settles the form, the
    // renderer the limits. Capital X, signs, zeros and trailing blanks are refused.
    const SizeCase sizes[] = {{"1024x768", true, 1024, 768}, {"1x1", true, 1, 1}, {"99999x2", true, 99999, 2},
                              {"100000x2", false, 0, 0}, {"0x5", false, 0, 0},    {"5x0", false, 0, 0},
                              {"5X5", false, 0, 0},      {"x5", false, 0, 0},     {"5x", false, 0, 0},
                              {"5x5 ", false, 0, 0},     {"-5x5", false, 0, 0},   {"", false, 0, 0}};
    for (const SizeCase& c : sizes) {
        // A start value that no accepted size can give shows that a refused text leaves both
        // outputs alone, even when its first half is a number, as in "5x".
        int w = -7, h = -7;
        EXPECT_EQ(render::ParseSize(c.text, w, h), c.ok) << c.text;
        EXPECT_EQ(w, c.ok ? c.w : -7) << c.text;
        EXPECT_EQ(h, c.ok ? c.h : -7) << c.text;
    }
    View v = View::Front;
    EXPECT_TRUE(render::ParseView("side", v) && v == View::Side);
    EXPECT_TRUE(render::ParseView("top", v) && v == View::Top);
    EXPECT_TRUE(render::ParseView("iso", v) && v == View::Iso);
    // Words are case sensitive and null is refused. The last term checks that neither refusal
    // changed the Iso set just before.
    EXPECT_FALSE(render::ParseView("ISO", v) || render::ParseView(nullptr, v) || v != View::Iso);
    IndexBase b = IndexBase::Zero;
    EXPECT_TRUE(render::ParseIndexBase("1", b) && b == IndexBase::One);
    EXPECT_TRUE(render::ParseIndexBase("auto", b) && b == IndexBase::Auto);
    EXPECT_FALSE(render::ParseIndexBase("2", b) || render::ParseIndexBase("01", b) || b != IndexBase::Auto);
}

}  // namespace
