// Reads the record in place by offset, never through the module's own types.
#include "host/ModelPrinter.h"

#include <cstdint>
#include <cstring>

#include "contract/vexo_host.h"

namespace {

// Prints a loaded model record as text: first the strings, counts, box and centre, then the
// vertices, triangles and strips. Each value is copied out of raw memory at a byte offset from the
// host contract, and arrays are reached through pointers stored in the record. Unless the caller
// asks for all, each listing stops after this many elements and a closing line says how many were
// left out.
constexpr int ShownElements = 5;

// The copy through memcpy puts no alignment demand on the address. T must have the width of the
// stored field, since nothing here checks it.
template <class T>
T At(const void* base, int offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof value);
    return value;
}

const char* Pointer(const void* record, int offset) {
    return At<const char*>(record, offset);
}

// An array field points at its first element; its length is the word before.
int32_t ArrayLength(const char* first) {
    // A null pointer stands for an empty array, so the loops below end before they form an element
    // address from it.
    return first ? At<int32_t>(first, DynArray_Length) : 0;
}

// Passing null to %s is undefined, so a missing string prints as nothing.
const char* Text(const char* p) { return p ? p : ""; }

// The line that stands for the elements not shown, so that a short dump is
// never taken for the whole array.
void PrintLeftOut(std::FILE* out, int32_t length, int32_t shown, const char* one, const char* many) {
    // With 12 vertices and 5 shown this prints "... 7 more vertices"; with 6, "... 1 more vertex".
    if (length <= shown) return;
    const int32_t left = length - shown;
    std::fprintf(out, "... %d more %s (run --all shows every element)\n", left, left == 1 ? one : many);
}

}  // namespace

void PrintModel(std::FILE* out, const void* record, bool all) {
    // INT32_MAX makes the limit unreachable: the array's own length alone ends each loop, and
    // PrintLeftOut stays silent.
    const int32_t shown = all ? INT32_MAX : ShownElements;
    std::fprintf(out, "format: %s\n", Text(Pointer(record, TTriStrips_Format)));
    std::fprintf(out, "name: %s\n", Text(Pointer(record, TTriStrips_Name)));
    std::fprintf(out, "description: %s\n", Text(Pointer(record, TTriStrips_Description)));
    // These counts are the record's own fields; the listings below go by the length stored with
    // each array instead, so a disagreement between the two shows in the output.
    const int32_t vertices = At<int32_t>(record, TTriStrips_VertexCount);
    const int32_t triangles = At<int32_t>(record, TTriStrips_TriangleCount);
    const int32_t strips = At<int32_t>(record, TTriStrips_StripCount);
    const bool normals = At<uint8_t>(record, TTriStrips_HasNormals) != 0;
    std::fprintf(out, "vertices: %d  triangles: %d  strips: %d  normals: %s\n", vertices, triangles,
                 strips, normals ? "yes" : "no");
    std::fprintf(out, "box: x %g .. %g  y %g .. %g  z %g .. %g\n", At<float>(record, TTriStrips_MinX),
                 At<float>(record, TTriStrips_MaxX), At<float>(record, TTriStrips_MinY),
                 At<float>(record, TTriStrips_MaxY), At<float>(record, TTriStrips_MinZ),
                 At<float>(record, TTriStrips_MaxZ));
    std::fprintf(out, "centre: %g %g %g\n", At<float>(record, TTriStrips_CenterX),
                 At<float>(record, TTriStrips_CenterY), At<float>(record, TTriStrips_CenterZ));

    const char* v = Pointer(record, TTriStrips_Vertices);
    const char* n = Pointer(record, TTriStrips_Normals);
    for (int32_t i = 0; i < ArrayLength(v) && i < shown; ++i) {
        const char* e = v + TVertex_Size * i;
        std::fprintf(out, "vertex %d: %g %g %g", i, At<double>(e, TVertex_X), At<double>(e, TVertex_Y),
                     At<double>(e, TVertex_Z));
        // Normals need both the flag and an entry at this index, as their array may be shorter
        // than the vertices'. They are read with the vertex layout.
        if (normals && i < ArrayLength(n)) {
            const char* m = n + TVertex_Size * i;
            std::fprintf(out, "  normal %g %g %g", At<double>(m, TVertex_X), At<double>(m, TVertex_Y),
                         At<double>(m, TVertex_Z));
        }
        std::fprintf(out, "\n");
    }
    PrintLeftOut(out, ArrayLength(v), shown, "vertex", "vertices");
    const char* t = Pointer(record, TTriStrips_Triangles);
    for (int32_t i = 0; i < ArrayLength(t) && i < shown; ++i) {
        const char* e = t + TTriangle_Size * i;
        std::fprintf(out, "triangle %d: %d %d %d\n", i, At<int32_t>(e, 0), At<int32_t>(e, TIndex_Size),
                     At<int32_t>(e, 2 * TIndex_Size));
    }
    PrintLeftOut(out, ArrayLength(t), shown, "triangle", "triangles");
    const char* s = Pointer(record, TTriStrips_Strips);
    for (int32_t i = 0; i < ArrayLength(s) && i < shown; ++i) {
        const char* e = s + TStrip_Size * i;
        // The strip's own length field, printed beside the indices but not used to bound them.
        const int32_t len = At<int32_t>(e, TStrip_Len);
        std::fprintf(out, "strip %d: len %d  colour %g %g %g  indices", i, len, At<float>(e, TStrip_Color),
                     At<float>(e, TStrip_Color + 4), At<float>(e, TStrip_Color + 8));
        const char* indices = At<const char*>(e, TStrip_Indices);
        const int32_t count = ArrayLength(indices);
        // A strip shows up to ten indices: one of 13 prints 10, then "... (3 more)".
        const int32_t shownIndices = all ? count : 2 * ShownElements;
        for (int32_t k = 0; k < count && k < shownIndices; ++k)
            std::fprintf(out, " %d", At<int32_t>(indices, TIndex_Size * k));
        if (count > shownIndices) std::fprintf(out, " ... (%d more)", count - shownIndices);
        std::fprintf(out, "\n");
    }
    PrintLeftOut(out, ArrayLength(s), shown, "strip", "strips");
}
