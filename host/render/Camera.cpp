/*
 * Sets up an orthographic camera and applies it. FitCamera takes the fixed axes of the asked view
 * and finds the one scale at which all box corners fit the image; Project then maps model points
 * to pixels and depth, and TurnToScreen maps directions along the same axes.
 */
#include "host/render/Camera.h"

#include <cmath>

namespace render {

namespace {

struct Frame {
    double right[3], up[3], toward[3];
};

// right x up == toward in every frame, so each view is a rotation.
Frame FrameOf(View view) {
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
    switch (view) {
    case View::Top:
        return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    case View::Front:
        return {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    case View::Side:
        return {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    case View::Iso:
    default:
        // Each divisor makes its axis one unit long: (-1, 1, 2) has squared length 6. An unknown
        // view value also ends up here.
        return {{1 / s2, 1 / s2, 0}, {-1 / s6, 1 / s6, 2 / s6}, {1 / s3, -1 / s3, 1 / s3}};
    }
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

ScreenPoint Camera::Project(double x, double y, double z) const {
    const double d[3] = {x - centre[0], y - centre[1], z - centre[2]};
    // Image y grows downwards, hence the minus for up; the centre itself gets depth 0.
    return {static_cast<float>(originX + scale * Dot(d, right)),
            static_cast<float>(originY - scale * Dot(d, up)),
            static_cast<float>(scale * Dot(d, toward))};
}

// Applies neither centre nor scale, so a unit vector stays one.
void Camera::TurnToScreen(const double d[3], double out[3]) const {
    out[0] = Dot(d, right);
    out[1] = -Dot(d, up);
    out[2] = Dot(d, toward);
}

Camera FitCamera(View view, const double box[6], const double centre[3], int width, int height) {
    const Frame f = FrameOf(view);
    Camera c;
    for (int i = 0; i < 3; ++i) {
        c.right[i] = f.right[i];
        c.up[i] = f.up[i];
        c.toward[i] = f.toward[i];
        c.centre[i] = centre[i];
    }
    c.originX = width / 2.0;
    c.originY = height / 2.0;
    // The farthest corner from the centre, across and up the image.
    double halfX = 0, halfY = 0;
    // Each bit of corner picks minimum or maximum on one axis: 5 (binary 101) is MaxX, MinY, MaxZ.
    for (int corner = 0; corner < 8; ++corner) {
        const double d[3] = {box[(corner & 1) ? 1 : 0] - centre[0], box[(corner & 2) ? 3 : 2] - centre[1],
                             box[(corner & 4) ? 5 : 4] - centre[2]};
        halfX = std::fmax(halfX, std::fabs(Dot(d, c.right)));
        halfY = std::fmax(halfY, std::fabs(Dot(d, c.up)));
    }
    // With width 800 and halfX 2 this is 0.9 * 400 / 2 = 180 pixels per unit. A flat extent gives
    // infinity, leaving the other axis to decide.
    const double sx = halfX > 0 ? FillShare * c.originX / halfX : HUGE_VAL;
    const double sy = halfY > 0 ? FillShare * c.originY / halfY : HUGE_VAL;
    c.scale = std::fmin(sx, sy);
    if (!std::isfinite(c.scale) || c.scale <= 0) c.scale = 1;  // a single point
    return c;
}

}  // namespace render
