#pragma once
#include "host/render/Render.h"

namespace render {

// Writes the image as an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const Image& image, const char* path);

}  // namespace render
