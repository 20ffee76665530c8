/*
 * Streams a generated mesh to an open file, computing each number as it is written instead of
 * holding the mesh in memory. WriteGrid works out the vertex, triangle and strip counts first,
 * because Header must state them ahead of the data, then writes the sections in turn through one
 * PlomWriter. The writer formats into a fixed buffer and hands it to fwrite when the next item
 * might not fit. The last bytes go out when the writer is destroyed as WriteGrid returns, so the
 * file must still be open then; closing it is left to the caller.
 */
#pragma once
// Writes large PLOM meshes for the benchmark and the real-sized mesh tests:
// a height-field grid of side x side vertices with normals, two triangles
// per cell and a few strips per row, numbers with 9 significant digits,
// lines ended by CR LF.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plombench {

// Indices counts the strips' indices only, not the corners of the triangles.
struct MeshCounts {
    int64_t Vertices = 0;
    int64_t Triangles = 0;
    int64_t Strips = 0;
    int64_t Indices = 0;
};

class PlomWriter {
public:
    explicit PlomWriter(FILE* out) : out_(out) {}
    ~PlomWriter() { Flush(); }

    void Text(const char* s) {
        while (*s) Byte(*s++);
    }
    void Line(const char* s) {
        Text(s);
        EndLine();
    }
    void EndLine() {
        Byte('\r');
        Byte('\n');
    }
    void Real(double x) {
        // Nine significant digits with sign, point and exponent stay well under 32 characters.
        // to_chars ignores the locale, so the decimal separator is a point, and it adds no
        // terminator; r.ptr marks the new end.
        Room(32);
        const auto r = std::to_chars(buffer_ + used_, buffer_ + used_ + 32, x, std::chars_format::general, 9);
        used_ = static_cast<size_t>(r.ptr - buffer_);
    }
    void Integer(int64_t i) {
        // The longest int64_t takes 20 characters, sign included.
        Room(24);
        const auto r = std::to_chars(buffer_ + used_, buffer_ + used_ + 24, i);
        used_ = static_cast<size_t>(r.ptr - buffer_);
    }
    void Flush() {
        if (used_) std::fwrite(buffer_, 1, used_, out_);
        used_ = 0;
    }

private:
    void Byte(char c) {
        Room(1);
        buffer_[used_++] = c;
    }
    // Makes space for n more bytes by emptying the buffer if needed; n must not exceed the
    // buffer's 65536 bytes.
    void Room(size_t n) {
        if (used_ + n > sizeof buffer_) Flush();
    }
    FILE* out_;
    char buffer_[1 << 16];
    size_t used_ = 0;
};

inline void Header(PlomWriter& w, const char* name, int64_t vertices, int64_t triangles, int64_t strips) {
    w.Line("[info]");
    w.Line("format    = plom");
    w.Text("name      = ");
    w.Line(name);
    w.Line("descript  = generated for the load benchmark");
    w.Text("vertices  = ");
    w.Integer(vertices);
    w.EndLine();
    w.Text("triangles = ");
    w.Integer(triangles);
    w.EndLine();
    w.Text("strips    = ");
    w.Integer(strips);
    w.EndLine();
    w.EndLine();
}

// The grid: z = a gentle wave over [-1, 1]^2, its analytic normal, every
// row of cells split into stripsPerRow strips, every other one coloured.
inline MeshCounts WriteGrid(FILE* out, int32_t side, int32_t stripsPerRow) {
    MeshCounts counts;
    // Widened before multiplying, so a large side does not overflow 32 bits. Side 3 gives 9
    // vertices and 8 triangles.
    counts.Vertices = int64_t(side) * side;
    counts.Triangles = int64_t(side - 1) * (side - 1) * 2;
    counts.Strips = int64_t(side - 1) * stripsPerRow;
    PlomWriter w(out);
    Header(w, "grid", counts.Vertices, counts.Triangles, counts.Strips);

    // Spreads side vertices over [-1, 1], both ends included; side must be at least 2.
    const double step = 2.0 / (side - 1);
    auto height = [](double x, double y) { return 0.25 * std::sin(3.1 * x) * std::cos(2.3 * y); };
    w.Line("[vertices]");
    w.Line("dim=3");
    for (int32_t r = 0; r < side; ++r) {
        for (int32_t c = 0; c < side; ++c) {
            const double x = -1.0 + c * step, y = -1.0 + r * step;
            w.Real(x);
            w.Text(" ");
            w.Real(y);
            w.Text(" ");
            w.Real(height(x, y));
            w.EndLine();
        }
    }
    w.EndLine();
    w.Line("[vertices' normals]");
    for (int32_t r = 0; r < side; ++r) {
        for (int32_t c = 0; c < side; ++c) {
            const double x = -1.0 + c * step, y = -1.0 + r * step;
            // dx and dy are the slopes of height; the normal is (-dx, -dy, 1) divided by its
            // length. A change to height needs the same change here.
            const double dx = 0.25 * 3.1 * std::cos(3.1 * x) * std::cos(2.3 * y);
            const double dy = -0.25 * 2.3 * std::sin(3.1 * x) * std::sin(2.3 * y);
            const double len = std::sqrt(dx * dx + dy * dy + 1.0);
            w.Real(-dx / len);
            w.Text(" ");
            w.Real(-dy / len);
            w.Text(" ");
            w.Real(1.0 / len);
            w.EndLine();
        }
    }
    w.EndLine();
    w.Line("[triangles]");
    for (int32_t r = 0; r + 1 < side; ++r) {
        for (int32_t c = 0; c + 1 < side; ++c) {
            // Vertices are numbered row by row from 0. With side 3, the cell at r = 0, c = 1 has a
            // = 1, b = 2, d = 4, e = 5 and gives triangles 1 2 5 and 1 5 4.
            const int64_t a = int64_t(r) * side + c, b = a + 1, d = a + side, e = d + 1;
            const int64_t tri[2][3] = {{a, b, e}, {a, e, d}};
            for (const auto& t : tri) {
                w.Integer(t[0]);
                w.Text(" ");
                w.Integer(t[1]);
                w.Text(" ");
                w.Integer(t[2]);
                w.EndLine();
            }
        }
    }
    w.EndLine();
    w.Line("[strips]");
    const int32_t cells = side - 1;
    for (int32_t r = 0; r < cells; ++r) {
        for (int32_t s = 0; s < stripsPerRow; ++s) {
            // Integer division shares out the cells without gaps: 10 cells in 3 strips give
            // columns 0-3, 3-6 and 6-10. Neighbouring strips repeat the column where they meet.
            const int32_t from = cells * s / stripsPerRow, to = cells * (s + 1) / stripsPerRow;
            if ((r + s) % 2 == 0) {
                w.Text("col=");
                w.Real(0.2 + 0.6 * r / cells);
                w.Text(" ");
                w.Real(0.5);
                w.Text(" ");
                w.Real(0.8 - 0.6 * s / stripsPerRow);
                w.EndLine();
            }
            // Two vertices for each column, both ends included: columns 0 to 3 make 8 indices.
            const int64_t len = int64_t(to - from + 1) * 2;
            w.Text("len=");
            w.Integer(len);
            w.EndLine();
            for (int32_t c = from; c <= to; ++c) {
                // The vertex of row r + 1 comes before that of row r, which makes the strip's
                // first triangle turn the same way as those in [triangles].
                w.Integer(int64_t(r + 1) * side + c);
                w.EndLine();
                w.Integer(int64_t(r) * side + c);
                w.EndLine();
            }
            counts.Indices += len;
        }
    }
    return counts;
}

}  // namespace plombench
