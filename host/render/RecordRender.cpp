// The entries that read a mesh record in place (32-bit processes).
#include <new>
#include <string>

#include "host/render/PngFile.h"
#include "host/render/RecordView.h"
#include "host/render/Render.h"

namespace render {

// Reading the strips allocates before RenderMeshToImage and its handlers are reached, so running
// out of memory there is caught here. Neither early return touches the image.
RenderResult RenderTriStripsToImage(const void* record, const RenderOptions& options, Image& image) {
    RenderResult result;
    if (record == nullptr) {
        result.Error = "no model to draw";
        return result;
    }
    MeshView mesh;
    try {
        mesh = ReadMeshView(static_cast<const unsigned char*>(record));
    } catch (const std::bad_alloc&) {
        result.Error = "out of memory reading the model's strips";
        return result;
    }
    return RenderMeshToImage(mesh, options, image);
}

RenderResult RenderTriStrips(const void* record, const RenderOptions& options, const char* pngPath) {
    Image image;
    RenderResult result = RenderTriStripsToImage(record, options, image);
    // Drawing may succeed and writing still fail; only Ok and Error change then, so the index base
    // and the skipped count remain those of the finished drawing.
    if (result.Ok && !WritePng(image, pngPath)) {
        result.Ok = false;
        try {
            result.Error = std::string("cannot write the PNG file ") + (pngPath ? pngPath : "(none)");
        } catch (const std::bad_alloc&) {
            result.Error.clear();  // Ok false says it all
        }
    }
    return result;
}

}  // namespace render
