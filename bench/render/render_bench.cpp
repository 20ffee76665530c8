// Times the drawing of a large mesh: a torus of 1000 x 1000 vertices and
// 2,000,000 triangles at 1024 x 768, lit by vertex normals and by face
// normals. With --write-plom FILE it also writes that torus as a PLOM file,
// as the converter writes one, so the whole road from file to picture can be
// timed with the host stand-in.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/render/RawRecord.h"
#include "host/render/Render.h"
#include "tools/plom/convert/Progress.h"
#include "tools/plom/convert/plom/PlomWriter.h"

namespace {

// The index products are plain int arithmetic: the largest, 6 * Rings * Sides, is 6,000,000 here
// and must stay within int if these grow. The description in WritePlom spells the sizes out as
// text, so it has to change with them.
constexpr int Rings = 1000, Sides = 1000;
constexpr double Pi = 3.14159265358979323846;

// Ring i holds vertices i * Sides to i * Sides + Sides - 1. Each point is a point on a circle of
// radius 3 plus the normal itself, which has length 1 by construction, so the tube has radius 1
// and nothing needs normalizing.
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
            // The remainders close the surface in both directions without doubled seam vertices:
            // at i = 999, j = 999 the corners are a = 999999, b = 999, c = 0 and d = 999000.
            const int a = i * Sides + j, b = ((i + 1) % Rings) * Sides + j;
            const int c = ((i + 1) % Rings) * Sides + (j + 1) % Sides, d = i * Sides + (j + 1) % Sides;
            // The quad is split along a-c, and both halves run counter-clockwise seen from
            // outside, so the face normals point the same way as the vertex normals.
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
    return m;
}

bool WritePlom(const render::RawModel& m, const char* path) {
    convert::TPlomMesh mesh;
    mesh.Name = "torus";
    mesh.Description = "1000 x 1000 vertices, 2000000 triangles";
    mesh.Positions = m.vertices;
    mesh.Normals = m.normals;
    mesh.Triangles.assign(m.triangles.begin(), m.triangles.end());
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    convert::TProgress quiet(false);
    const bool written = convert::WritePlom(mesh, 0, f, quiet, convert::TDigits::Float);
    // The close comes first in the condition, so the file is closed even after a failed write, and
    // a failure to flush the last buffered bytes counts as well.
    return std::fclose(f) == 0 && written;
}

// Only the drawing lies between the two clock readings. A failed drawing is reported but its time
// is still returned.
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
        render::RawRecord lit(model);
        for (render::View view : {render::View::Iso, render::View::Top})
            std::printf("vertex normals, %s view: %.3f s\n", view == render::View::Iso ? "iso" : "top",
                        Seconds(lit.Record(), options, image));
    }
    // The normals may go only now that the lit record is out of scope; the flat one is built from
    // the model without them.
    model.normals.clear();
    render::RawRecord flat(model);
    std::printf("face normals, iso view: %.3f s\n", Seconds(flat.Record(), options, image));
    if (argc == 3 && std::strcmp(argv[1], "--png") == 0) {
        render::RenderTriStrips(flat.Record(), options, argv[2]);
        std::printf("wrote %s\n", argv[2]);
    }
    return 0;
}
