/*
 * Turns a strip model into an Assimp scene and has Assimp write it in the chosen format.
 * ExportModel checks every index it takes, gathers triangles and strips in TMeshBuilders, makes
 * one aiMesh and one aiMaterial from each builder that has faces, and runs the exporter. The
 * exporter opens its files through TPendingIO, which creates them in TPendingFiles and wraps them
 * in TCheckedStream. Streams and TPendingIO share one TWriteError, which keeps the first failure,
 * and one byte count for the progress. The verdict is read only after the exporter is destroyed,
 * because closing a file can still fail.
 */
#include "tools/plom/SceneExport.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/IOStream.hpp>
#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

#include "tools/plom/StripBuilder.h"

namespace convert {
namespace {

// The second name is Assimp's own id for the exporter: the binary variants of PLY and STL, and
// version 2 of glTF in both its forms.
const TExportFormat Formats[] = {
    {"obj", "obj"}, {"ply", "plyb"}, {"stl", "stlb"}, {"gltf", "gltf2"}, {"glb", "glb2"},
};

// The first failure of the export's files: which file, and why.
struct TWriteError {
    // An empty File means that nothing has failed yet, so a failure has to be set with a file name
    // that is not empty.
    std::string File, Reason;
    void Set(const std::string& file, int error) { Set(file, std::string("cannot write: ") + std::strerror(error)); }
    void Set(const std::string& file, const std::string& reason) {
        // Later failures are often consequences of the first, so they do not replace it.
        if (!File.empty()) return;
        File = file;
        Reason = reason;
    }
};

// An exporter's output file that remembers its first failure: the library
// does not look at what its writes return.
class TCheckedStream : public Assimp::IOStream {
public:
    // Takes over file and closes it in the destructor. The error, progress and written objects are
    // held by reference and have to outlive the stream.
    TCheckedStream(std::FILE* file, std::string name, TWriteError& error, TProgress& progress, uint64_t& written)
        : file_(file), name_(std::move(name)), error_(error), progress_(progress), written_(written) {}
    ~TCheckedStream() override {
        // fclose writes out what is still buffered, so a full disk may show itself only here.
        if (std::fclose(file_) != 0) Fail();
    }
    size_t Read(void* buffer, size_t size, size_t count) override { return std::fread(buffer, size, count, file_); }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const size_t written = std::fwrite(buffer, size, count, file_);
        if (written != count) Fail();
        // fwrite counts items, not bytes: three items of size 4 add 12. After a short write only
        // the whole items written are added.
        written_ += written * size;
        progress_.Bytes(written_);
        return written;
    }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        const int whence = origin == aiOrigin_SET ? SEEK_SET : origin == aiOrigin_CUR ? SEEK_CUR : SEEK_END;
        return std::fseek(file_, static_cast<long>(offset), whence) == 0 ? aiReturn_SUCCESS : aiReturn_FAILURE;
    }
    size_t Tell() const override { return static_cast<size_t>(std::ftell(file_)); }
    // Measures by seeking to the end, then returns to the old position so that the next write
    // lands where it would have.
    size_t FileSize() const override {
        const long at = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);
        const long size = std::ftell(file_);
        std::fseek(file_, at, SEEK_SET);
        return static_cast<size_t>(size);
    }
    void Flush() override {
        if (std::fflush(file_) != 0) Fail();
    }

private:
    // Reads errno, so it has to be called directly after the call that failed.
    void Fail() { error_.Set(name_, errno); }
    std::FILE* file_;
    std::string name_;
    TWriteError& error_;
    TProgress& progress_;
    uint64_t& written_;  // by every stream of the export
};

// The exporter's files go to temporary names; the references between them
// (mtllib, buffer uri) keep the final names.
class TPendingIO : public Assimp::DefaultIOSystem {
public:
    TPendingIO(TPendingFiles& pending, TWriteError& writeError, TProgress& progress)
        : pending_(pending), writeError_(writeError), progress_(progress) {}
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        // Only modes with a "w" create an output; others go to the default file system under the
        // name given.
        if (std::strchr(mode, 'w') == nullptr) return DefaultIOSystem::Open(file, mode);
        std::string reason;
        std::FILE* f = pending_.Create(file, reason);
        if (!f) {
            // Recorded before null is returned, so ExportModel reports this reason rather than the
            // exporter's general message.
            writeError_.Set(file, reason);
            return nullptr;
        }
        return new TCheckedStream(f, file, writeError_, progress_, written_);
    }
    // Deleting a TCheckedStream closes its file, and a failure to do so is still recorded.
    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    TPendingFiles& pending_;
    TWriteError& writeError_;
    TProgress& progress_;
    uint64_t written_ = 0;
};

// The vertices and faces of one mesh on their way into the scene.
struct TMeshBuilder {
    std::vector<uint32_t> Vertices;  // model vertex of each mesh vertex
    std::vector<uint32_t> Faces;     // three mesh vertex indices each
    std::unordered_map<uint32_t, uint32_t> Local;  // model vertex -> mesh vertex (strip meshes)
    bool Strips = false;  // a mesh of strips (else the triangles)
    bool Colour = false;  // strips of one colour line (else drawn colours)
    float Rgb[3] = {0, 0, 0};

    // Gives a model vertex its number in this mesh, adding it on first use: model vertices 7, 9, 7
    // become 0, 1, 0, and Vertices holds 7, 9. The new number is the size of Vertices before the
    // push, so Local and Vertices have to grow together.
    uint32_t Use(uint32_t v) {
        auto [it, added] = Local.try_emplace(v, static_cast<uint32_t>(Vertices.size()));
        if (added) Vertices.push_back(v);
        return it->second;
    }
};

// Copies the builder's vertices, and the normals of the same model indices, into arrays made with
// new[], because aiMesh and aiFace free them with delete[]. The caller owns the result until the
// scene takes it.
aiMesh* MakeMesh(const TMeshBuilder& b, const TTriStrips& model, unsigned int material) {
    aiMesh* m = new aiMesh;
    m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    m->mMaterialIndex = material;
    m->mNumVertices = static_cast<unsigned int>(b.Vertices.size());
    m->mVertices = new aiVector3D[m->mNumVertices];
    if (model.HasNormals) m->mNormals = new aiVector3D[m->mNumVertices];
    for (unsigned int i = 0; i < m->mNumVertices; ++i) {
        const TVertex& p = model.Vertices[static_cast<int32_t>(b.Vertices[i])];
        m->mVertices[i] = aiVector3D(static_cast<ai_real>(p.X), static_cast<ai_real>(p.Y), static_cast<ai_real>(p.Z));
        if (model.HasNormals) {
            const TVertex& n = model.Normals[static_cast<int32_t>(b.Vertices[i])];
            m->mNormals[i] = aiVector3D(static_cast<ai_real>(n.X), static_cast<ai_real>(n.Y), static_cast<ai_real>(n.Z));
        }
    }
    m->mNumFaces = static_cast<unsigned int>(b.Faces.size() / 3);
    m->mFaces = new aiFace[m->mNumFaces];
    for (unsigned int f = 0; f < m->mNumFaces; ++f) {
        m->mFaces[f].mNumIndices = 3;
        m->mFaces[f].mIndices = new unsigned int[3]{b.Faces[f * 3], b.Faces[f * 3 + 1], b.Faces[f * 3 + 2]};
    }
    return m;
}

// The number is the material's place in the scene, so with triangles as material 0 the first
// coloured strips are named "strips 1".
aiMaterial* MakeMaterial(const TMeshBuilder& b, unsigned int number) {
    aiMaterial* material = new aiMaterial;
    const aiString name(!b.Strips  ? std::string("triangles")
                        : b.Colour ? "strips " + std::to_string(number)
                                   : std::string("strips with drawn colours"));
    material->AddProperty(&name, AI_MATKEY_NAME);
    // Drawn colours lie in [0.5, 0.8334): their middle stands for them.
    const aiColor3D diffuse = !b.Strips  ? aiColor3D(0.6f, 0.6f, 0.6f)
                              : b.Colour ? aiColor3D(b.Rgb[0], b.Rgb[1], b.Rgb[2])
                                         : aiColor3D(0.667f, 0.667f, 0.667f);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    return material;
}

// The model vertex of a file index, or false when it names none.
bool ModelVertex(int32_t index, int indexBase, int32_t vertexCount, uint32_t& v) {
    // Subtracts in 64 bits, so that the lowest int32_t less the base does not overflow. With base
    // 1 and 5 vertices, index 1 gives 0 and 5 gives 4, while 0 and 6 are refused.
    const int64_t i = int64_t(index) - indexBase;
    if (i < 0 || i >= vertexCount) return false;
    v = static_cast<uint32_t>(i);
    return true;
}

// Elements numbered from 1, as in every diagnostic of plom.
std::string OutsideMessage(const char* where, int64_t element, int32_t index, const TTriStrips& model, int base) {
    // For element 2 and index 9 in a model of 8 vertices with base 1: "triangle 3: index 9 names
    // no vertex (8 vertices, counted from 1)".
    return std::string(where) + " " + std::to_string(element + 1) + ": index " + std::to_string(index) + " names no vertex (" +
           std::to_string(model.VertexCount) + " vertices, counted from " + std::to_string(base) + ")";
}

}  // namespace

// The comparison is exact, so the extension has to come in lower case and without its dot. Null
// when no format matches.
const TExportFormat* FindExportFormat(const std::string& extension) {
    for (const TExportFormat& f : Formats)
        if (extension == f.Extension) return &f;
    return nullptr;
}

std::vector<const char*> ExportExtensions() {
    std::vector<const char*> names;
    for (const TExportFormat& f : Formats) names.push_back(f.Extension);
    return names;
}

// drawnColours needs an entry for each strip when strips are taken. A bad index or a model without
// faces sets error alone and leaves errorFile as it was; a failed export sets both.
bool ExportModel(const TTriStrips& model, const std::vector<bool>& drawnColours, int indexBase, TTake take,
                 const std::string& outName, const TExportFormat& format,
                 TPendingFiles& pending, TExportCounts& counts, std::string& error, std::string& errorFile,
                 TProgress& progress) {
    // The total counts triangles and strips even if take leaves one kind out; the steps of the
    // strips start at TriangleCount accordingly.
    progress.Phase("meshes", static_cast<uint64_t>(model.TriangleCount) + static_cast<uint64_t>(model.StripCount));
    std::vector<TMeshBuilder> meshes;
    const bool triangles = take != TTake::Strips, strips = take != TTake::Triangles;
    if (triangles && model.TriangleCount > 0) {
        TMeshBuilder& t = meshes.emplace_back();
        t.Vertices.resize(static_cast<size_t>(model.VertexCount));
        // The triangle mesh takes all model vertices in their order, used or not, so its face
        // indices are model indices and Local is not needed.
        for (int32_t v = 0; v < model.VertexCount; ++v) t.Vertices[static_cast<size_t>(v)] = static_cast<uint32_t>(v);
        t.Faces.resize(static_cast<size_t>(model.TriangleCount) * 3);
        for (int32_t i = 0; i < model.TriangleCount; ++i) {
            for (int k = 0; k < 3; ++k) {
                const int32_t index = model.Triangles[i].V[k];
                if (!ModelVertex(index, indexBase, model.VertexCount, t.Faces[size_t(i) * 3 + size_t(k)])) {
                    error = OutsideMessage("triangle", i, index, model, indexBase);
                    return false;
                }
            }
            progress.Step(static_cast<uint64_t>(i));
        }
    }
    // One mesh per strip colour, in the order the colours first appear; the
    // drawn ones share one, keyed by bits no colour line gives (NaN).
    std::map<std::array<uint32_t, 3>, size_t> byColour;
    // Colours are compared by their bits, which a map can order even for NaN; 0.0 and -0.0
    // therefore make two meshes.
    const std::array<uint32_t, 3> drawnKey = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::vector<uint32_t> vertices;
    for (int32_t s = 0; strips && s < model.StripCount; ++s) {
        const TStrip& strip = model.Strips[s];
        const bool drawn = drawnColours[static_cast<size_t>(s)];
        std::array<uint32_t, 3> key = drawnKey;
        if (!drawn) std::memcpy(key.data(), strip.Color, sizeof strip.Color);
        // The map holds the mesh's index, not its address, since meshes may move as it grows.
        // meshes.size() is the place the new builder takes just below.
        auto [it, added] = byColour.try_emplace(key, meshes.size());
        if (added) {
            TMeshBuilder& b = meshes.emplace_back();
            b.Strips = true;
            b.Colour = !drawn;
            // For drawn colours this is merely the first such strip's colour, which MakeMaterial
            // passes over because Colour is false.
            std::memcpy(b.Rgb, strip.Color, sizeof b.Rgb);
        }
        TMeshBuilder& b = meshes[it->second];
        // One buffer serves all strips. It is filled and checked in full before any triangle is
        // made from it.
        vertices.resize(static_cast<size_t>(strip.Len));
        for (int32_t k = 0; k < strip.Len; ++k) {
            const int32_t index = strip.Indices[k];
            if (!ModelVertex(index, indexBase, model.VertexCount, vertices[static_cast<size_t>(k)])) {
                error = OutsideMessage("strip", s, index, model, indexBase);
                return false;
            }
        }
        ForEachStripTriangle(vertices.data(), static_cast<uint32_t>(vertices.size()),
                             [&b](uint32_t a, uint32_t c1, uint32_t c2) {
                                 // A braced list is evaluated from left to right, so new vertices
                                 // are numbered in the order of the triangle's corners.
                                 b.Faces.insert(b.Faces.end(), {b.Use(a), b.Use(c1), b.Use(c2)});
                             });
        progress.Step(static_cast<uint64_t>(model.TriangleCount) + static_cast<uint64_t>(s));
    }

    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("plom");
    std::vector<aiMesh*> made;
    std::vector<aiMaterial*> materials;
    for (const TMeshBuilder& b : meshes) {
        if (b.Faces.empty()) continue;  // strips of degenerate triangles only
        // The mesh and its material get the same number because materials grows only after both
        // have read its size. Skipped builders leave no gap.
        made.push_back(MakeMesh(b, model, static_cast<unsigned int>(materials.size())));
        materials.push_back(MakeMaterial(b, static_cast<unsigned int>(materials.size())));
        counts.Vertices += b.Vertices.size();
        counts.Faces += b.Faces.size() / 3;
    }
    // Refused before the exporter runs, so no output file has been created yet.
    if (made.empty()) {
        error = take == TTake::Triangles ? "the file holds no triangles (--take triangles)"
                : take == TTake::Strips    ? "the file holds no strip of three vertices (--take strips)"
                                           : "the file holds no triangles and no strip of three vertices";
        return false;
    }
    counts.Meshes = made.size();
    scene->mNumMeshes = static_cast<unsigned int>(made.size());
    scene->mMeshes = new aiMesh*[made.size()];
    scene->mNumMaterials = static_cast<unsigned int>(materials.size());
    scene->mMaterials = new aiMaterial*[materials.size()];
    scene->mRootNode->mNumMeshes = scene->mNumMeshes;
    scene->mRootNode->mMeshes = new unsigned int[made.size()];
    // From here the scene owns the meshes and materials and deletes them with itself. The root
    // node refers to the meshes by index only.
    for (size_t i = 0; i < made.size(); ++i) {
        scene->mMeshes[i] = made[i];
        scene->mMaterials[i] = materials[i];
        scene->mRootNode->mMeshes[i] = static_cast<unsigned int>(i);
    }

    progress.Phase("writing", 0);
    // Declared outside the block because streams closed along with the exporter may still write to
    // it.
    TWriteError writeError;
    {
        Assimp::Exporter exporter;
        exporter.SetIOHandler(new TPendingIO(pending, writeError, progress));  // the exporter owns it
        // The exporter's own message is used only when no file failure was recorded, as the
        // system's reason is more exact. A recorded failure counts even if Export reports success.
        if (exporter.Export(scene.get(), format.ExporterId, outName, 0) != AI_SUCCESS && writeError.File.empty()) {
            writeError.File = outName;
            writeError.Reason = exporter.GetErrorString();
        }
    }  // every stream is closed here
    // On success both are empty, so an error text left from before is cleared as well.
    errorFile = writeError.File;
    error = writeError.Reason;
    return errorFile.empty();
}

}  // namespace convert
