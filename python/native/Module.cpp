// plom._native: the loader, the check and the converter's writer for Python.
// The package's own modules (python/plom/) give it its shape: they validate
// what a caller hands in and build the objects a caller gets; this file moves
// bytes and arrays across, and lets the GIL go while a file is read, written
// or checked.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "contract/Version.h"
#include "platform/FpuControl.h"
#include "python/native/Picture.h"
#include "python/native/ReadMesh.h"
#include "python/native/WriteMesh.h"
#include "tools/plom/cli/Commands.h"
#include "tools/plom/check/DiagnosticPrinter.h"
#include "tools/plom/output/SafeOutput.h"

namespace py = pybind11;

namespace {

using plomtool::TCheckedFile;

// The loaded record, kept alive by every array that shows a part of it.
struct TModelOwner {
    // Taken over from the checked file in Read, so the record outlives the TReadFile it was loaded
    // into.
    plomtool::TModelPtr Model;
};

// Shows rows * columns values in place, without a copy: the strides describe densely packed rows
// (three doubles: 24 bytes a row, 8 a column), and the array holds a reference to owner, which
// keeps the memory alive. With no data the result is a fresh (0, columns) array that needs no
// owner, so callers can rely on the second dimension.
template <class T>
py::array Rows(const T* first, int32_t rows, int32_t columns, const py::capsule& owner) {
    if (first == nullptr || rows <= 0)
        return py::array_t<T>(std::vector<py::ssize_t>{0, columns});
    return py::array_t<T>({py::ssize_t(rows), py::ssize_t(columns)},
                          {py::ssize_t(sizeof(T)) * columns, py::ssize_t(sizeof(T))}, first, owner);
}

// Copies the text out as bytes, undecoded, up to the first zero byte or the field's length,
// whichever comes first. A field without data gives None, which is distinct from an empty text.
py::object Text(const AText& field) {
    if (!field.Data) return py::none();
    return py::bytes(field.Data, strnlen(field.Data, static_cast<size_t>(field.Length())));
}

// The diagnostics of a checked file: its object of plom check --json.
py::bytes Report(const TCheckedFile& file) { return py::bytes(plomtool::JsonFile(file)); }

// The dict has "result" in either case; a file that does not load adds only "report", one that
// loads adds the arrays and texts instead.
py::dict Read(const std::string& path) {
    auto file = std::make_unique<plompy::TReadFile>();
    {
        // Until the block ends no Python object may be touched. The locals go in reverse order, so
        // the control word is restored before the GIL is taken back.
        py::gil_scoped_release free;
        FpuControlScope fpu(ModuleFpuControlWord);
        plompy::ReadFile(path, *file);
    }
    const TCheckedFile& checked = file->Checked;
    py::dict out;
    out["result"] = checked.Result;
    if (!checked.Loads()) {
        out["report"] = Report(checked);
        return out;
    }
    // Only the model leaves the checked file here; its other members, such as the index base read
    // below, stay usable through checked. The capsule owns the record from the next line on and
    // deletes it when the last array referring to it is gone.
    auto* owner = new TModelOwner{std::move(file->Checked.Model)};
    py::capsule keep(owner, [](void* p) { delete static_cast<TModelOwner*>(p); });
    const TTriStrips& m = *owner->Model;
    const int32_t vertices = m.Vertices.Length();
    out["vertices"] = Rows(reinterpret_cast<const double*>(m.Vertices.Data), vertices, 3, keep);
    // Normals are shown only when they pair one to one with the vertices; with the flag set but a
    // different count the caller gets None.
    out["normals"] = m.HasNormals == 1 && m.Normals.Length() == vertices
                         ? py::object(Rows(reinterpret_cast<const double*>(m.Normals.Data), vertices, 3, keep))
                         : py::object(py::none());
    out["triangles"] = Rows(reinterpret_cast<const int32_t*>(m.Triangles.Data), m.Triangles.Length(), 3, keep);
    py::list strips;
    // Colours and drawn flags are copied into new arrays, unlike the vertices and triangles.
    py::array_t<float> colours(std::vector<py::ssize_t>{m.Strips.Length(), 3});
    py::array_t<bool> drawn(std::vector<py::ssize_t>{m.Strips.Length()});
    for (int32_t s = 0; s < m.Strips.Length(); ++s) {
        const TStrip& strip = m.Strips[s];
        // The stored length is held within the indices really present: a Len of 7 over 5 indices
        // shows 5, a Len of -1 shows none.
        const int32_t n = std::min(std::max(strip.Len, 0), strip.Indices.Length());
        strips.append(n > 0 ? py::array_t<int32_t>({py::ssize_t(n)}, {py::ssize_t(4)}, strip.Indices.Data, keep)
                            : py::array_t<int32_t>(0));
        for (int k = 0; k < 3; ++k) colours.mutable_at(s, k) = strip.Color[k];
        // ColourDrawn must have an entry for every strip of the model.
        drawn.mutable_at(s) = file->ColourDrawn[static_cast<size_t>(s)];
    }
    out["strips"] = strips;
    out["strip_colours"] = colours;
    out["colour_drawn"] = drawn;
    out["name"] = Text(m.Name);
    out["description"] = Text(m.Description);
    out["format"] = Text(m.Format);
    out["vertex_count"] = m.VertexCount;
    out["dim"] = file->Dimension;
    out["index_base"] = checked.IndexBase;
    return out;
}

// Gives a report whether or not the file loads. The report is built after the block, since making
// a bytes object needs the GIL.
py::bytes Check(const std::string& path) {
    TCheckedFile file;
    {
        py::gil_scoped_release free;
        FpuControlScope fpu(ModuleFpuControlWord);
        file = plomtool::LoadAndCheck(path);
    }
    return Report(file);
}

// An empty array becomes a null pointer, so that Data(a) to Data(a) + a.size() is an empty range
// for the assigns in Write.
template <class T>
const T* Data(const py::array_t<T, py::array::c_style>& a) {
    return a.size() ? a.data() : nullptr;
}

// The arrays come validated and in their final types from plom.write.
py::tuple Write(const std::string& path, const py::array_t<double, py::array::c_style>& vertices,
                const py::array_t<uint32_t, py::array::c_style>& triangles, const py::object& normals,
                const py::array_t<uint32_t, py::array::c_style>& stripIndices,
                const py::array_t<uint32_t, py::array::c_style>& stripLengths,
                const py::array_t<float, py::array::c_style>& stripColours,
                const py::array_t<bool, py::array::c_style>& coloured, const std::string& name,
                const std::string& description, bool floatDigits, int indexBase, bool check) {
    // Everything is copied into the mesh while the GIL is held, so the writer below can run
    // without it and without looking at the caller's arrays.
    convert::TPlomMesh mesh;
    mesh.Name = name;
    mesh.Description = description;
    // size() counts elements, not rows: an (N, 3) array gives 3 * N numbers in a row.
    mesh.Positions.assign(Data(vertices), Data(vertices) + vertices.size());
    if (!normals.is_none()) {
        const auto n = normals.cast<py::array_t<double, py::array::c_style>>();
        mesh.Normals.assign(Data(n), Data(n) + n.size());
    }
    mesh.Triangles.assign(Data(triangles), Data(triangles) + triangles.size());
    mesh.StripIndices.assign(Data(stripIndices), Data(stripIndices) + stripIndices.size());
    // The strips' indices lie end to end in one array, and first is the running sum of the
    // lengths: lengths 4, 3, 5 start at 0, 4, 7.
    uint32_t first = 0;
    for (py::ssize_t s = 0; s < stripLengths.size(); ++s) {
        convert::TMeshStrip strip;
        strip.First = first;
        strip.Count = stripLengths.at(s);
        strip.HasColour = coloured.at(s);
        for (int k = 0; k < 3; ++k) strip.Colour[k] = stripColours.at(s, k);
        first += strip.Count;
        mesh.Strips.push_back(strip);
    }
    plompy::TWriteOutcome outcome;
    {
        py::gil_scoped_release free;
        outcome = plompy::WriteMesh(path, mesh, indexBase, floatDigits ? convert::TDigits::Float : convert::TDigits::Exact,
                                    check);
    }
    // Both outcomes have the same four places, and the report is None unless the file was written
    // and a check was asked for.
    if (!outcome.Written) return py::make_tuple(false, outcome.Errno, outcome.Reason, py::none());
    return py::make_tuple(true, 0, "", check ? py::object(Report(outcome.Check)) : py::object(py::none()));
}

// plom fix with the given arguments (after "fix"): its exit status and what
// it printed.
py::tuple Fix(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"fix"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, which must not change or grow from here on. The
    // closing null is not counted: one argument gives a count of 2 and three entries.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (!out) throw std::bad_alloc();
    int status;
    {
        py::gil_scoped_release free;
        FpuControlScope fpu(ModuleFpuControlWord);
        // Taken after the GIL is let go, so a thread waiting for its turn does not hold up the
        // interpreter.
        std::lock_guard<std::mutex> turn(plompy::PendingListLock());
        status = RunFix(static_cast<int>(words.size()), argv.data(), out);
        // Closing the stream is what makes text and size final, so it has to come before they are
        // read below. The buffer is then ours to free.
        std::fclose(out);
    }
    py::bytes printed(text, size);
    std::free(text);
    return py::make_tuple(status, printed);
}

}  // namespace

PYBIND11_MODULE(_native, m) {
    // The signals are the interpreter's: Ctrl-C lets a write go on to its end,
    // and Python raises KeyboardInterrupt after it.
    plomoutput::KeepSignalHandlers();
    m.doc() = "The module's loader, plom check and the converter's writer (use the plom package).";
    m.attr("version") = PLOM_VERSION_TEXT;
    m.def("read", &Read, py::arg("path"),
          "Loads the file; a dict of the record's arrays (shown in place) or, for a file that does not load, "
          "its result and report.");
    m.def("check", &Check, py::arg("path"),
          "The file's object of plom check --json (bytes).");
    // No argument names are given, so callers pass all thirteen by position, in the order of
    // Write's parameters.
    m.def("write", &Write,
          "Writes validated arrays as plom convert writes them; (written, errno, reason, report).");
    m.def("fix", &Fix, py::arg("arguments"), "Runs plom fix; (exit status, what it printed).");
    plompy::BindPicture(m);
}
