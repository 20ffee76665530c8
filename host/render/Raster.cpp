#include "host/render/Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {

Raster::Raster(int width, int height, const unsigned char background[3])
    : width_(width), height_(height),
      depth_(static_cast<std::size_t>(width) * height, -std::numeric_limits<float>::infinity()),
      rgb_(static_cast<std::size_t>(width) * height * 3) {
    for (std::size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = background[0];
        rgb_[i + 1] = background[1];
        rgb_[i + 2] = background[2];
    }
}

namespace {

// Faces this close in depth (in pixel units) count as one surface, and the
// one drawn later shows: strips over the triangles they share a plane with,
// whatever the rounding of each face's own depth.
constexpr float TieDepth = 0.05f;

inline unsigned char ToByte(float v) {
    return static_cast<unsigned char>(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5f);
}

// First and last pixel whose centre may lie in [lo, hi], cut to the image;
// false when none does.
inline bool PixelSpan(float lo, float hi, int size, int& first, int& last) {
    const float f = std::ceil(lo - 0.5f), l = std::floor(hi - 0.5f);
    if (!(f <= l) || l < 0 || f > size - 1) return false;
    first = f < 0 ? 0 : static_cast<int>(f);
    last = l > size - 1 ? size - 1 : static_cast<int>(l);
    return true;
}

}  // namespace

void Raster::Triangle(const ScreenPoint& a, const ScreenPoint& b0, const ScreenPoint& c0,
                      float ia, float ib0, float ic0, const float colour[3]) {
    float area = (b0.x - a.x) * (c0.y - a.y) - (b0.y - a.y) * (c0.x - a.x);
    if (!(std::fabs(area) > 0) || !std::isfinite(area)) return;  // also catches NaN corners
    if (!std::isfinite(a.z) || !std::isfinite(b0.z) || !std::isfinite(c0.z)) return;
    // Counter-clockwise on the image, so every edge function is positive inside.
    const bool flip = area < 0;
    const ScreenPoint& b = flip ? c0 : b0;
    const ScreenPoint& c = flip ? b0 : c0;
    const float ib = flip ? ic0 : ib0, ic = flip ? ib0 : ic0;
    area = std::fabs(area);

    int x0, x1, y0, y1;
    if (!PixelSpan(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), width_, x0, x1)) return;
    if (!PixelSpan(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), height_, y0, y1)) return;

    // Edge functions w0 (opposite a), w1 (opposite b), w2 (opposite c).
    const float inv = 1.0f / area;
    const float e0x = -(c.y - b.y), e1x = -(a.y - c.y), e2x = -(b.y - a.y);
    const float e0y = c.x - b.x, e1y = a.x - c.x, e2y = b.x - a.x;
    const float px = x0 + 0.5f, py0 = y0 + 0.5f;
    for (int y = y0; y <= y1; ++y) {
        const float py = py0 + (y - y0);
        float w0 = (px - b.x) * e0x + (py - b.y) * e0y;
        float w1 = (px - c.x) * e1x + (py - c.y) * e1y;
        float w2 = (px - a.x) * e2x + (py - a.y) * e2y;
        const std::size_t row = static_cast<std::size_t>(y) * width_;
        for (int x = x0; x <= x1; ++x, w0 += e0x, w1 += e1x, w2 += e2x) {
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float u = w0 * inv, v = w1 * inv, w = w2 * inv;
            const float z = u * a.z + v * b.z + w * c.z;
            float& d = depth_[row + x];
            if (z < d - TieDepth) continue;
            d = z;
            const float light = u * ia + v * ib + w * ic;
            unsigned char* p = &rgb_[(row + x) * 3];
            p[0] = ToByte(colour[0] * light);
            p[1] = ToByte(colour[1] * light);
            p[2] = ToByte(colour[2] * light);
        }
    }
}

void Raster::Line(const ScreenPoint& a, const ScreenPoint& b, const unsigned char colour[3], float bias) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const float length = std::max(std::fabs(dx), std::fabs(dy));
    if (!std::isfinite(length) || !std::isfinite(dz)) return;
    // A line longer than the image's perimeter has left the image anyway.
    const int steps = static_cast<int>(std::min(length, 2.0f * (width_ + height_)));
    for (int i = 0; i <= steps; ++i) {
        const float t = steps == 0 ? 0 : static_cast<float>(i) / steps;
        const float x = a.x + t * dx, y = a.y + t * dy;
        if (!(x >= 0 && y >= 0 && x < width_ && y < height_)) continue;
        const std::size_t at = static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
        if (a.z + t * dz + bias < depth_[at]) continue;
        unsigned char* p = &rgb_[at * 3];
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
    }
}

}  // namespace render
