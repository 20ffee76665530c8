#pragma once
// The folder of the real meshes, by scripts/fetch-meshes.sh's own rule:
// PLOM_MESH_CACHE, else XDG_CACHE_HOME/plom-meshes, else
// ~/.cache/plom-meshes (outside the source tree; nothing fetched here).
#include <cstdlib>
#include <string>

namespace plomtest {

inline std::string MeshCache() {
    if (const char* given = std::getenv("PLOM_MESH_CACHE")) return given;
    if (const char* cache = std::getenv("XDG_CACHE_HOME")) return std::string(cache) + "/plom-meshes";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/.cache/plom-meshes";
}

}  // namespace plomtest
