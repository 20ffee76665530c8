/*
 * Draws a mesh held in numpy arrays and hands back the picture as PNG bytes, through the Python
 * function render. Draw wraps the arrays as plain pointers and row counts without copying them,
 * then computes the bounding box, renders and encodes with the GIL released. The arrays must
 * therefore stay alive until the drawing is done. Unknown options and failed drawings reach Python
 * as ValueError.
 */
#include "python/native/Picture.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/render/MeshView.h"
#include "host/render/PngFile.h"
#include "host/render/Render.h"

namespace py = pybind11;

namespace plompy {
namespace {

template <class T>
using Array = py::array_t<T, py::array::c_style>;

// The count is in rows, not elements; for a strip each index is a row. Zero rows leave the
// reference as it was constructed.
template <class T>
render::ArrayRef Ref(const Array<T>& a, py::ssize_t rows) {
    render::ArrayRef r;
    if (rows > 0) {
        r.first = reinterpret_cast<const unsigned char*>(a.data());
        r.length = static_cast<std::int32_t>(rows);
    }
    return r;
}

float FromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The box and centre as the loader makes them: each bound compared in double
// precision against the coordinate and kept as a Single, from the start
// values the host expects; the centre the middle of the Singles, rounded once.
void BoxAsLoaded(const double* v, std::int32_t n, float box[6], float centre[3]) {
    // The box is laid out as low, high for each axis in turn. The start values differ only in
    // sign, so without vertices the centre is 0.
    for (int k = 0; k < 3; ++k) box[2 * k] = FromBits(0x7F7FC99Eu), box[2 * k + 1] = FromBits(0xFF7FC99Eu);
    for (std::int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const double c = v[3 * i + k];
            // The negated tests also let a NaN in, and the next coordinate then replaces it: a low
            // bound of 2 followed by NaN and 5 ends as 5.
            if (!(static_cast<double>(box[2 * k]) < c)) box[2 * k] = static_cast<float>(c);
            if (!(static_cast<double>(box[2 * k + 1]) > c)) box[2 * k + 1] = static_cast<float>(c);
        }
    for (int k = 0; k < 3; ++k)
        centre[k] = static_cast<float>((static_cast<long double>(box[2 * k]) + box[2 * k + 1]) / 2.0L);
}

// The arrays come checked from plom.Mesh: vertices (N, 3) float64, normals
// (N, 3) float64 or None, triangles (M, 3) int32, strips int32 each with
// their colours (S, 3) float32.
py::bytes Draw(const Array<double>& vertices, const py::object& normals, const Array<std::int32_t>& triangles,
               const std::vector<Array<std::int32_t>>& strips, const Array<float>& colours, std::int32_t vertexCount,
               int width, int height, const std::string& view, const std::string& indexBase) {
    render::RenderOptions options;
    options.Width = width;
    options.Height = height;
    if (!render::ParseView(view.c_str(), options.view))
        throw py::value_error("view: one of iso, top, front, side, not " + py::repr(py::str(view)).cast<std::string>());
    if (!render::ParseIndexBase(indexBase.c_str(), options.indexBase))
        throw py::value_error("index_base: 0, 1 or \"auto\", not " + indexBase);
    render::MeshView mesh;
    mesh.vertexCount = vertexCount;
    mesh.vertices = Ref(vertices, vertices.shape(0));
    mesh.triangles = Ref(triangles, triangles.shape(0));
    // Declared outside the if because mesh.normals points into it until the drawing is finished.
    Array<double> n;
    if (!normals.is_none()) {
        n = normals.cast<Array<double>>();
        mesh.normals = Ref(n, n.shape(0));
        // Fewer normals than vertices count as none: 6 for 8 vertices leave the flag false.
        mesh.hasNormals = n.shape(0) >= vertices.shape(0);
    }
    mesh.strips.resize(strips.size());
    for (size_t s = 0; s < strips.size(); ++s) {
        mesh.strips[s].indices = Ref(strips[s], strips[s].size());
        for (int k = 0; k < 3; ++k) mesh.strips[s].colour[k] = colours.at(s, k);
    }
    render::RenderResult result;
    std::string png;
    {
        py::gil_scoped_release free;
        BoxAsLoaded(vertices.data(), mesh.vertices.length, mesh.box, mesh.centre);
        render::Image image;
        result = render::RenderMeshToImage(mesh, options, image);
        if (result.Ok && !render::EncodePng(image, png)) result.Error = "the PNG could not be made";
    }
    // Raised only here, where the GIL is held again.
    if (!result.Ok || png.empty()) throw py::value_error(result.Error);
    return py::bytes(png);
}

}  // namespace

void BindPicture(py::module_& m) {
    m.def("render", &Draw, "The PNG bytes of the host stand-in's drawing of the arrays.");
}

}  // namespace plompy
