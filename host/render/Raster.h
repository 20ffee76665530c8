#pragma once
// A colour image with a depth buffer, and the two shapes drawn into it:
// shaded triangles and thin lines. Drawing allocates nothing.
#include <vector>

#include "host/render/Camera.h"

namespace render {

class Raster {
public:
    // Allocates both buffers; throws std::bad_alloc when they do not fit.
    Raster(int width, int height, const unsigned char background[3]);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::vector<unsigned char>& Rgb() { return rgb_; }

    // Fills the pixels whose centres lie inside the triangle and nearer than
    // what is there, or as near within a small tie. Colour is 0..255 per
    // channel, scaled by the brightness ia, ib, ic given at the corners and
    // blended across.
    // Triangles with no area or with a corner not finite draw nothing.
    void Triangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                  float ia, float ib, float ic, const float colour[3]);

    // A one-pixel line, hidden where the surface is nearer by more than bias.
    void Line(const ScreenPoint& a, const ScreenPoint& b, const unsigned char colour[3], float bias);

private:
    int width_, height_;
    std::vector<float> depth_;
    std::vector<unsigned char> rgb_;
};

}  // namespace render
