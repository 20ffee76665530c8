#pragma once
// Writes a mesh as a PLOM file the module reads back bit for bit: CR LF line
// ends, the header keys in their ten-byte columns with two separator bytes,
// then the vertices, normals, triangles and strips sections in this order.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "tools/plom/convert/plom/GrowingFile.h"
#include "tools/plom/convert/plom/OrderedBlocks.h"
#include "tools/plom/convert/plom/PlomMesh.h"
#include "tools/plom/convert/Progress.h"

namespace convert {

// How the coordinates are written. Exact: the text the loader reads back as
// the very Double given. Float: the fewest digits the loader reads back as a
// Double that rounds to the same Single, the precision every importer reads
// a mesh in (a Double that is no Single is first rounded to one).
enum class TDigits { Exact, Float };

// Writes mesh to out, indices counted from indexBase (0 or 1). Returns false
// when a write fails (errno tells why). Raises std::domain_error for a NaN.
bool WritePlom(const TPlomMesh& mesh, int indexBase, std::FILE* out, TProgress& progress,
               TDigits digits = TDigits::Exact);

// The same in two steps, so that the lines of the vertices, which most of the
// time goes to, are made on threads while the caller still sifts the
// triangles:
//   TPlomWriter writer(mesh, digits);   // the vertex lines begin
//   ... the mesh's triangles and strips may change; its vertices may not ...
//   writer.Write(indexBase, out, progress);
// A writer that is never asked to write stops its threads when it goes.
class TPlomWriter {
public:
    TPlomWriter(const TPlomMesh& mesh, TDigits digits = TDigits::Exact);
    ~TPlomWriter();
    TPlomWriter(const TPlomWriter&) = delete;
    TPlomWriter& operator=(const TPlomWriter&) = delete;
    // As WritePlom; once only. Each block that reaches out is told to
    // growing, where given; verticesOut, where given, is called once the
    // vertex and normal lines are all out, when the caller may free them.
    bool Write(int indexBase, std::FILE* out, TProgress& progress, plomtool::TGrowingFile* growing = nullptr,
               const std::function<void()>& verticesOut = {});

private:
    const TPlomMesh& mesh_;
    TDigits digits_;
    std::unique_ptr<TOrderedBlocks> positions_;
};

// A header text as the loader can read it back: CR, LF, the end-of-text byte and byte 0
// would end or cut the line, so they become blanks.
std::string HeaderText(const std::string& text);

}  // namespace convert
