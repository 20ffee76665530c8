/*
 * Reads a mesh file through Assimp and flattens its scene into one PLOM mesh with a list of parts,
 * one for each Assimp mesh that has triangles. ImportScene sets up the post-processing steps,
 * counts what the scene holds, checks the counts against 32 bits and only then copies. The scene
 * belongs to the importer, so everything kept is copied into out before the function returns. The
 * counters, arrays and parts are added to, not reset, so out has to come in fresh.
 */
#include "tools/plom/SceneImport.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>

namespace convert {
namespace {

// The library's progress callbacks, handed on to the bar.
class TProgressRelay : public Assimp::ProgressHandler {
public:
    explicit TProgressRelay(TProgress& progress) : progress_(progress) {}
    bool Update(float percentage) override {
        // Assimp passes -1 when it does not know how far it is; the bar then stays where it was.
        if (percentage >= 0) progress_.Fraction(percentage);
        return true;  // never abort
    }

private:
    TProgress& progress_;
};

bool HasTriangles(const aiMesh* m) { return (m->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) != 0; }

}  // namespace

// On false, error holds the reason, and out may already carry counts of dropped points and lines.
bool ImportScene(const std::string& fileName, const TImportOptions& options, TImported& out,
                 std::string& error, TProgress& progress) {
    Assimp::Importer importer;
    progress.Phase("reading", 1000);
    // The importer deletes the handler when it is destroyed at the end of this function, so the
    // reference to progress outlives its use.
    importer.SetProgressHandler(new TProgressRelay(progress));  // the importer owns it

    // Everything the file holds beyond positions, normals and materials goes;
    // identical vertices are joined afterwards, on what PLOM keeps
    // (VertexWeld).
    int removed = aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_COLORS | aiComponent_TEXCOORDS |
                  aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS | aiComponent_TEXTURES | aiComponent_LIGHTS |
                  aiComponent_CAMERAS;
    // PreTransformVertices bakes the node transforms into the vertices, so the loops below can
    // walk the flat mesh list and ignore the node tree.
    unsigned int steps = aiProcess_Triangulate | aiProcess_PreTransformVertices |
                         aiProcess_RemoveComponent;
    // Smooth needs the file's normals removed as well: Assimp generates normals just for meshes
    // that have none.
    if (options.Normals != NormalsMode::Keep) removed |= aiComponent_NORMALS;
    if (options.Normals == NormalsMode::Smooth) steps |= aiProcess_GenSmoothNormals;
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, removed);

    const aiScene* scene = nullptr;
    if (options.FormatHint.empty()) {
        scene = importer.ReadFile(fileName, steps);
    } else {
        // The extension does not say: the bytes go in with the format named.
        std::ifstream in(fileName, std::ios::binary);
        if (!in) {
            error = "cannot open the file";
            return false;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), steps, options.FormatHint.c_str());
    }
    if (!scene) {
        error = importer.GetErrorString();
        if (error.empty()) error = "the file could not be read";
        return false;
    }
    // Counts first, so that every array is sized once.
    uint64_t vertices = 0, triangles = 0;
    bool allNormals = true, anyNormals = false;
    for (unsigned int i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        for (unsigned int f = 0; f < m->mNumFaces; ++f) {
            // After triangulation a face has at most three indices. Points and lines are counted
            // here and left out of the mesh.
            const unsigned int n = m->mFaces[f].mNumIndices;
            if (n == 3) ++triangles;
            else if (n == 1) ++out.DroppedPoints;
            else if (n == 2) ++out.DroppedLines;
        }
        if (HasTriangles(m)) {
            vertices += m->mNumVertices;
            allNormals = allNormals && m->HasNormals();
            anyNormals = anyNormals || m->HasNormals();
        }
    }
    if (triangles == 0) {
        error = "the scene holds no triangles";
        return false;
    }
    // Three indices per triangle must fit 32 bits too: 1431655765 triangles pass, one more is
    // refused. The casts to uint32_t below rely on this check.
    if (vertices > std::numeric_limits<uint32_t>::max() || triangles > std::numeric_limits<uint32_t>::max() / 3) {
        error = std::to_string(vertices) + " vertices and " + std::to_string(triangles) +
                " triangles: more than a PLOM count holds";
        return false;
    }
    // Normals run parallel to positions, so one triangle mesh without them means none are written
    // at all. NormalsDropped reports this for Keep alone.
    const bool normals = options.Normals != NormalsMode::None && allNormals;
    out.NormalsDropped = options.Normals == NormalsMode::Keep && anyNormals && !allNormals;

    TPlomMesh& mesh = out.Mesh;
    mesh.Positions.reserve(vertices * 3);
    if (normals) mesh.Normals.reserve(vertices * 3);
    mesh.Triangles.reserve(triangles * 3);
    for (unsigned int i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        if (!HasTriangles(m)) continue;
        TMeshPart part;
        // Taken before this mesh's vertices are appended, so it is the number of vertices already
        // there.
        part.FirstVertex = static_cast<uint32_t>(mesh.VertexCount());
        part.VertexCount = m->mNumVertices;
        part.FirstTriangle = static_cast<uint32_t>(mesh.TriangleCount());
        // Vertices only lines or points use stay, unused, as the file had them.
        for (unsigned int v = 0; v < m->mNumVertices; ++v) {
            const aiVector3D& p = m->mVertices[v];
            mesh.Positions.insert(mesh.Positions.end(), {double(p.x), double(p.y), double(p.z)});
            if (normals) {
                const aiVector3D& n = m->mNormals[v];
                mesh.Normals.insert(mesh.Normals.end(), {double(n.x), double(n.y), double(n.z)});
            }
        }
        for (unsigned int f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            if (face.mNumIndices != 3) continue;
            // Assimp counts indices within each mesh. After a first part of 8 vertices, index 2 of
            // the second becomes 10.
            for (int k = 0; k < 3; ++k) mesh.Triangles.push_back(face.mIndices[k] + part.FirstVertex);
        }
        part.TriangleCount = static_cast<uint32_t>(mesh.TriangleCount() - part.FirstTriangle);
        if (m->mMaterialIndex < scene->mNumMaterials) {
            aiColor3D diffuse;
            if (scene->mMaterials[m->mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS) {
                part.HasColour = true;
                part.Colour[0] = diffuse.r;
                part.Colour[1] = diffuse.g;
                part.Colour[2] = diffuse.b;
            }
        }
        out.Parts.push_back(part);
    }

    // The name of the format, as the extension gives it.
    const size_t dot = fileName.rfind('.');
    std::string ext = options.FormatHint;
    // A dot followed by a slash belongs to a folder: "a.b/mesh" has no extension, while
    // "a.b/mesh.stl" gives STL.
    if (ext.empty() && dot != std::string::npos && fileName.find('/', dot) == std::string::npos)
        ext = fileName.substr(dot + 1);
    // toupper is undefined for negative values, which a plain char may hold; hence the cast.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.Format = ext.empty() ? "a mesh file" : ext;
    return true;
}

}  // namespace convert
