#pragma once
// Whether the strips of a loaded PLOM model draw exactly the triangles of its
// triangle list, as `plom convert --strips` writes them: converting both
// would then lay every triangle twice on top of itself.
#include "loader/Deklarace.h"

namespace convert {

// True when the model has triangles and strips, and the strips' triangles
// (every second one turned round, the degenerate ones left out) are the list's
// triangles that are not degenerate, each as often and wound alike.
bool StripsRepeatTriangles(const TTriStrips& model);

}  // namespace convert
