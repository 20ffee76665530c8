/*
 * Adds up vertices and triangles over all meshes, then writes a text header, every vertex record
 * and every face record. The totals have to be known first, because the header states them ahead
 * of the data. A model vertex listed by two meshes is written twice, and each mesh's face indices
 * are shifted past the vertices of the meshes before it.
 */
#include "tools/plom/convert/export/PlyWriter.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "tools/plom/convert/export/LittleEndian.h"
#include "tools/plom/convert/plom/OutBuffer.h"

namespace convert {
namespace {

// The properties must match, in order and type, what WritePly puts out: 12 bytes a vertex, or 24
// with normals, and 13 a face.
std::string Header(uint64_t vertices, uint64_t faces, bool normals) {
    std::string h = "ply\nformat binary_little_endian 1.0\ncomment written by plom convert\nelement vertex " +
                    std::to_string(vertices) + "\nproperty float x\nproperty float y\nproperty float z\n";
    if (normals) h += "property float nx\nproperty float ny\nproperty float nz\n";
    return h + "element face " + std::to_string(faces) + "\nproperty list uchar int vertex_index\nend_header\n";
}

}  // namespace

bool WritePly(const TTriStrips& model, const std::vector<TExportMesh>& meshes, const std::string& outName,
              plomoutput::TPendingFiles& pending, std::string& error, std::string& errorFile, TProgress& progress) {
    uint64_t vertices = 0, faces = 0;
    for (const TExportMesh& m : meshes) {
        vertices += m.Vertices.size();
        faces += m.Faces.size() / 3;
    }
    if (vertices > uint64_t(std::numeric_limits<int32_t>::max())) {  // the indices are signed 32-bit
        errorFile = outName;
        error = "more than 2147483647 vertices: more than PLY's indices reach";
        return false;
    }
    progress.Phase("writing", vertices + faces);
    return WritePendingFile(outName, pending, error, errorFile, [&](TOutBuffer& w) {
        w.Text(Header(vertices, faces, model.HasNormals));
        uint64_t done = 0;
        for (const TExportMesh& m : meshes)
            for (uint32_t v : m.Vertices) {
                const int32_t i = static_cast<int32_t>(v);
                // Room for six floats; without normals only 12 bytes are filled, and Advance is
                // given the real end.
                char* p = w.Room(24);
                const TVertex& q = model.Vertices[i];
                p = Put(Put(Put(p, q.X), q.Y), q.Z);
                if (model.HasNormals) {
                    const TVertex& n = model.Normals[i];
                    p = Put(Put(Put(p, n.X), n.Y), n.Z);
                }
                w.Advance(p);
                progress.Step(++done);
            }
        // The file's number for the current mesh's first vertex. After a mesh of 4 vertices, the
        // next one's face 0 1 2 is written as 4 5 6.
        uint32_t base = 0;
        for (const TExportMesh& m : meshes) {
            for (size_t f = 0; f + 2 < m.Faces.size(); f += 3) {
                // One byte for the corner count and three 4-byte indices.
                char* p = w.Room(13);
                *p++ = 3;
                p = Put(Put(Put(p, base + m.Faces[f]), base + m.Faces[f + 1]), base + m.Faces[f + 2]);
                w.Advance(p);
            }
            base += static_cast<uint32_t>(m.Vertices.size());
            done += m.Faces.size() / 3;
            progress.Step(done);
        }
    });
}

}  // namespace convert
