/*
 * Hands the shared chooser a walk over all triangle corners and strip indices, so the base is
 * judged from the same indices the drawing reads, strips already cut to their usable length.
 */
#include "host/render/IndexBase.h"

namespace render {

int ChooseIndexBase(const MeshView& mesh, IndexBase asked) {
    return analysis::ChooseIndexBase(asked, mesh.vertexCount, [&mesh](auto see) {
        for (std::int32_t t = 0; t < mesh.triangles.length; ++t) {
            const unsigned char* corners = Element(mesh.triangles, t, TTriangle_Size);
            for (int k = 0; k < 3; ++k) see(ReadInt32(corners + k * TIndex_Size));
        }
        for (const StripView& strip : mesh.strips) {
            const ArrayRef& indices = strip.indices;
            for (std::int32_t i = 0; i < indices.length; ++i) see(ReadInt32(Element(indices, i, TIndex_Size)));
        }
    });
}

}  // namespace render
