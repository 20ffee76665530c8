#pragma once
// The words of the PLOM format, written once: the loader compares with them,
// and the tools name them in every message and write them.
#include <cstdint>

#include "contract/ResultCodes.h"

namespace plomword {

constexpr const char* InfoLine = "[info]";
// The section header lines, by stage (CodeBadVertices .. CodeBadStrips).
constexpr const char* Vertices = "[vertices]";
constexpr const char* Normals = "[vertices' normals]";
constexpr const char* Triangles = "[triangles]";
constexpr const char* Strips = "[strips]";
constexpr const char* SectionOf(int32_t stage) {
    return stage == CodeBadVertices    ? Vertices
           : stage == CodeBadNormals   ? Normals
           : stage == CodeBadTriangles ? Triangles
           : stage == CodeBadStrips    ? Strips
                                       : InfoLine;
}

// The header keys, padded with blanks to their ten bytes.
constexpr const char* FormatKey = "format    ";
constexpr const char* NameKey = "name      ";
constexpr const char* DescriptionKey = "descript  ";
constexpr const char* VertexCountKey = "vertices  ";
constexpr const char* TriangleCountKey = "triangles ";
constexpr const char* StripCountKey = "strips    ";
constexpr const char* FormatWord = "plom";

// The tags of a section's lines.
constexpr const char* DimTag = "dim=";
constexpr const char* ColourTag = "col=";
constexpr const char* LengthTag = "len=";

}  // namespace plomword
