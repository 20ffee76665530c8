#pragma once
// A model in the module's own arrays, made in memory for the converter's
// tests of what the way out of PLOM does with it.
#include <cstdint>
#include <vector>

#include "loader/Deklarace.h"

namespace convert_test {

// Released with the holder.
struct TModel {
    TTriStrips* Model = CreateTriStrips();
    TModel(const std::vector<TVertex>& vertices, const std::vector<TTriangle>& triangles) {
        Resize(Model->Vertices, static_cast<int32_t>(vertices.size()));
        Model->VertexCount = static_cast<int32_t>(vertices.size());
        for (size_t v = 0; v < vertices.size(); ++v) Model->Vertices[static_cast<int32_t>(v)] = vertices[v];
        Resize(Model->Triangles, static_cast<int32_t>(triangles.size()));
        Model->TriangleCount = static_cast<int32_t>(triangles.size());
        for (size_t t = 0; t < triangles.size(); ++t) Model->Triangles[static_cast<int32_t>(t)] = triangles[t];
    }
    // Strips of these indices and colours (null: a drawn one, as no colour
    // line gives).
    void SetStrips(const std::vector<std::vector<int32_t>>& strips, const std::vector<const float*>& colours) {
        Resize(Model->Strips, static_cast<int32_t>(strips.size()));
        Model->StripCount = static_cast<int32_t>(strips.size());
        for (size_t s = 0; s < strips.size(); ++s) {
            TStrip& strip = Model->Strips[static_cast<int32_t>(s)];
            strip.Len = static_cast<int32_t>(strips[s].size());
            Resize(strip.Indices, strip.Len);
            for (int32_t k = 0; k < strip.Len; ++k) strip.Indices[k] = strips[s][size_t(k)];
            for (int c = 0; c < 3; ++c) strip.Color[c] = colours[s] ? colours[s][c] : 0.6f;
        }
    }
    void SetNormals() {
        Resize(Model->Normals, Model->VertexCount);
        for (int32_t v = 0; v < Model->VertexCount; ++v) Model->Normals[v] = {0, 0.6, -0.8};
        Model->HasNormals = 1;
    }
    ~TModel() { ReleaseTriStrips(Model); }
    TModel(const TModel&) = delete;
    TModel& operator=(const TModel&) = delete;
};

}  // namespace convert_test
