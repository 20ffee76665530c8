#include "tools/plom/convert/import/SceneImport.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "tools/plom/convert/import/ConfinedIoSystem.h"
#include "tools/plom/check/ElementNumber.h"
#include "tools/plom/convert/import/GltfReader.h"
#include "tools/plom/convert/import/MeshReaders.h"
#include "tools/plom/system/FileNames.h"
#include "tools/plom/system/NameSeparator.h"

namespace convert {
namespace {

// The library's progress callbacks, handed on to the bar.
class TProgressRelay : public Assimp::ProgressHandler {
public:
    explicit TProgressRelay(TProgress& progress) : progress_(progress) {}
    bool Update(float percentage) override {
        if (percentage >= 0) progress_.Fraction(percentage);
        return true;  // never abort
    }

private:
    TProgress& progress_;
};

bool HasTriangles(const aiMesh* m) { return (m->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) != 0; }

// An index as the file wrote it: a negative one comes in as a huge unsigned.
std::string IndexText(unsigned int index) {
    return index > unsigned(std::numeric_limits<int32_t>::max()) ? std::to_string(int32_t(index))
                                                                 : std::to_string(index);
}

std::string FaceNamesNoVertex(unsigned int mesh, unsigned int face, unsigned int index, unsigned int vertices) {
    return "mesh " + plomtool::ElementNumberText(mesh) + ", face " + plomtool::ElementNumberText(face) + " names vertex " +
           IndexText(index) + ", but the mesh has " + std::to_string(vertices) + " vertices (counted from 0)";
}

std::string NotFinite(unsigned int mesh, unsigned int vertex, const char* what, const aiVector3D& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", double(v.x), double(v.y), double(v.z));
    return "mesh " + plomtool::ElementNumberText(mesh) + ", vertex " + plomtool::ElementNumberText(vertex) + " has a " + what + " (" +
           text + ") that is not a finite number; PLOM holds finite numbers only";
}

bool Finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The scene as the importer made it, before anything reads its faces: every
// index within its mesh, every coordinate finite; and how many vertices no
// face uses (many: the file was likely cut short).
bool CheckReadScene(const aiScene* scene, bool normals, TImported& out, std::string& error) {
    if (scene->mNumMeshes && !scene->mMeshes) {
        error = "the scene lists meshes it does not hold";
        return false;
    }
    for (unsigned int i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        if (!m || (m->mNumVertices && !m->mVertices) || (m->mNumFaces && !m->mFaces)) {
            error = "mesh " + plomtool::ElementNumberText(i) + " lists vertices or faces it does not hold";
            return false;
        }
        std::vector<bool> used(m->mNumVertices);
        for (unsigned int f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            if (face.mNumIndices && !face.mIndices) {
                error = "mesh " + plomtool::ElementNumberText(i) + ", face " + plomtool::ElementNumberText(f) + " has no indices";
                return false;
            }
            for (unsigned int k = 0; k < face.mNumIndices; ++k) {
                if (face.mIndices[k] >= m->mNumVertices) {
                    error = FaceNamesNoVertex(i, f, face.mIndices[k], m->mNumVertices);
                    return false;
                }
                used[face.mIndices[k]] = true;
            }
        }
        for (unsigned int v = 0; v < m->mNumVertices; ++v) {
            if (!Finite(m->mVertices[v])) {
                error = NotFinite(i, v, "position", m->mVertices[v]);
                return false;
            }
            if (normals && m->mNormals && !Finite(m->mNormals[v])) {
                error = NotFinite(i, v, "normal", m->mNormals[v]);
                return false;
            }
        }
        if (HasTriangles(m)) {
            out.VerticesRead += m->mNumVertices;
            for (unsigned int v = 0; v < m->mNumVertices; ++v) out.UnreferencedVertices += used[v] ? 0 : 1;
        }
    }
    return true;
}

// Every node of the tree, however deep, without a call per level.
void RenumberNodeMeshes(aiNode* root, const std::vector<int64_t>& number) {
    std::vector<aiNode*> open = {root};
    while (!open.empty()) {
        aiNode* node = open.back();
        open.pop_back();
        if (!node) continue;
        unsigned int kept = 0;
        for (unsigned int i = 0; i < node->mNumMeshes; ++i) {
            const unsigned int m = node->mMeshes[i];
            if (m < number.size() && number[m] >= 0) node->mMeshes[kept++] = static_cast<unsigned int>(number[m]);
        }
        node->mNumMeshes = kept;
        if (node->mChildren) open.insert(open.end(), node->mChildren, node->mChildren + node->mNumChildren);
    }
}

// Leaves out the meshes without vertices or faces (an STL's empty solid),
// which the validation would refuse the whole scene for; the nodes name the
// others by their new numbers. Returns how many went.
unsigned int RemoveEmptyMeshes(aiScene* scene) {
    std::vector<int64_t> number(scene->mNumMeshes, -1);
    unsigned int kept = 0;
    for (unsigned int i = 0; i < scene->mNumMeshes; ++i) {
        aiMesh* m = scene->mMeshes[i];
        if (m->mNumVertices == 0 || m->mNumFaces == 0) {
            delete m;
            continue;
        }
        number[i] = kept;
        scene->mMeshes[kept++] = m;
    }
    const unsigned int removed = scene->mNumMeshes - kept;
    scene->mNumMeshes = kept;
    if (removed) RenumberNodeMeshes(scene->mRootNode, number);
    return removed;
}

}  // namespace

bool ImportScene(const std::string& fileName, const TImportOptions& options, TImported& out,
                 std::string& error, TProgress& progress) {
    const size_t dot = fileName.rfind('.');
    std::string format = options.FormatHint;
    const size_t slash = plomsys::LastSeparator(fileName);
    if (format.empty() && dot != std::string::npos && (slash == std::string::npos || slash < dot))
        format = fileName.substr(dot + 1);
    for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!options.UseAssimp && OwnReaderReads(format)) {
        if (ImportWithOwnReader(fileName, format, options, out, error, progress)) return true;
        // glTF 1.0 and Draco are the library's alone, where it has them.
        if (!LibraryMayRead(error)) return false;
        const std::string ours = error;
        TImportOptions library = options;
        library.UseAssimp = true;
        out = TImported();
        error.clear();
        if (ImportScene(fileName, library, out, error, progress)) return true;
        // A 1.0 file is the library's to judge; Draco is ours to name.
        if (ours.find("Draco") != std::string::npos) error = ours + ", nor does this build's assimp";
        return false;
    }

    TImporterLog log;
    Assimp::Importer importer;
    progress.Phase("reading", 1000);
    importer.SetProgressHandler(new TProgressRelay(progress));  // the importer owns it
    auto read = [&out, told = options.FileRead](const plomoutput::TFileId& file, uint64_t bytesRead) {
        if (bytesRead == 0) out.NamedFiles.push_back(file);
        if (told) told(file, bytesRead);
    };
    TConfinedIoSystem* confined = new TConfinedIoSystem(fileName, !options.AllowOutsideFiles, read);
    importer.SetIOHandler(confined);  // the importer owns it
    auto refused = [&] {
        if (confined->Refused().empty()) return false;
        error = "the file refers to '" + confined->Refused() +
                "', outside its folder, which is not read (--allow-outside-files reads it)";
        return true;
    };

    // Everything the file holds beyond positions, normals and materials goes;
    // identical vertices are joined afterwards, on what PLOM keeps
    // (VertexWeld).
    int removed = aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_COLORS | aiComponent_TEXCOORDS |
                  aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS | aiComponent_TEXTURES | aiComponent_LIGHTS |
                  aiComponent_CAMERAS;
    unsigned int steps = aiProcess_Triangulate | aiProcess_PreTransformVertices |
                         aiProcess_RemoveComponent;
    if (options.Normals != NormalsMode::Keep) removed |= aiComponent_NORMALS;
    if (options.Normals == NormalsMode::Smooth) steps |= aiProcess_GenSmoothNormals;
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, removed);

    // Read with no steps first: the faces are checked before any step uses
    // them, then the scene is validated and the steps run.
    const aiScene* scene = nullptr;
    if (options.FormatHint.empty()) {
        scene = importer.ReadFile(fileName, 0);
    } else {
        // The extension does not say: the bytes go in with the format named.
        std::FILE* in = plomsys::OpenFile(fileName, "rb");
        if (!in) {
            error = "cannot open the file";
            return false;
        }
        std::string bytes;
        char block[65536];
        for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.append(block, got);
        std::fclose(in);
        scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, options.FormatHint.c_str());
    }
    if (refused()) return false;
    // What the reader said; the steps after it are ours, and what their
    // validation finds is an error or a warning of our own (unused vertices).
    out.ImporterWords = log.Words();
    if (scene && !CheckReadScene(scene, options.Normals == NormalsMode::Keep, out, error)) return false;
    if (scene) {
        out.Meshes = scene->mNumMeshes;
        // The importer's own scene, which its steps change in place too.
        out.EmptyMeshes = RemoveEmptyMeshes(const_cast<aiScene*>(scene));
        if (scene->mNumMeshes == 0) {
            error = "the scene holds no triangles";
            return false;
        }
        scene = importer.ApplyPostProcessing(steps | aiProcess_ValidateDataStructure);
    }
    if (refused()) return false;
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
    if (vertices > std::numeric_limits<uint32_t>::max() || triangles > std::numeric_limits<uint32_t>::max() / 3) {
        error = std::to_string(vertices) + " vertices and " + std::to_string(triangles) +
                " triangles: more than a PLOM count holds";
        return false;
    }
    const bool normals = options.Normals != NormalsMode::None && allNormals;
    out.NormalsDropped = options.Normals == NormalsMode::Keep && anyNormals && !allNormals;

    static_assert(sizeof(aiVector3D) == 3 * sizeof(float), "the library's vectors are three floats");
    out.Positions.resize(vertices * 3);
    if (normals) out.Normals.resize(vertices * 3);
    out.Triangles.resize(triangles * 3);
    uint32_t* corner = out.Triangles.data();
    uint64_t vertexCount = 0;
    for (unsigned int i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        if (!HasTriangles(m)) continue;
        TMeshPart part;
        part.FirstVertex = static_cast<uint32_t>(vertexCount);
        part.VertexCount = m->mNumVertices;
        part.FirstTriangle = static_cast<uint32_t>((corner - out.Triangles.data()) / 3);
        // Vertices only lines or points use stay, unused, as the file had them.
        std::memcpy(&out.Positions[vertexCount * 3], m->mVertices, sizeof(aiVector3D) * m->mNumVertices);
        if (normals) std::memcpy(&out.Normals[vertexCount * 3], m->mNormals, sizeof(aiVector3D) * m->mNumVertices);
        vertexCount += m->mNumVertices;
        for (unsigned int f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            if (face.mNumIndices != 3) continue;
            for (int k = 0; k < 3; ++k) {
                if (face.mIndices[k] >= m->mNumVertices) {
                    error = FaceNamesNoVertex(i, f, face.mIndices[k], m->mNumVertices);
                    return false;
                }
                *corner++ = face.mIndices[k] + part.FirstVertex;
            }
        }
        part.TriangleCount = static_cast<uint32_t>((corner - out.Triangles.data()) / 3 - part.FirstTriangle);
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
    std::string ext = format;
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.Format = ext.empty() ? "a mesh file" : ext;
    return true;
}

bool ImportInChild(const std::string& fileName, const TImportOptions& options, TImported& out, std::string& error,
                   void (*noMemory)()) {
    TProgress progress;
    try {
        return ImportScene(fileName, options, out, error, progress);
    } catch (const std::bad_alloc&) {
        noMemory();
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

}  // namespace convert
