#pragma once
// The formats read by our own readers (OBJ, PLY, STL, glTF and GLB) rather than by the
// Open Asset Import Library: streamed, every number the nearest float to
// its text, and what they make checked as the library's scenes are (every
// index within its part, every coordinate finite).
#include <string>

#include "tools/plom/convert/Progress.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

// format: a lower-case extension.
bool OwnReaderReads(const std::string& format);

// As ImportScene, for a format OwnReaderReads. false with the reason
// (without the file name) in error.
bool ImportWithOwnReader(const std::string& fileName, const std::string& format, const TImportOptions& options,
                         TImported& out, std::string& error, TProgress& progress);

}  // namespace convert
