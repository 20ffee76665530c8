/*
 * Picks the reader for a format and turns what it made into a finished scene. ImportWithOwnReader
 * opens the file through an I/O layer that reports reads and, unless outside files are allowed,
 * refuses names outside the input's folder, then runs one reader on the stream. What follows has a
 * fixed order: refused names, the reader's own failure, an empty scene, the normals mode, the
 * checks of CheckRead, and last the mesh count and format name.
 */
#include "tools/plom/convert/import/MeshReaders.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "tools/plom/convert/import/BlockInput.h"
#include "tools/plom/convert/import/ConfinedIoSystem.h"
#include "tools/plom/convert/import/GltfReader.h"
#include "tools/plom/convert/import/ObjReader.h"
#include "tools/plom/convert/import/PlyReader.h"
#include "tools/plom/convert/import/SmoothNormals.h"
#include "tools/plom/convert/import/StlReader.h"

namespace convert {
namespace {

bool Finite(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// part and vertex count from 0 here and from 1 in the text.
std::string NotFinite(size_t part, size_t vertex, const char* what, const float* v) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", double(v[0]), double(v[1]), double(v[2]));
    return "mesh " + std::to_string(part + 1) + ", vertex " + std::to_string(vertex + 1) + " has a " + what + " (" +
           text + ") that is not a finite number; PLOM holds finite numbers only";
}

// What a reader made, as the library's scenes are checked.
bool CheckRead(const TImported& out, std::string& error) {
    for (size_t p = 0; p < out.Parts.size(); ++p) {
        const TMeshPart& part = out.Parts[p];
        for (size_t v = 0; v < part.VertexCount; ++v) {
            // Widened before the multiplication: a FirstVertex of 2000000000 times 3 would not fit
            // in 32 bits.
            const size_t at = (size_t(part.FirstVertex) + v) * 3;
            if (!Finite(&out.Positions[at])) {
                error = NotFinite(p, v, "position", &out.Positions[at]);
                return false;
            }
            if (!out.Normals.empty() && !Finite(&out.Normals[at])) {
                error = NotFinite(p, v, "normal", &out.Normals[at]);
                return false;
            }
        }
    }
    // Subtracting FirstVertex only after the lower bound has held keeps the unsigned difference
    // from wrapping, and no sum of first and count can overflow. With FirstVertex 100 and
    // VertexCount 8, the indices 100 to 107 pass. The triangle number told counts over the whole
    // mesh, not within the part.
    for (const TMeshPart& part : out.Parts)
        for (uint64_t i = uint64_t(part.FirstTriangle) * 3; i < (uint64_t(part.FirstTriangle) + part.TriangleCount) * 3;
             ++i)
            if (out.Triangles[i] < part.FirstVertex || out.Triangles[i] - part.FirstVertex >= part.VertexCount) {
                error = "triangle " + std::to_string(i / 3 + 1) + " names a vertex its part does not have";
                return false;
            }
    return true;
}

}  // namespace

bool OwnReaderReads(const std::string& format) {
    return format == "obj" || format == "ply" || format == "stl" || format == "gltf" || format == "glb";
}

// format must be one OwnReaderReads accepts: the last branch takes whatever is left as STL. A
// format added there needs its branch here and its name in out.Format.
bool ImportWithOwnReader(const std::string& fileName, const std::string& format, const TImportOptions& options,
                         TImported& out, std::string& error, TProgress& progress) {
    progress.Phase("reading", 1000);
    // The files the input names (an OBJ's material libraries), as the library's reads tell them.
    auto read = [&out, told = options.FileRead](const plomoutput::TFileId& file, uint64_t bytesRead) {
        if (bytesRead == 0) out.NamedFiles.push_back(file);
        if (told) told(file, bytesRead);
    };
    TConfinedIoSystem io(fileName, !options.AllowOutsideFiles, read);
    std::unique_ptr<Assimp::IOStream> stream(io.Open(fileName.c_str(), "rb"));
    if (!stream) {
        error = "cannot open the file";
        return false;
    }
    const bool keep = options.Normals == NormalsMode::Keep;
    bool ok;
    if (format == "gltf" || format == "glb") {
        ok = ReadGltf(*stream, io, fileName, keep, out, error, &progress);
    } else {
        TBlockInput in(*stream, &progress);
        if (format == "obj") ok = ReadObj(in, io, fileName, keep, out, error);
        else if (format == "ply") ok = ReadPly(in, keep, out, error);
        else ok = ReadStl(in, keep, out, error);
    }
    // Asked before ok, because a reader may succeed without the refused file (ReadObj goes on
    // without a material library it cannot open), and where it failed, the refusal is the more
    // useful reason.
    if (!io.Refused().empty()) {
        error = "the file refers to '" + io.Refused() +
                "', outside its folder, which is not read (--allow-outside-files reads it)";
        return false;
    }
    if (!ok) return false;
    if (out.Triangles.empty()) {
        error = "the scene holds no triangles";
        return false;
    }
    if (options.Normals == NormalsMode::Smooth) MakeSmoothNormals(out);
    // The swap gives the memory back, which clear() would keep.
    if (options.Normals == NormalsMode::None) std::vector<float>().swap(out.Normals);
    // Runs after the normals are settled, so that smoothed normals are checked too and dropped
    // ones cannot fail the import.
    if (!CheckRead(out, error)) return false;
    if (out.Meshes == 0) out.Meshes = out.Parts.size();
    out.Format = format == "obj" ? "OBJ" : format == "ply" ? "PLY" : format == "stl" ? "STL" : format == "glb" ? "GLB" : "GLTF";
    return true;
}

}  // namespace convert
