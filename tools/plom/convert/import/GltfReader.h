#pragma once
// Our glTF 2.0 reader (.gltf text with its buffers, or .glb): the JSON by
// cgltf, the binary data read a buffer view at a time from the file (never
// the whole file held), every accessor bounded by its view and buffer before
// a byte is read. The meshes of the file's scene are placed by their nodes'
// transforms and gathered into one part per material (and per whether they
// have normals), as the Open Asset Import Library's pre-transform step
// does, so that both paths give the same mesh: triangles, strips and fans
// made triangles, points and lines left out and counted, a face naming a
// vertex its primitive does not have left out and said. Integer and
// normalized attributes (quantized meshes), sparse accessors and buffer
// views compressed by meshoptimizer's codecs are read; Draco-compressed
// primitives and glTF 1.0 are refused, for the library to read. Buffers
// come from the binary chunk, base64 data URIs, or files beside the input
// opened through files (confined by the caller); images are never opened.
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

#include <string>

#include "tools/plom/convert/Progress.h"
#include "tools/plom/convert/import/SceneImport.h"

namespace convert {

// Whether error, a reason ReadGltf gave, is one the library may not have:
// a glTF 1.0 file, or a primitive compressed with Draco (which the library
// reads where it was built with Draco).
bool LibraryMayRead(const std::string& error);

// input is the file named name; buffer files are opened through files as
// name's folder followed by the URI. normals false: none read. false with
// the reason in error.
bool ReadGltf(Assimp::IOStream& input, Assimp::IOSystem& files, const std::string& name, bool normals,
              TImported& out, std::string& error, TProgress* progress = nullptr);

}  // namespace convert
