/*
 * Exports a model in the chosen format, through the writers of this directory or through Assimp.
 * ExportModel groups the triangles into meshes, counts them and goes by the format's exporter id,
 * where null means one of the own writers. For Assimp it builds a scene by hand and supplies a
 * TPendingIO, whose output streams write to pending files and note the first failure in a
 * TWriteError shared with ExportModel. That record decides the result, not the exporter's return
 * value alone, and it is complete only once the exporter and its streams are gone.
 */
#include "tools/plom/convert/export/SceneExport.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/IOStream.hpp>
#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "tools/plom/convert/export/ExportMeshes.h"
#include "tools/plom/convert/export/GltfWriter.h"
#include "tools/plom/convert/export/ObjWriter.h"
#include "tools/plom/convert/export/PlyWriter.h"

namespace convert {
namespace {

// Text PLY and both kinds of STL go to Assimp. Binary PLY and the two glTF forms have a null id
// and go to WritePly and WriteGltf. OBJ is handled before its ids are looked at.
const TExportFormat Formats[] = {
    {"obj", nullptr, nullptr}, {"ply", nullptr, "ply"},      {"stl", "stlb", "stl"},
    {"gltf", nullptr, nullptr}, {"glb", nullptr, nullptr},
};

// The first failure of the export's files: which file, and why.
struct TWriteError {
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
    // The stream owns file and closes it when destroyed. The three references belong to others and
    // must outlive the stream.
    TCheckedStream(std::FILE* file, std::string name, TWriteError& error, TProgress& progress, uint64_t& written)
        : file_(file), name_(std::move(name)), error_(error), progress_(progress), written_(written) {}
    ~TCheckedStream() override {
        // Closing writes out what is still buffered, so a full disk may show only here.
        if (std::fclose(file_) != 0) Fail();
    }
    size_t Read(void* buffer, size_t size, size_t count) override { return std::fread(buffer, size, count, file_); }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const size_t written = std::fwrite(buffer, size, count, file_);
        if (written != count) Fail();
        // In bytes, while the return value counts items: 3 of 4 items of 12 bytes add 36 here and
        // return 3.
        written_ += written * size;
        progress_.Bytes(written_);
        return written;
    }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        const int whence = origin == aiOrigin_SET ? SEEK_SET : origin == aiOrigin_CUR ? SEEK_CUR : SEEK_END;
        return std::fseek(file_, static_cast<long>(offset), whence) == 0 ? aiReturn_SUCCESS : aiReturn_FAILURE;
    }
    size_t Tell() const override { return static_cast<size_t>(std::ftell(file_)); }
    // Finds the size by going to the end, then returns to the old position so that the next write
    // carries on where it was.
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
    // Has to be called straight after the failed operation, before another library call can change
    // errno.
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
    TPendingIO(plomoutput::TPendingFiles& pending, TWriteError& writeError, TProgress& progress)
        : pending_(pending), writeError_(writeError), progress_(progress) {}
    // Only modes with a w are redirected to the pending files; anything else opens the named file
    // itself. On failure the reason is noted before null is returned, so ExportModel can report it
    // instead of the exporter's more general message.
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (std::strchr(mode, 'w') == nullptr) return DefaultIOSystem::Open(file, mode);
        std::string reason;
        std::FILE* f = pending_.Create(file, reason);
        if (!f) {
            writeError_.Set(file, reason);
            return nullptr;
        }
        return new TCheckedStream(f, file, writeError_, progress_, written_);
    }
    // Deleting a TCheckedStream closes its file, and that may still record a failure.
    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    plomoutput::TPendingFiles& pending_;
    TWriteError& writeError_;
    TProgress& progress_;
    // Shared by all streams opened here, so the progress does not start again with a second file.
    uint64_t written_ = 0;
};

// Copies one export mesh into a new aiMesh, narrowing its coordinates to ai_real. The arrays are
// made with new[] because the aiMesh destructor frees them. The vertices keep the order of
// b.Vertices, so the face indices can be taken over unchanged.
aiMesh* MakeMesh(const TExportMesh& b, const TTriStrips& model, unsigned int material) {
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
        // Each aiFace owns its own index array and frees it.
        m->mFaces[f].mIndices = new unsigned int[3]{b.Faces[f * 3], b.Faces[f * 3 + 1], b.Faces[f * 3 + 2]};
    }
    return m;
}

aiMaterial* MakeMaterial(const TExportMesh& b, unsigned int number) {
    aiMaterial* material = new aiMaterial;
    // AddProperty copies the data it is given, so the name and the colour can be locals.
    const aiString name(MaterialName(b, number));
    material->AddProperty(&name, AI_MATKEY_NAME);
    float rgb[3];
    MaterialDiffuse(b, rgb);
    const aiColor3D diffuse(rgb[0], rgb[1], rgb[2]);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    return material;
}

}  // namespace

// Compares the exact text, so case matters and a leading dot does not match. The result points
// into the static table and stays valid; it is null for an unknown extension.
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

bool ExportModel(const TTriStrips& model, const std::vector<bool>& drawnColours, const TExportChoice& choice,
                 const std::string& outName, const TExportFormat& format,
                 plomoutput::TPendingFiles& pending, TExportCounts& counts, std::string& error, std::string& errorFile,
                 TProgress& progress, bool text) {
    const std::string extension = format.Extension;
    // What needs only the model is made on threads from here on, while the
    // meshes are grouped and written: an OBJ's vertex lines, or which
    // coordinates survive the floats of the other formats.
    std::unique_ptr<TOrderedBlocks> objVertexLines;
    // Empty for OBJ, which writes the Doubles' own digits and so has no float changes to count.
    std::optional<TFloatSurvival> survival;
    if (extension == "obj") objVertexLines = ObjVertexLines(model);
    else survival.emplace(model);
    std::vector<TExportMesh> meshes;
    if (!GroupExportMeshes(model, drawnColours, choice, meshes, counts.Degenerate, error, progress)) return false;
    counts.Meshes = meshes.size();
    for (const TExportMesh& b : meshes) {
        // A model vertex used by two meshes counts twice. Vertices and Faces are added to what
        // counts already holds, whereas Meshes is set.
        counts.Vertices += b.Vertices.size();
        counts.Faces += b.Faces.size() / 3;
    }
    if (extension == "obj")
        return WriteObj(model, meshes, *objVertexLines, outName, pending, error, errorFile, progress);
    // For the glTF formats text makes no difference, as both ids are null.
    const char* exporterId = text ? format.TextExporterId : format.ExporterId;
    if (exporterId == nullptr) {
        const bool written = extension == "ply"
                                 ? WritePly(model, meshes, outName, pending, error, errorFile, progress)
                                 : WriteGltf(model, meshes, extension == "glb", outName, pending, error, errorFile, progress);
        // Asked for after the writing, so that the survival threads have had that time to work,
        // and only when the file was written. Changes may be called once, and each path through
        // this method does so at most once.
        if (written) counts.Floats = survival->Changes(meshes);
        return written;
    }

    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("plom");
    std::vector<aiMesh*> made;
    std::vector<aiMaterial*> materials;
    for (const TExportMesh& b : meshes) {
        // Both calls see the same materials.size(), so mesh i gets material i.
        made.push_back(MakeMesh(b, model, static_cast<unsigned int>(materials.size())));
        materials.push_back(MakeMaterial(b, static_cast<unsigned int>(materials.size())));
    }
    // Must come before the meshes are cleared, since it walks their vertices.
    counts.Floats = survival->Changes(meshes);
    meshes.clear();  // the scene holds what the exporter needs
    // clear alone would keep the vector's own storage.
    meshes.shrink_to_fit();
    // From here the scene owns the meshes, the materials and these arrays, and its destructor
    // frees them.
    scene->mNumMeshes = static_cast<unsigned int>(made.size());
    scene->mMeshes = new aiMesh*[made.size()];
    scene->mNumMaterials = static_cast<unsigned int>(materials.size());
    scene->mMaterials = new aiMaterial*[materials.size()];
    // The root node lists every mesh by its index; its default identity transform leaves the
    // coordinates as they are.
    scene->mRootNode->mNumMeshes = scene->mNumMeshes;
    scene->mRootNode->mMeshes = new unsigned int[made.size()];
    for (size_t i = 0; i < made.size(); ++i) {
        scene->mMeshes[i] = made[i];
        scene->mMaterials[i] = materials[i];
        scene->mRootNode->mMeshes[i] = static_cast<unsigned int>(i);
    }

    // The final size is not known beforehand, so the total is 0 and the streams report bytes
    // instead.
    progress.Phase("writing", 0);
    // Declared outside the block because the streams still write to it while the exporter is being
    // destroyed.
    TWriteError writeError;
    {
        Assimp::Exporter exporter;
        exporter.SetIOHandler(new TPendingIO(pending, writeError, progress));  // the exporter owns it
        // A failure already noted by a stream names the file and the system's reason, so the
        // library's message is used only when there is none. An export that returns success can
        // still have left a failed write in writeError.
        if (exporter.Export(scene.get(), exporterId, outName, 0) != AI_SUCCESS && writeError.File.empty()) {
            writeError.File = outName;
            writeError.Reason = exporter.GetErrorString();
        }
    }  // every stream is closed here
    // Read only after the block, when the last close has had its chance to fail. Both strings are
    // empty after a success.
    errorFile = writeError.File;
    error = writeError.Reason;
    return errorFile.empty();
}

}  // namespace convert
