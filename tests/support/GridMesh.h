#pragma once
// The large mesh of the load benchmark and the real-sized mesh tests, as the
// converter's writer takes it: a height-field grid of side x side vertices
// with normals, two triangles per cell and a few strips per row, every other
// strip coloured. WriteGrid writes it as the converter writes PLOM.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "tools/plom/convert/Progress.h"
#include "tools/plom/convert/plom/PlomMesh.h"
#include "tools/plom/convert/plom/PlomWriter.h"

namespace plombench {

// z = a gentle wave over [-1, 1]^2 and its analytic normal.
inline convert::TPlomMesh GridMesh(int32_t side, int32_t stripsPerRow) {
    convert::TPlomMesh mesh;
    mesh.Name = "grid";
    mesh.Description = "generated for the load benchmark";
    const double step = 2.0 / (side - 1);
    for (int32_t r = 0; r < side; ++r) {
        for (int32_t c = 0; c < side; ++c) {
            const double x = -1.0 + c * step, y = -1.0 + r * step;
            const double dx = 0.25 * 3.1 * std::cos(3.1 * x) * std::cos(2.3 * y);
            const double dy = -0.25 * 2.3 * std::sin(3.1 * x) * std::sin(2.3 * y);
            const double len = std::sqrt(dx * dx + dy * dy + 1.0);
            mesh.Positions.insert(mesh.Positions.end(), {x, y, 0.25 * std::sin(3.1 * x) * std::cos(2.3 * y)});
            mesh.Normals.insert(mesh.Normals.end(), {-dx / len, -dy / len, 1.0 / len});
        }
    }
    for (int32_t r = 0; r + 1 < side; ++r) {
        for (int32_t c = 0; c + 1 < side; ++c) {
            const uint32_t a = uint32_t(r) * side + c, b = a + 1, d = a + side, e = d + 1;
            mesh.Triangles.insert(mesh.Triangles.end(), {a, b, e, a, e, d});
        }
    }
    const int32_t cells = side - 1;
    for (int32_t r = 0; r < cells; ++r) {
        for (int32_t s = 0; s < stripsPerRow; ++s) {
            const int32_t from = cells * s / stripsPerRow, to = cells * (s + 1) / stripsPerRow;
            convert::TMeshStrip strip;
            strip.HasColour = (r + s) % 2 == 0;
            strip.Colour[0] = static_cast<float>(0.2 + 0.6 * r / cells);
            strip.Colour[1] = 0.5f;
            strip.Colour[2] = static_cast<float>(0.8 - 0.6 * s / stripsPerRow);
            strip.First = static_cast<uint32_t>(mesh.StripIndices.size());
            for (int32_t c = from; c <= to; ++c)
                mesh.StripIndices.insert(mesh.StripIndices.end(), {uint32_t(r + 1) * side + c, uint32_t(r) * side + c});
            strip.Count = static_cast<uint32_t>(mesh.StripIndices.size()) - strip.First;
            mesh.Strips.push_back(strip);
        }
    }
    return mesh;
}

// The mesh written to out as the converter writes it, in the fewest digits
// that keep each coordinate's Single; false when a write fails.
inline bool WriteGrid(const convert::TPlomMesh& mesh, std::FILE* out) {
    convert::TProgress quiet(false);
    return convert::WritePlom(mesh, 0, out, quiet, convert::TDigits::Float);
}

}  // namespace plombench
