#pragma once
// Draws a loaded triangle-strip model to a PNG file. The model is read in
// place, by the byte offsets of its 77-byte record and the layout of its
// arrays, as any separately built consumer of the module's output would.
#include <string>
#include <vector>

#include "analysis/IndexBase.h"

namespace render {

// Where the viewer stands: iso from front-right-top (+x, -y, +z), top from
// +z (x right, y up), front from -y (x right, z up), side from +x (y right,
// z up). Every view is an orthographic projection fitted to the box.
enum class View { Iso, Top, Front, Side };

// Whether vertex indices count from 0 or from 1; Auto takes 1 when no index
// is 0 and the largest equals VertexCount, else 0.
using analysis::IndexBase;

struct RenderOptions {
    int Width = 800;
    int Height = 600;
    View view = View::Iso;
    IndexBase indexBase = IndexBase::Auto;
    bool BoxOutline = true;       // the thin outline of the bounding box
};

struct RenderResult {
    bool Ok = false;
    int IndexBaseUsed = 0;        // 0 or 1, the base the drawing took
    long long SkippedIndices = 0; // indices outside the vertex array, not drawn
    std::string Error;            // empty when Ok
};

// An image in memory: Width x Height pixels, rows top to bottom, 3 bytes
// (red, green, blue) per pixel.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Rgb;
};

// Size limits of an image; larger requests are refused with an error text.
constexpr int MaxImageSide = 16384;
constexpr long long MaxImagePixels = 16LL * 1024 * 1024;

// Draws the model whose record starts at `record` and writes it as a PNG
// file to `pngPath`. Never throws; a failure comes back in Ok and Error.
// These two read the record in place: 32-bit processes only.
RenderResult RenderTriStrips(const void* record, const RenderOptions& options, const char* pngPath);

// The same drawing into memory, for callers that want the pixels.
RenderResult RenderTriStripsToImage(const void* record, const RenderOptions& options, Image& image);

// The same drawing of a model read already (MeshView.h), in any process.
struct MeshView;
RenderResult RenderMeshToImage(const MeshView& mesh, const RenderOptions& options, Image& image);

// Parse the command-line words of the options: "WxH" (e.g. "1024x768"),
// "iso|top|front|side", "0|1|auto". Each returns false and leaves the
// target unchanged on a word it does not accept.
bool ParseSize(const char* text, int& width, int& height);
bool ParseView(const char* text, View& view);
bool ParseIndexBase(const char* text, IndexBase& base);

}  // namespace render
