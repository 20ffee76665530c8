#pragma once
// A PLOM file loaded with the module's own loader and verdict, without its
// message box, and the diagnostic a failed load prints. `plom check`,
// `plom info` and `plom convert` all read their PLOM input through this.
#include <cstdint>
#include <cstdio>
#include <string>

#include "loader/Deklarace.h"
#include "loader/LineReader.h"

namespace plomtool {

// Loads path into model (a record just made by CreateTriStrips) and returns
// the module's result code. When the load fails it prints to out one line
//   FILE:LINE:COLUMN: error: <the module's message> (code N): <expected>, found <found>
// followed by notes ("FILE:LINE:COLUMN: note: ...") where the cause is a
// typical one. The caller releases model with ReleaseTriStrips either way.
int32_t LoadWithDiagnostic(const std::string& path, TTriStrips& model, std::FILE* out,
                           int32_t blockSize = TLineReader::DefaultBlockSize);

}  // namespace plomtool
