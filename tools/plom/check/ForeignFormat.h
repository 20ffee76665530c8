#pragma once
// Files that are not PLOM text at all: an archive, a compressed file, or a
// mesh in another format saved under a PLOM name. Their failure is not a
// PLOM mistake, so the check names what the file is and its cure instead
// of advice on line ends or headers that cannot help.
#include <cstdint>
#include <string>
#include <string_view>

namespace plomtool {

enum class TForeignFormat { None, Zip, Gzip, Obj, Ply, StlAscii, StlBinary, Off, Gltf, Glb };

// What the file's first bytes (head: up to its first few KiB) and its size
// say it is. A text that begins with "[info]" is never foreign.
TForeignFormat DetectForeignFormat(std::string_view head, int64_t fileSize);

// The note that names the format and its cure in one line, for a file shown
// as name; empty for None.
std::string ForeignFormatNote(TForeignFormat format, const std::string& name);

}  // namespace plomtool
