#pragma once
// STL (binary, or ASCII when it begins with "solid" and its size is not
// that of a binary file) into a flat mesh of one part, read a block at a
// time. A facet's normal is the facet's, not its corners': unless asked to
// keep them, the corners are joined where their positions are the same
// bits, so that a closed surface has a vertex per distinct position, and
// the facets' normals are dropped. Kept, each corner is a vertex of its own
// with its facet's normal.
#include <string>

#include "tools/plom/convert/import/BlockInput.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

// facetNormals: keep each facet's normal on its corners. false with the
// reason in error.
bool ReadStl(TBlockInput& in, bool facetNormals, TImported& out, std::string& error);

}  // namespace convert
