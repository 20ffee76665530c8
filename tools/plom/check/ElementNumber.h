#pragma once
// Every message counts elements from 1 (vertices, normals, triangles, strips
// and their indices, the meshes and faces of an imported scene), while the
// code indexes them from 0: this is the one place an index becomes the
// number a message shows.
#include <cstdint>
#include <string>

namespace plomtool {

constexpr int64_t ElementNumber(int64_t index) { return index + 1; }
inline std::string ElementNumberText(int64_t index) { return std::to_string(ElementNumber(index)); }

}  // namespace plomtool
