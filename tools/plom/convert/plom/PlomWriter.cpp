#include "tools/plom/convert/plom/PlomWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <vector>

#include "loader/PlomWords.h"
#include "loader/ReadingRules.h"
#include "platform/FpuControl.h"
#include "tools/plom/convert/plom/OrderedBlocks.h"
#include "tools/plom/convert/plom/OutBuffer.h"
#include "tools/plom/convert/plom/ShortestReal.h"
#include "tools/plom/convert/plom/Threads.h"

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
        char* at = Room(MaxRealText);
        Advance(at + write(x, at));
    }
};

// A key of ten bytes, then its two separator bytes.
void Key(TPlomOut& w, const char* key) {
    w.Text(key, 10);
    w.Text("= ", 2);
}

// The longest line of three numbers, with its line end.
constexpr size_t MaxTripleLine = 3 * MaxRealText + 4;

// The lines of count vertices' values from v into out; the end of the text.
char* TripleLines(const double* v, size_t count, TDigits digits, char* out) {
    for (size_t i = 0; i < count * 3; ++i) {
        out += digits == TDigits::Exact ? WriteShortestDouble(v[i], out)
                                        : WriteShortestSingleAsDouble(static_cast<float>(v[i]), out);
        *out++ = i % 3 == 2 ? '\r' : ' ';
        if (i % 3 == 2) *out++ = '\n';
    }
    return out;
}

// The longest triangle line: three indices of at most 20 digits, two blanks
// and the line end.
constexpr size_t MaxTriangleLine = 3 * 20 + 4;

char* TriangleLines(const uint32_t* t, size_t count, uint64_t base, char* out) {
    for (size_t i = 0; i < count * 3; ++i) {
        out = std::to_chars(out, out + 20, t[i] + base).ptr;
        *out++ = i % 3 == 2 ? '\r' : ' ';
        if (i % 3 == 2) *out++ = '\n';
    }
    return out;
}

// Lines are made in blocks on their own threads (the digits are most of a
// file's cost) while this one writes the blocks made, in order. Each thread
// takes the writer's floating-point setting, which the loader's conversion
// needs.
constexpr size_t BlockLines = 16384;

size_t ThreadsFor(size_t lines) {
    return lines < 2 * BlockLines ? 1 : std::clamp<size_t>(TThread::hardware_concurrency(), 1, 4);
}

// The maker of lines lines of at most lineBytes each, block by block from
// line(first, count, text). window: the blocks it may make ahead of the
// writing.
template <class Lines>
std::unique_ptr<TOrderedBlocks> LineMaker(size_t lines, size_t lineBytes, size_t window, Lines line) {
    const uint16_t fpu = GetFpuControlWord();
    const size_t threads = ThreadsFor(lines);
    return std::make_unique<TOrderedBlocks>(
        (lines + BlockLines - 1) / BlockLines, threads, BlockLines * lineBytes, window * threads,
        [fpu, lines, line](size_t block, char* room) {
            SetFpuControlWord(fpu);
            const size_t first = block * BlockLines, count = std::min(lines - first, BlockLines);
            return static_cast<size_t>(line(first, count, room) - room);
        });
}

std::unique_ptr<TOrderedBlocks> TripleMaker(const std::vector<double>& values, TDigits digits, size_t window) {
    return LineMaker(values.size() / 3, MaxTripleLine, window, [&values, digits](size_t first, size_t count, char* text) {
        return TripleLines(&values[first * 3], count, digits, text);
    });
}

// Writes the lines of maker; done counts the lines written, for the progress
// bar.
void TakeLines(TPlomOut& w, TOrderedBlocks& maker, size_t lines, TProgress& progress, uint64_t& done) {
    size_t written = 0;
    maker.TakeAll([&](const char* text, size_t length) {
        w.Text(text, length);
        const size_t count = std::min(lines - written, BlockLines);
        written += count;
        done += count;
        progress.Step(done);
    });
}

}  // namespace

// The vertices' lines may be made well ahead while the caller still works on
// the triangles: three blocks a thread (more would raise the peak memory).
TPlomWriter::TPlomWriter(const TPlomMesh& mesh, TDigits digits)
    : mesh_(mesh), digits_(digits), positions_(TripleMaker(mesh.Positions, digits, 3)) {}

TPlomWriter::~TPlomWriter() = default;


std::string HeaderText(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == plomrule::CR || c == plomrule::LF || c == plomrule::EndOfText || c == 0) c = ' ';
    return s;
}

bool WritePlom(const TPlomMesh& mesh, int indexBase, std::FILE* out, TProgress& progress, TDigits digits) {
    return TPlomWriter(mesh, digits).Write(indexBase, out, progress);
}

bool TPlomWriter::Write(int indexBase, std::FILE* out, TProgress& progress, plomtool::TGrowingFile* growing,
                        const std::function<void()>& verticesOut) {
    const TPlomMesh& mesh = mesh_;
    TPlomOut w(out);
    w.TellWritten(growing);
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
    progress.Phase("writing", mesh.VertexCount() * (mesh.Normals.empty() ? 1 : 2) + mesh.TriangleCount() +
                                  mesh.Strips.size());
    w.Line(plomword::Vertices);
    w.Text(plomword::DimTag);
    w.Line("3");
    TakeLines(w, *positions_, mesh.VertexCount(), progress, done);
    positions_.reset();
    if (!mesh.Normals.empty()) {
        w.EndLine();
        w.Line(plomword::Normals);
        TakeLines(w, *TripleMaker(mesh.Normals, digits_, 2), mesh.VertexCount(), progress, done);
    }
    if (verticesOut) verticesOut();
    if (!mesh.Triangles.empty()) {
        w.EndLine();
        w.Line(plomword::Triangles);
        const std::vector<uint32_t>& triangles = mesh.Triangles;
        TakeLines(w,
                  *LineMaker(mesh.TriangleCount(), MaxTriangleLine, 2,
                             [&triangles, base](size_t first, size_t count, char* text) {
                                 return TriangleLines(&triangles[first * 3], count, base, text);
                             }),
                  mesh.TriangleCount(), progress, done);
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
                w.Integer(mesh.StripIndices[s.First + k] + base);
                w.EndLine();
            }
            progress.Step(++done);
        }
    }
    return w.Finish();
}

}  // namespace convert
