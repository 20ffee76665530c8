// Reads the record in place by offset, never through the module's own types.
#include "host/ModelPrinter.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int ShownElements = 5;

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
    return first ? At<int32_t>(first, -4) : 0;
}

const char* Text(const char* p) { return p ? p : ""; }

}  // namespace

void PrintModel(std::FILE* out, const void* record) {
    std::fprintf(out, "format: %s\n", Text(Pointer(record, 0)));
    std::fprintf(out, "name: %s\n", Text(Pointer(record, 4)));
    std::fprintf(out, "description: %s\n", Text(Pointer(record, 8)));
    const int32_t vertices = At<int32_t>(record, 12);
    const int32_t triangles = At<int32_t>(record, 16);
    const int32_t strips = At<int32_t>(record, 56);
    const bool normals = At<uint8_t>(record, 60) != 0;
    std::fprintf(out, "vertices: %d  triangles: %d  strips: %d  normals: %s\n", vertices, triangles,
                 strips, normals ? "yes" : "no");
    std::fprintf(out, "box: x %g .. %g  y %g .. %g  z %g .. %g\n", At<float>(record, 20),
                 At<float>(record, 24), At<float>(record, 28), At<float>(record, 32),
                 At<float>(record, 36), At<float>(record, 40));
    std::fprintf(out, "centre: %g %g %g\n", At<float>(record, 44), At<float>(record, 48),
                 At<float>(record, 52));

    const char* v = Pointer(record, 61);
    const char* n = Pointer(record, 73);
    for (int32_t i = 0; i < ArrayLength(v) && i < ShownElements; ++i) {
        const char* e = v + 24 * i;
        std::fprintf(out, "vertex %d: %g %g %g", i, At<double>(e, 0), At<double>(e, 8), At<double>(e, 16));
        if (normals && i < ArrayLength(n)) {
            const char* m = n + 24 * i;
            std::fprintf(out, "  normal %g %g %g", At<double>(m, 0), At<double>(m, 8), At<double>(m, 16));
        }
        std::fprintf(out, "\n");
    }
    const char* t = Pointer(record, 65);
    for (int32_t i = 0; i < ArrayLength(t) && i < ShownElements; ++i) {
        const char* e = t + 12 * i;
        std::fprintf(out, "triangle %d: %d %d %d\n", i, At<int32_t>(e, 0), At<int32_t>(e, 4), At<int32_t>(e, 8));
    }
    const char* s = Pointer(record, 69);
    for (int32_t i = 0; i < ArrayLength(s) && i < ShownElements; ++i) {
        const char* e = s + 24 * i;
        const int32_t len = At<int32_t>(e, 0);
        std::fprintf(out, "strip %d: len %d  colour %g %g %g  indices", i, len, At<float>(e, 4),
                     At<float>(e, 8), At<float>(e, 12));
        const char* indices = At<const char*>(e, 20);
        const int32_t count = ArrayLength(indices);
        for (int32_t k = 0; k < count && k < 2 * ShownElements; ++k)
            std::fprintf(out, " %d", At<int32_t>(indices, 4 * k));
        if (count > 2 * ShownElements) std::fprintf(out, " ...");
        std::fprintf(out, "\n");
    }
}
