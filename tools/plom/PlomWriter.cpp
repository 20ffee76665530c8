#include "tools/plom/PlomWriter.h"

#include <charconv>
#include <cstring>

#include "tools/plom/ShortestReal.h"

namespace convert {
namespace {

// Collects the file in blocks; one fwrite per block.
class TOutBuffer {
public:
    explicit TOutBuffer(std::FILE* out) : out_(out) {}

    void Text(const char* s, size_t n) {
        if (used_ + n > sizeof buffer_) Flush();
        if (n > sizeof buffer_) {
            ok_ = ok_ && std::fwrite(s, 1, n, out_) == n;
            return;
        }
        std::memcpy(buffer_ + used_, s, n);
        used_ += n;
    }
    void Text(const std::string& s) { Text(s.data(), s.size()); }
    void Text(const char* s) { Text(s, std::strlen(s)); }
    void EndLine() { Text("\r\n", 2); }
    void Line(const char* s) {
        Text(s);
        EndLine();
    }
    void Integer(uint64_t v) {
        Room(24);
        used_ = static_cast<size_t>(std::to_chars(buffer_ + used_, buffer_ + used_ + 24, v).ptr - buffer_);
    }
    void Double(double x) {
        Room(MaxRealText);
        used_ += static_cast<size_t>(WriteShortestDouble(x, buffer_ + used_));
    }
    void Single(float x) {
        Room(MaxRealText);
        used_ += static_cast<size_t>(WriteShortestSingle(x, buffer_ + used_));
    }
    void SingleAsDouble(float x) {
        Room(MaxRealText);
        used_ += static_cast<size_t>(WriteShortestSingleAsDouble(x, buffer_ + used_));
    }
    bool Finish() {
        Flush();
        return ok_ && std::fflush(out_) == 0;
    }

private:
    void Room(size_t n) {
        if (used_ + n > sizeof buffer_) Flush();
    }
    void Flush() {
        if (used_ != 0) ok_ = ok_ && std::fwrite(buffer_, 1, used_, out_) == used_;
        used_ = 0;
    }

    std::FILE* out_;
    char buffer_[1 << 16];
    size_t used_ = 0;
    bool ok_ = true;
};

// A key in its ten-byte column, then the two separator bytes.
void Key(TOutBuffer& w, const char* key) {
    char column[13];
    std::snprintf(column, sizeof column, "%-10s= ", key);
    w.Text(column, 12);
}

void Coordinate(TOutBuffer& w, double x, TDigits digits) {
    if (digits == TDigits::Exact) w.Double(x);
    else w.SingleAsDouble(static_cast<float>(x));
}

// done counts the lines written, for the progress bar.
void Triples(TOutBuffer& w, const std::vector<double>& values, TDigits digits, TProgress& progress, uint64_t& done) {
    for (size_t i = 0; i < values.size(); i += 3) {
        Coordinate(w, values[i], digits);
        w.Text(" ", 1);
        Coordinate(w, values[i + 1], digits);
        w.Text(" ", 1);
        Coordinate(w, values[i + 2], digits);
        w.EndLine();
        progress.Step(++done);
    }
}

}  // namespace

std::string HeaderText(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == 26 || c == 0) c = ' ';
    return s;
}

bool WritePlom(const TPlomMesh& mesh, int indexBase, std::FILE* out, TProgress& progress, TDigits digits) {
    TOutBuffer w(out);
    const uint64_t base = static_cast<uint64_t>(indexBase);
    w.Line("[info]");
    Key(w, "format");
    w.Line("plom");
    Key(w, "name");
    w.Text(HeaderText(mesh.Name));
    w.EndLine();
    Key(w, "descript");
    w.Text(HeaderText(mesh.Description));
    w.EndLine();
    Key(w, "vertices");
    w.Integer(mesh.VertexCount());
    w.EndLine();
    Key(w, "triangles");
    w.Integer(mesh.TriangleCount());
    w.EndLine();
    Key(w, "strips");
    w.Integer(mesh.Strips.size());
    w.EndLine();
    w.EndLine();  // the empty line that ends the header

    uint64_t done = 0;
    progress.Phase("writing", mesh.VertexCount() * (mesh.Normals.empty() ? 1 : 2) + mesh.TriangleCount() +
                                  mesh.Strips.size());
    w.Line("[vertices]");
    w.Line("dim=3");
    Triples(w, mesh.Positions, digits, progress, done);
    if (!mesh.Normals.empty()) {
        w.EndLine();
        w.Line("[vertices' normals]");
        Triples(w, mesh.Normals, digits, progress, done);
    }
    if (!mesh.Triangles.empty()) {
        w.EndLine();
        w.Line("[triangles]");
        for (size_t i = 0; i < mesh.Triangles.size(); i += 3) {
            w.Integer(mesh.Triangles[i] + base);
            w.Text(" ", 1);
            w.Integer(mesh.Triangles[i + 1] + base);
            w.Text(" ", 1);
            w.Integer(mesh.Triangles[i + 2] + base);
            w.EndLine();
            progress.Step(++done);
        }
    }
    if (!mesh.Strips.empty()) {
        // Strips follow one another with no empty line between them.
        w.EndLine();
        w.Line("[strips]");
        for (const TMeshStrip& s : mesh.Strips) {
            if (s.HasColour) {
                w.Text("col=");
                w.Single(s.Colour[0]);
                w.Text(" ", 1);
                w.Single(s.Colour[1]);
                w.Text(" ", 1);
                w.Single(s.Colour[2]);
                w.EndLine();
            }
            w.Text("len=");
            w.Integer(s.Count);
            w.EndLine();
            for (uint32_t k = 0; k < s.Count; ++k) {
                w.Integer(mesh.StripIndices[s.First + k] + base);
                w.EndLine();
            }
            progress.Step(++done);
        }
    }
    return w.Finish();
}

}  // namespace convert
