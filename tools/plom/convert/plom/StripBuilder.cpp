/*
 * Turns each part's triangles into strips: indices are made local to the part, reordered for the
 * vertex cache, stripified, cut at the restarts and appended to the mesh with the part's vertex
 * offset added back. Parts are handled one by one, so no strip crosses from one into another. The
 * work vectors live outside the loop to reuse their memory.
 */
#include "tools/plom/convert/plom/StripBuilder.h"

#include <meshoptimizer.h>

namespace convert {
namespace {

constexpr unsigned int Restart = ~0u;

}  // namespace

TStripReport BuildStrips(TPlomMesh& mesh, const std::vector<TMeshPart>& parts, bool useColours, TProgress& progress) {
    TStripReport report;
    progress.Phase("strips", mesh.TriangleCount());
    std::vector<unsigned int> local, ordered, strip;
    for (const TMeshPart& part : parts) {
        if (part.TriangleCount == 0) continue;
        const size_t n = size_t(part.TriangleCount) * 3;
        local.resize(n);
        const uint32_t* source = mesh.Triangles.data() + size_t(part.FirstTriangle) * 3;
        // meshoptimizer needs indices below the vertex count it is given, so each part's start
        // from 0.
        for (size_t i = 0; i < n; ++i) local[i] = source[i] - part.FirstVertex;
        ordered.resize(n);
        // The strip-tuned cache order: longer strips than the plain one gives.
        meshopt_optimizeVertexCacheStrip(ordered.data(), local.data(), n, part.VertexCount);
        strip.resize(meshopt_stripifyBound(n));
        strip.resize(meshopt_stripify(strip.data(), ordered.data(), n, part.VertexCount, Restart));

        size_t begin = 0;
        // Goes one step past the end, which closes the last strip without a restart after it: 0 1
        // 2 3 Restart 4 5 6 gives Counts 4 and 3.
        for (size_t i = 0; i <= strip.size(); ++i) {
            if (i < strip.size() && strip[i] != Restart) continue;
            if (i > begin) {
                TMeshStrip s;
                s.HasColour = useColours && part.HasColour;
                for (int c = 0; c < 3; ++c) s.Colour[c] = part.Colour[c];
                s.First = static_cast<uint32_t>(mesh.StripIndices.size());
                s.Count = static_cast<uint32_t>(i - begin);
                for (size_t k = begin; k < i; ++k) mesh.StripIndices.push_back(strip[k] + part.FirstVertex);
                mesh.Strips.push_back(s);
                ++report.Lengths[s.Count];
                report.Indices += s.Count;
            }
            begin = i + 1;
        }
        report.Triangles += part.TriangleCount;
        progress.Fraction(static_cast<double>(report.Triangles) / static_cast<double>(mesh.TriangleCount() ? mesh.TriangleCount() : 1));
    }
    report.Strips = mesh.Strips.size();
    return report;
}

}  // namespace convert
