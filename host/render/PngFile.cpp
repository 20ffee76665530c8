#include "host/render/PngFile.h"

// The PNG encoder is kept private to this file, so another copy of it linked
// into the same program does not clash.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace render {

bool WritePng(const Image& image, const char* path) {
    if (path == nullptr || image.Width <= 0 || image.Height <= 0) return false;
    return stbi_write_png(path, image.Width, image.Height, 3, image.Rgb.data(), image.Width * 3) != 0;
}

bool EncodePng(const Image& image, std::string& bytes) {
    if (image.Width <= 0 || image.Height <= 0) return false;
    bytes.clear();
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    return stbi_write_png_to_func(append, &bytes, image.Width, image.Height, 3, image.Rgb.data(), image.Width * 3) != 0;
}

}  // namespace render
