#pragma once
// Mesh.render and Mesh._repr_png_: the host stand-in's renderer drawing the
// arrays a plom.Mesh holds.
#include <pybind11/pybind11.h>

namespace plompy {

void BindPicture(pybind11::module_& m);

}  // namespace plompy
