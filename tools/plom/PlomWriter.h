#pragma once
// Writes a mesh as a PLOM file the module reads back bit for bit: CR LF line
// ends, the header keys in their ten-byte columns with two separator bytes,
// then the vertices, normals, triangles and strips sections in this order.
#include <cstdio>
#include <string>

#include "tools/plom/PlomMesh.h"
#include "tools/plom/Progress.h"

namespace convert {

// Writes mesh to out, indices counted from indexBase (0 or 1). Returns false
// when a write fails (errno tells why). Raises std::domain_error for a NaN.
bool WritePlom(const TPlomMesh& mesh, int indexBase, std::FILE* out, TProgress& progress);

// A header text as the loader can read it back: CR, LF, byte 26 and byte 0
// would end or cut the line, so they become blanks.
std::string HeaderText(const std::string& text);

}  // namespace convert
