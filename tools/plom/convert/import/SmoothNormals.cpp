/*
 * Gives vertices of equal position bits one group number, lets each triangle add its unit normal
 * to the groups of its three corners, then hands every vertex its group's sum made unit. All of it
 * runs part by part with the scratch vectors refilled, so vertices at one position in two parts
 * keep separate normals.
 */
#include "tools/plom/convert/import/SmoothNormals.h"

#include <meshoptimizer.h>

#include <cmath>
#include <vector>

namespace convert {

void MakeSmoothNormals(TImported& imported) {
    const std::vector<float>& pos = imported.Positions;
    std::vector<float>& normals = imported.Normals;
    normals.assign(pos.size(), 0.0f);
    std::vector<unsigned int> same;
    std::vector<double> sum;
    for (const TMeshPart& part : imported.Parts) {
        if (part.VertexCount == 0) continue;
        const float* p = pos.data() + size_t(part.FirstVertex) * 3;
        same.resize(part.VertexCount);
        const size_t groups =
            meshopt_generateVertexRemap(same.data(), nullptr, part.VertexCount, p, part.VertexCount, 3 * sizeof(float));
        sum.assign(groups * 3, 0.0);
        const uint32_t* t = imported.Triangles.data() + size_t(part.FirstTriangle) * 3;
        for (uint32_t i = 0; i < part.TriangleCount; ++i, t += 3) {
            const float* a = &pos[size_t(t[0]) * 3];
            const float* b = &pos[size_t(t[1]) * 3];
            const float* c = &pos[size_t(t[2]) * 3];
            const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
            const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
            double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Written as a negation so that a NaN length is skipped too; one such term would spoil
            // the whole group's sum.
            if (!(length > 0) || !std::isfinite(length)) continue;
            for (int k = 0; k < 3; ++k) {
                // Triangles index the whole mesh but same starts at the part: with FirstVertex
                // 100, index 103 reads same[3].
                const size_t g = size_t(same[t[k] - part.FirstVertex]) * 3;
                for (int j = 0; j < 3; ++j) sum[g + j] += n[j] / length;
            }
        }
        for (uint32_t v = 0; v < part.VertexCount; ++v) {
            const double* s = &sum[size_t(same[v]) * 3];
            const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
            // Opposite normals can cancel out; the vertex then keeps the zeros from assign.
            if (!(length > 0)) continue;
            float* out = &normals[(size_t(part.FirstVertex) + v) * 3];
            for (int j = 0; j < 3; ++j) out[j] = float(s[j] / length);
        }
    }
}

}  // namespace convert
