/*
 * Writes a mesh as PLOM text through one buffered writer: the header with its counts, then the
 * sections. Vertices and normals go through Triples, which formats blocks of lines on up to four
 * threads and appends them in order; triangles and strips are written on the calling thread. One
 * running count of lines and strips feeds the progress bar through all sections, and the buffer
 * must be finished at the end to learn whether the writes succeeded.
 */
#include "tools/plom/PlomWriter.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#include "loader/PlomWords.h"
#include "platform/FpuControl.h"
#include "tools/plom/OutBuffer.h"
#include "tools/plom/ShortestReal.h"

namespace convert {
namespace {

// The PLOM file's lines and numbers.
class TPlomOut : public TOutBuffer {
public:
    using TOutBuffer::TOutBuffer;
    void EndLine() { Text("\r\n", 2); }
    void Line(const char* s) {
        Text(s);
        EndLine();
    }
    void Double(double x) { Number(WriteShortestDouble, x); }
    void Single(float x) { Number(WriteShortestSingle, x); }
    void SingleAsDouble(float x) { Number(WriteShortestSingleAsDouble, x); }

private:
    template <class Real>
    void Number(int (*write)(Real, char*), Real x) {
        // Room is asked for the longest number before anything is written; write returns the
        // length it used, and only that much is kept.
        char* at = Room(MaxRealText);
        Advance(at + write(x, at));
    }
};

// A key of ten bytes, then its two separator bytes.
void Key(TPlomOut& w, const char* key) {
    // Ten bytes are taken whatever the key holds, so each key must come already padded with
    // blanks.
    w.Text(key, 10);
    w.Text("= ", 2);
}

// The longest line of three numbers, with its line end.
constexpr size_t MaxTripleLine = 3 * MaxRealText + 4;

// The lines of count vertices' values from v into out; the end of the text.
char* TripleLines(const double* v, size_t count, TDigits digits, char* out) {
    // i counts single numbers, and every third ends a line. Two blanks, CR and LF are the 4 bytes
    // that MaxTripleLine adds to its three numbers.
    for (size_t i = 0; i < count * 3; ++i) {
        out += digits == TDigits::Exact ? WriteShortestDouble(v[i], out)
                                        : WriteShortestSingleAsDouble(static_cast<float>(v[i]), out);
        *out++ = i % 3 == 2 ? '\r' : ' ';
        if (i % 3 == 2) *out++ = '\n';
    }
    return out;
}

// Lines are made in blocks, several blocks at once on their own threads (the
// digits are most of a file's cost), and written in order. Each thread takes
// the writer's floating-point setting, which the loader's conversion needs.
constexpr size_t BlockVertices = 16384;

// done counts the lines written, for the progress bar.
void Triples(TPlomOut& w, const std::vector<double>& values, TDigits digits, TProgress& progress, uint64_t& done) {
    const size_t vertices = values.size() / 3;
    // Below 32768 vertices one thread does it all. hardware_concurrency may return 0 when it does
    // not know, which the clamp makes 1.
    const size_t threads =
        vertices < 2 * BlockVertices ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    const size_t blockBytes = std::min(vertices, BlockVertices) * MaxTripleLine;
    std::vector<std::vector<char>> blocks(threads, std::vector<char>(blockBytes));
    std::vector<size_t> lengths(threads);
    std::vector<std::exception_ptr> failures(threads);
    const uint16_t fpu = GetFpuControlWord();
    // Each round makes one block per thread. With 4 threads and 100000 vertices, the second round
    // starts at 65536: the first two blocks are full, the third holds 98304 to 99999, and the
    // fourth has nothing.
    for (size_t first = 0; first < vertices; first += threads * BlockVertices) {
        auto make = [&](size_t t) {
            const size_t begin = first + t * BlockVertices, end = std::min(vertices, begin + BlockVertices);
            // Cleared first, or a thread without work in the last round would leave its old length
            // and its earlier lines would be written twice.
            lengths[t] = 0;
            if (begin >= end) return;
            try {
                SetFpuControlWord(fpu);
                char* text = blocks[t].data();
                lengths[t] = static_cast<size_t>(TripleLines(&values[begin * 3], end - begin, digits, text) - text);
            } catch (...) {
                // An exception that leaves a thread's function ends the program, so it is kept
                // here and raised on the calling thread after the join.
                failures[t] = std::current_exception();
            }
        };
        std::vector<std::thread> running;
        for (size_t t = 1; t < threads; ++t) {
            try {
                running.emplace_back(make, t);
            } catch (const std::system_error&) {
                make(t);  // no thread to be had: here, then
            }
        }
        // The calling thread makes block 0 itself, so only threads - 1 are started.
        make(0);
        // The blocks are read, and first moves on, only after every thread has ended; make holds
        // references to both.
        for (std::thread& r : running) r.join();
        for (size_t t = 0; t < threads; ++t) {
            if (failures[t]) std::rethrow_exception(failures[t]);
            w.Text(blocks[t].data(), lengths[t]);
        }
        // The last round adds only what is left: 34464 in the example above, not 65536.
        done += std::min(vertices - first, threads * BlockVertices);
        progress.Step(done);
    }
}

}  // namespace

std::string HeaderText(const std::string& text) {
    std::string s = text;
    // Each such byte is replaced one for one, so the length stays and a CR LF becomes two blanks.
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == 26 || c == 0) c = ' ';
    return s;
}

bool WritePlom(const TPlomMesh& mesh, int indexBase, std::FILE* out, TProgress& progress, TDigits digits) {
    TPlomOut w(out);
    // Widened so that index plus base is added in 64 bits and cannot wrap.
    const uint64_t base = static_cast<uint64_t>(indexBase);
    w.Line(plomword::InfoLine);
    Key(w, plomword::FormatKey);
    w.Line(plomword::FormatWord);
    Key(w, plomword::NameKey);
    w.Text(HeaderText(mesh.Name));
    w.EndLine();
    Key(w, plomword::DescriptionKey);
    w.Text(HeaderText(mesh.Description));
    w.EndLine();
    Key(w, plomword::VertexCountKey);
    w.Integer(mesh.VertexCount());
    w.EndLine();
    Key(w, plomword::TriangleCountKey);
    w.Integer(mesh.TriangleCount());
    w.EndLine();
    Key(w, plomword::StripCountKey);
    w.Integer(mesh.Strips.size());
    w.EndLine();
    w.EndLine();  // the empty line that ends the header

    uint64_t done = 0;
    // The total must match the steps counted in done: 10 vertices with normals, 4 triangles and 2
    // strips make 26.
    progress.Phase("writing", mesh.VertexCount() * (mesh.Normals.empty() ? 1 : 2) + mesh.TriangleCount() +
                                  mesh.Strips.size());
    w.Line(plomword::Vertices);
    w.Text(plomword::DimTag);
    w.Line("3");
    Triples(w, mesh.Positions, digits, progress, done);
    // An absent section leaves out its header line too, and each later section brings the empty
    // line before it. The vertices section is written even when the mesh has none.
    if (!mesh.Normals.empty()) {
        w.EndLine();
        w.Line(plomword::Normals);
        Triples(w, mesh.Normals, digits, progress, done);
    }
    if (!mesh.Triangles.empty()) {
        w.EndLine();
        w.Line(plomword::Triangles);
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
        w.Line(plomword::Strips);
        for (const TMeshStrip& s : mesh.Strips) {
            if (s.HasColour) {
                w.Text(plomword::ColourTag);
                w.Single(s.Colour[0]);
                w.Text(" ", 1);
                w.Single(s.Colour[1]);
                w.Text(" ", 1);
                w.Single(s.Colour[2]);
                w.EndLine();
            }
            w.Text(plomword::LengthTag);
            w.Integer(s.Count);
            w.EndLine();
            for (uint32_t k = 0; k < s.Count; ++k) {
                // All strips share one index array: First 6 and Count 4 take entries 6 to 9.
                w.Integer(mesh.StripIndices[s.First + k] + base);
                w.EndLine();
            }
            progress.Step(++done);
        }
    }
    return w.Finish();
}

}  // namespace convert
