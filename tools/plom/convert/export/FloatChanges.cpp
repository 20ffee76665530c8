#include "tools/plom/convert/export/FloatChanges.h"

#include <cmath>

#include "tools/plom/convert/plom/ShortestReal.h"

namespace convert {
namespace {

// Whether x comes back from the format's float: the float itself, or its
// shortest digits, as convert writes them into PLOM by default, read by the
// loader as x again (1.23 does; 4512345.671, written 4512345.5, does not).
bool Survives(double x, float f) {
    if (static_cast<double>(f) == x) return true;
    return std::isfinite(f) && SingleTextReadsAs(f, x);
}

}  // namespace

TFloatChanges FloatChangesOf(const TTriStrips& model, const std::vector<TExportMesh>& meshes) {
    TFloatChanges c;
    std::vector<bool> seen(static_cast<size_t>(model.VertexCount));
    for (const TExportMesh& m : meshes) {
        for (uint32_t v : m.Vertices) {
            if (seen[v]) continue;
            seen[v] = true;
            const TVertex& p = model.Vertices[static_cast<int32_t>(v)];
            const double xyz[3] = {p.X, p.Y, p.Z};
            for (int k = 0; k < 3; ++k) {
                ++c.Coordinates;
                const float f = static_cast<float>(xyz[k]);
                if (Survives(xyz[k], f)) continue;
                ++c.Changed;
                const double change = std::fabs(static_cast<double>(f) - xyz[k]);
                if (c.Changed == 1 || change > c.Largest) {
                    c.Largest = change;
                    c.Vertex = v;
                    c.Axis = k;
                    c.From = xyz[k];
                    c.To = f;
                }
            }
        }
    }
    return c;
}

}  // namespace convert
