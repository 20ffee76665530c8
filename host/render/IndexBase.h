#pragma once
#include "host/render/MeshView.h"
#include "host/render/Render.h"

namespace render {

// The base the drawing takes: 0 or 1 as asked, or for Auto 1 when no index
// of the triangles and strips is 0 and the largest equals the record's
// VertexCount, else 0 (also for a model without indices).
int ChooseIndexBase(const MeshView& mesh, IndexBase asked);

}  // namespace render
