// Times the drawing of a large mesh: a torus of 1000 x 1000 vertices and
// 2,000,000 triangles at 1024 x 768, lit by vertex normals and by face
// normals. With --write-plom FILE it also writes that torus as a PLOM file
// (lines ending in CR LF), so the whole road from file to picture can be
// timed with the host stand-in.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/render/RawRecord.h"
#include "host/render/Render.h"

namespace {

constexpr int Rings = 1000, Sides = 1000;
constexpr double Pi = 3.14159265358979323846;

// A tube of radius 1 around a circle of radius 3. The outward unit normal is also the step from
// the tube's centre to the surface, so each vertex is that centre plus its normal: for i = j = 0
// the normal is (1, 0, 0) and the vertex (4, 0, 0).
render::RawModel Torus() {
    render::RawModel m;
    m.vertices.reserve(3 * Rings * Sides);
    m.normals.reserve(3 * Rings * Sides);
    for (int i = 0; i < Rings; ++i) {
        const double u = 2 * Pi * i / Rings;
        for (int j = 0; j < Sides; ++j) {
            const double v = 2 * Pi * j / Sides;
            const double nx = std::cos(u) * std::cos(v), ny = std::sin(u) * std::cos(v), nz = std::sin(v);
            m.vertices.insert(m.vertices.end(), {3 * std::cos(u) + nx, 3 * std::sin(u) + ny, nz});
            m.normals.insert(m.normals.end(), {nx, ny, nz});
        }
    }
    m.triangles.reserve(6 * Rings * Sides);
    for (int i = 0; i < Rings; ++i)
        for (int j = 0; j < Sides; ++j) {
            // Each grid cell is a quad a, b, c, d, split along a-c into two triangles. The
            // remainders close the surface in both directions: for i = j = 999 the corners are
            // 999999, 999, 0 and 999000. Indices count from 0.
            const int a = i * Sides + j, b = ((i + 1) % Rings) * Sides + j;
            const int c = ((i + 1) % Rings) * Sides + (j + 1) % Sides, d = i * Sides + (j + 1) % Sides;
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
    return m;
}

bool WritePlom(const render::RawModel& m, const char* path) {
    // Binary mode, because text mode on Windows would put a second CR before each LF.
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    // The counts come from the arrays, so the header agrees with the number of lines written below
    // it.
    const std::size_t n = m.vertices.size() / 3, t = m.triangles.size() / 3;
    std::fprintf(f, "[info]\r\nformat    = plom\r\nname      = torus\r\n"
                    "descript  = 1000 x 1000 vertices, 2000000 triangles\r\n"
                    "vertices  = %u\r\ntriangles = %u\r\nstrips    = 0\r\n\r\n[vertices]\r\ndim=3\r\n",
                 static_cast<unsigned>(n), static_cast<unsigned>(t));
    for (std::size_t i = 0; i < n; ++i)
        std::fprintf(f, "%.6f %.6f %.6f\r\n", m.vertices[3 * i], m.vertices[3 * i + 1], m.vertices[3 * i + 2]);
    std::fprintf(f, "\r\n[vertices' normals]\r\n");
    for (std::size_t i = 0; i < n; ++i)
        std::fprintf(f, "%.6f %.6f %.6f\r\n", m.normals[3 * i], m.normals[3 * i + 1], m.normals[3 * i + 2]);
    std::fprintf(f, "\r\n[triangles]\r\n");
    for (std::size_t i = 0; i < t; ++i)
        std::fprintf(f, "%d %d %d\r\n", m.triangles[3 * i], m.triangles[3 * i + 1], m.triangles[3 * i + 2]);
    // The last buffered bytes reach the file in fclose, so an error there counts as a failed
    // write.
    return std::fclose(f) == 0;
}

// Measures the whole call, from reading the record to the finished pixels, without any PNG
// writing. A failed drawing is reported, but its time is still returned.
double Seconds(const void* record, const render::RenderOptions& options, render::Image& image) {
    const auto start = std::chrono::steady_clock::now();
    const render::RenderResult r = render::RenderTriStripsToImage(record, options, image);
    const auto end = std::chrono::steady_clock::now();
    if (!r.Ok) std::printf("render failed: %s\n", r.Error.c_str());
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    render::RawModel model = Torus();
    // A failed write ends the program before any timing; after a successful one the timings still
    // run.
    if (argc == 3 && std::strcmp(argv[1], "--write-plom") == 0) {
        if (!WritePlom(model, argv[2])) {
            std::printf("cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("wrote %s\n", argv[2]);
    }
    render::RenderOptions options;
    options.Width = 1024;
    options.Height = 768;
    render::Image image;
    std::printf("mesh: %u vertices, %u triangles, image %dx%d\n", static_cast<unsigned>(model.vertices.size() / 3),
                static_cast<unsigned>(model.triangles.size() / 3), options.Width, options.Height);
    {
        // The record copies the model's arrays. The inner scope frees that copy before the second
        // record is built, so the two large copies are never held together.
        render::RawRecord lit(model);
        for (render::View view : {render::View::Iso, render::View::Top})
            std::printf("vertex normals, %s view: %.3f s\n", view == render::View::Iso ? "iso" : "top",
                        Seconds(lit.Record(), options, image));
    }
    // Without normals the new record has its HasNormals byte at 0 and no normals array, which
    // leads the renderer to compute one brightness per face.
    model.normals.clear();
    render::RawRecord flat(model);
    std::printf("face normals, iso view: %.3f s\n", Seconds(flat.Record(), options, image));
    if (argc == 3 && std::strcmp(argv[1], "--png") == 0) {
        // Draws the picture once more, outside the timings, because this call makes its own image.
        render::RenderTriStrips(flat.Record(), options, argv[2]);
        std::printf("wrote %s\n", argv[2]);
    }
    return 0;
}
