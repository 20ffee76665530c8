#pragma once
#include <string>

#include "host/render/Render.h"

namespace render {

// Writes the image as an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const Image& image, const char* path);

// The same PNG file's bytes in memory; false when it cannot be made.
bool EncodePng(const Image& image, std::string& bytes);

}  // namespace render
