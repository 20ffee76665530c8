#include "host/render/IndexBase.h"

#include <algorithm>
#include <limits>

namespace render {

int ChooseIndexBase(const MeshView& mesh, IndexBase asked) {
    if (asked == IndexBase::Zero) return 0;
    if (asked == IndexBase::One) return 1;
    bool any = false, zero = false;
    std::int32_t largest = std::numeric_limits<std::int32_t>::min();
    auto see = [&](const unsigned char* p) {
        const std::int32_t v = ReadInt32(p);
        any = true;
        zero = zero || v == 0;
        largest = std::max(largest, v);
    };
    for (std::int32_t t = 0; t < mesh.triangles.length; ++t) {
        const unsigned char* corners = Element(mesh.triangles, t, layout::TriangleSize);
        for (int k = 0; k < 3; ++k) see(corners + k * layout::IndexSize);
    }
    for (std::int32_t s = 0; s < mesh.strips.length; ++s) {
        const ArrayRef indices = StripIndices(mesh.strips, s);
        for (std::int32_t i = 0; i < indices.length; ++i) see(Element(indices, i, layout::IndexSize));
    }
    return any && !zero && largest == mesh.vertexCount ? 1 : 0;
}

}  // namespace render
