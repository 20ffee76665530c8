/*
 * Draws a mesh view into an RGB image. RenderMeshToImage checks the size and turns exceptions into
 * an error text; Draw settles the index base, box and centre, fits the camera and fills a raster
 * through Drawing. Triangles go in first, strips over them and the box outline last, and this
 * order matters because at nearly equal depth the later shape shows.
 */
#include "host/render/Render.h"

#include <cmath>
#include <new>
#include <string>

#include "host/render/Camera.h"
#include "host/render/IndexBase.h"
#include "host/render/MeshView.h"
#include "host/render/Raster.h"

namespace render {

namespace {

const unsigned char Background[3] = {36, 40, 48};
const unsigned char OutlineColour[3] = {230, 190, 70};
const float TriangleGrey[3] = {200, 200, 200};
constexpr float Ambient = 0.2f, Diffuse = 0.8f;

// Light from the viewer's side and the upper left, in image coordinates (y down).
struct LightDirection {
    double d[3];
    LightDirection() {
        // Dividing by the length, about 1.151, gives a unit vector whose z is about 0.869, so
        // Shade's dot product needs dividing only by the normal's length.
        const double x = -0.35, y = -0.45, z = 1, n = std::sqrt(x * x + y * y + z * z);
        d[0] = x / n, d[1] = y / n, d[2] = z / n;
    }
};
const LightDirection Light;

// Lit from both sides: a consumer cannot know which way a file winds its faces.
float Shade(double nx, double ny, double nz) {
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A normal with no usable direction is lit as if it faced the viewer: 0.2 + 0.8 * 0.869, about
    // 0.9.
    if (!(length > 0) || !std::isfinite(length)) return Ambient + Diffuse * static_cast<float>(Light.d[2]);
    const double facing = std::fabs(nx * Light.d[0] + ny * Light.d[1] + nz * Light.d[2]) / length;
    return Ambient + Diffuse * static_cast<float>(facing);
}

float Channel(float c) { return c >= 1 ? 255.0f : c > 0 ? c * 255.0f : 0.0f; }  // NaN reads as 0

// A flat box, with a minimum equal to its maximum, passes; NaN, infinity or a reversed pair fails.
bool BoxUsable(const double box[6]) {
    for (int i = 0; i < 6; i += 2)
        if (!std::isfinite(box[i]) || !std::isfinite(box[i + 1]) || box[i] > box[i + 1]) return false;
    return true;
}

// The box of the finite vertices, for a record whose own box is unusable.
void BoxFromVertices(const MeshView& mesh, double box[6]) {
    // Starting reversed lets the first finite vertex set both ends. If there is none, the box
    // stays infinite, fails BoxUsable and becomes a point at the origin.
    for (int i = 0; i < 6; i += 2) box[i] = HUGE_VAL, box[i + 1] = -HUGE_VAL;
    for (std::int32_t v = 0; v < mesh.vertices.length; ++v) {
        const unsigned char* p = Element(mesh.vertices, v, TVertex_Size);
        const double c[3] = {ReadDouble(p), ReadDouble(p + 8), ReadDouble(p + 16)};
        if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) continue;
        for (int k = 0; k < 3; ++k) {
            box[2 * k] = std::fmin(box[2 * k], c[k]);
            box[2 * k + 1] = std::fmax(box[2 * k + 1], c[k]);
        }
    }
    if (!BoxUsable(box))
        for (int i = 0; i < 6; ++i) box[i] = 0;
}

// Projects each vertex once in the constructor, and lights it there if normals are usable, so
// faces that share a vertex reuse the result. It keeps references to the mesh and the raster,
// which must outlive it.
class Drawing {
public:
    Drawing(const MeshView& mesh, int base, const Camera& camera, Raster& raster)
        : mesh_(mesh), base_(base), raster_(raster), points_(mesh.vertices.length) {
        for (std::int32_t v = 0; v < mesh.vertices.length; ++v) {
            const unsigned char* p = Element(mesh.vertices, v, TVertex_Size);
            points_[v] = camera.Project(ReadDouble(p), ReadDouble(p + 8), ReadDouble(p + 16));
        }
        if (mesh.hasNormals) {
            light_.resize(mesh.vertices.length);
            for (std::int32_t v = 0; v < mesh.vertices.length; ++v) {
                // Stays inside the normals array only because hasNormals promises at least as many
                // normals as vertices; a caller filling the view itself must keep that rule.
                const unsigned char* p = Element(mesh.normals, v, TVertex_Size);
                const double n[3] = {ReadDouble(p), ReadDouble(p + 8), ReadDouble(p + 16)};
                double s[3];
                // Light is given in image coordinates, so the normal has to be turned into them
                // before shading.
                camera.TurnToScreen(n, s);
                light_[v] = Shade(s[0], s[1], s[2]);
            }
        }
    }

    void Triangles() {
        for (std::int32_t t = 0; t < mesh_.triangles.length; ++t) {
            const unsigned char* p = Element(mesh_.triangles, t, TTriangle_Size);
            std::int32_t v[3] = {0, 0, 0};
            bool inside = true;
            // Vertex stands to the left of &&, so all three corners are checked and each bad one
            // is counted, even after an earlier one failed.
            for (int k = 0; k < 3; ++k) inside = Vertex(ReadInt32(p + k * TIndex_Size), v[k]) && inside;
            if (inside) Face(v[0], v[1], v[2], TriangleGrey);
        }
    }

    // Len - 2 triangles, every second one turned round so all wind alike.
    // An index outside the array is counted once and drops the triangles
    // that use it.
    void Strips() {
        for (const StripView& strip : mesh_.strips) {
            const float colour[3] = {Channel(strip.colour[0]), Channel(strip.colour[1]), Channel(strip.colour[2])};
            const ArrayRef& indices = strip.indices;
            std::int32_t v[3] = {0, 0, 0};
            int run = 0;  // how many of the last indices were inside the array
            for (std::int32_t i = 0; i < indices.length; ++i) {
                v[0] = v[1];
                v[1] = v[2];
                // A bad index sets run back to 0, so no face is drawn until three good ones
                // follow. With position 2 bad, the next face comes at position 5.
                run = Vertex(ReadInt32(Element(indices, i, TIndex_Size)), v[2]) ? run + 1 : 0;
                if (run < 3) continue;
                // Parity follows the position in the strip, not run, so a dropped triangle does
                // not reverse the winding of later ones. Indices 5, 6, 7, 8 give the faces 5, 6, 7
                // and 7, 6, 8.
                if ((i - 2) % 2 == 0)
                    Face(v[0], v[1], v[2], colour);
                else
                    Face(v[1], v[0], v[2], colour);
            }
        }
    }

    long long Skipped() const { return skipped_; }

private:
    bool Vertex(std::int32_t index, std::int32_t& vertex) {
        // Subtracts in 64 bits, so the smallest index less 1 cannot overflow. With base 1 and 10
        // vertices, index 10 becomes 9, while 0 becomes -1 and is skipped.
        const long long v = static_cast<long long>(index) - base_;
        if (v < 0 || v >= mesh_.vertices.length) {
            ++skipped_;
            return false;
        }
        vertex = static_cast<std::int32_t>(v);
        return true;
    }

    void Face(std::int32_t a, std::int32_t b, std::int32_t c, const float colour[3]) {
        const ScreenPoint &pa = points_[a], &pb = points_[b], &pc = points_[c];
        // With normals, the brightness at each corner is blended across the face; without them,
        // one value from the face's own normal lights it evenly.
        if (mesh_.hasNormals) {
            raster_.Triangle(pa, pb, pc, light_[a], light_[b], light_[c], colour);
            return;
        }
        // The image frame is the model's turned and scaled alike on all axes,
        // so the face normal can be taken there.
        const double ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
        // The cross product's sign depends on the winding, which does no harm because Shade takes
        // the absolute value.
        const double wx = pc.x - pa.x, wy = pc.y - pa.y, wz = pc.z - pa.z;
        const float light = Shade(uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx);
        raster_.Triangle(pa, pb, pc, light, light, light, colour);
    }

    const MeshView& mesh_;
    int base_;
    Raster& raster_;
    std::vector<ScreenPoint> points_;
    std::vector<float> light_;
    long long skipped_ = 0;
};

void DrawBox(const Camera& camera, const double box[6], Raster& raster) {
    ScreenPoint corner[8];
    // Bits 0, 1 and 2 of i choose the maximum on x, y and z: corner 5 is MaxX, MinY, MaxZ. Joining
    // only from a clear bit to a set one draws each of the 12 edges once.
    for (int i = 0; i < 8; ++i)
        corner[i] = camera.Project(box[(i & 1) ? 1 : 0], box[(i & 2) ? 3 : 2], box[(i & 4) ? 5 : 4]);
    // Edges join corners that differ in one axis bit; drawn a pixel's depth
    // in front, so a flat model does not hide its own outline.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) raster.Line(corner[i], corner[i | bit], OutlineColour, 1.0f);
}

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

RenderResult Draw(const MeshView& mesh, const RenderOptions& options, Image& image) {
    RenderResult result;
    result.IndexBaseUsed = ChooseIndexBase(mesh, options.indexBase);

    double box[6], centre[3];
    for (int i = 0; i < 6; ++i) box[i] = mesh.box[i];
    for (int i = 0; i < 3; ++i) centre[i] = mesh.centre[i];
    // The box must be final before the centre is tested against it. The negated test below also
    // catches NaN, and works per axis: for a box of 2 to 6, a centre of 9 becomes 4.
    if (!BoxUsable(box)) BoxFromVertices(mesh, box);
    for (int i = 0; i < 3; ++i)
        if (!(centre[i] >= box[2 * i] && centre[i] <= box[2 * i + 1])) centre[i] = (box[2 * i] + box[2 * i + 1]) / 2;

    const Camera camera = FitCamera(options.view, box, centre, options.Width, options.Height);
    Raster raster(options.Width, options.Height, Background);
    Drawing drawing(mesh, result.IndexBaseUsed, camera, raster);
    drawing.Triangles();
    drawing.Strips();
    if (options.BoxOutline && mesh.vertices.length > 0) DrawBox(camera, box, raster);

    result.SkippedIndices = drawing.Skipped();
    // The caller's image is changed only once drawing is done, so an exception before this leaves
    // it as it was. The swap hands over the pixels without a copy.
    image.Width = options.Width;
    image.Height = options.Height;
    image.Rgb.swap(raster.Rgb());
    result.Ok = true;
    return result;
}

}  // namespace

RenderResult RenderMeshToImage(const MeshView& mesh, const RenderOptions& options, Image& image) {
    RenderResult result;
    const int w = options.Width, h = options.Height;
    try {
        // Rejects the size before the raster allocates its buffers, with the product taken in 64
        // bits.
        if (w < 1 || h < 1 || w > MaxImageSide || h > MaxImageSide || static_cast<long long>(w) * h > MaxImagePixels) {
            result.Error = "image size " + SizeText(w, h) + " is outside 1.." + std::to_string(MaxImageSide) +
                           " per side and " + std::to_string(MaxImagePixels) + " pixels";
        } else {
            return Draw(mesh, options, image);
        }
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to come first for this
        // message to be used.
        result.Error = "out of memory drawing a " + SizeText(w, h) + " image";
    } catch (const std::exception& e) {
        result.Error = e.what();
    }
    return result;
}

}  // namespace render
