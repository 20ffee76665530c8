#pragma once
// An orthographic view of the model fitted to its bounding box: the box's
// centre lands in the middle of the image and the whole box fits inside it.
#include "host/render/Render.h"

namespace render {

// A point on the image: x to the right and y down in pixels, z the depth in
// pixel units, larger nearer the viewer.
struct ScreenPoint {
    float x, y, z;
};

struct Camera {
    double right[3], up[3], toward[3];  // an orthonormal frame; toward points at the viewer
    double centre[3];
    double scale = 1;                   // pixels per model unit
    double originX = 0, originY = 0;    // where the centre lands

    ScreenPoint Project(double x, double y, double z) const;
    // A direction given in model coordinates, turned into image coordinates.
    void TurnToScreen(const double d[3], double out[3]) const;
};

// Share of the image's half width and half height the box may fill.
constexpr double FillShare = 0.9;

// box: MinX, MaxX, MinY, MaxY, MinZ, MaxZ with each minimum at most its maximum.
Camera FitCamera(View view, const double box[6], const double centre[3], int width, int height);

}  // namespace render
