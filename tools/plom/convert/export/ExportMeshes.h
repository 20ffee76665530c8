#pragma once
// The meshes a loaded PLOM model is exported as, whatever the format: the
// triangles as one mesh with every vertex of the file, and the strips, turned
// into triangles, as one mesh per strip colour with the vertices they use.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/convert/Progress.h"

namespace convert {

// An allocator whose new elements are left unset, for arrays each element
// of which is written at once: the triangles' faces are laid out by several
// threads, and their pages are first touched by the thread that writes them.
template <class T>
struct TUnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TUnsetAllocator<U>;
    };
    TUnsetAllocator() = default;
    template <class U>
    TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Which of the model's elements become meshes.
enum class TTake { Triangles, Strips, Both };

struct TExportMesh {
    std::vector<uint32_t> Vertices;  // model vertex of each mesh vertex
    std::vector<uint32_t, TUnsetAllocator<uint32_t>> Faces;  // three mesh vertex indices each
    std::unordered_map<uint32_t, uint32_t> Local;  // model vertex -> mesh vertex (strip meshes)
    bool Strips = false;  // a mesh of strips (else the triangles)
    bool Colour = false;  // strips of one colour line (else drawn colours)
    float Rgb[3] = {0, 0, 0};

    uint32_t Use(uint32_t v) {
        auto [it, added] = Local.try_emplace(v, static_cast<uint32_t>(Vertices.size()));
        if (added) Vertices.push_back(v);
        return it->second;
    }
};

// What the meshes are made of.
struct TExportChoice {
    int IndexBase = 0;  // 0 or 1, subtracted from every index
    TTake Take = TTake::Both;
    bool KeepDegenerate = false;  // else triangles with two corners at one place are left out
};

// The meshes of model in order, those without faces left out, of the
// elements choice.Take names. drawnColours marks the strips without a colour
// line. degenerate counts the triangles left out for having two corners at
// one place (a strip's joins, which repeat an index, are none of them).
// false with the reason in error when an index is outside the vertices or no
// face is left.
bool GroupExportMeshes(const TTriStrips& model, const std::vector<bool>& drawnColours, const TExportChoice& choice,
                       std::vector<TExportMesh>& meshes, uint64_t& degenerate, std::string& error,
                       TProgress& progress);

// The material of the number-th mesh written: its name, and a diffuse colour
// (drawn colours lie in [0.5, 0.8334): their middle stands for them).
std::string MaterialName(const TExportMesh& mesh, unsigned int number);
void MaterialDiffuse(const TExportMesh& mesh, float rgb[3]);

// The file an export writes beside outName: the same name with extension
// (".mtl", ".bin") in place of its own.
std::string BesideOutput(const std::string& outName, const char* extension);

}  // namespace convert
