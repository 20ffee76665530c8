#pragma once
// How the coordinates of a model change when a format that holds 32-bit
// floats (PLY, STL, glTF) takes them: PLOM holds Doubles, so site or map
// coordinates can lose a metre there without a word.
//
// Use, while the meshes are grouped and written:
//   TFloatSurvival survival(model);           // starts its threads
//   ... GroupExportMeshes, write the file ...
//   counts.Floats = survival.Changes(meshes);  // helps, waits, counts
// Whether a coordinate survives needs only the model: that costly part runs
// on threads of its own from the start; what is counted and which change is
// the largest come from the meshes' vertices, in their order, at the end.
#include <atomic>
#include <cstdint>
#include <exception>
#include <vector>

#include "loader/Deklarace.h"
#include "tools/plom/convert/export/ExportMeshes.h"
#include "tools/plom/convert/plom/Threads.h"

namespace convert {

struct TFloatChanges {
    uint64_t Coordinates = 0;  // of the vertices written, three each
    // Those that do not come back: neither the float nor its shortest
    // digits, read into PLOM again, give the same Double.
    uint64_t Changed = 0;
    // The largest change (the first of equal ones): its size (infinite when
    // the value is beyond a float's range), the 0-based model vertex, the
    // axis (0 x, 1 y, 2 z), the value and what is written for it.
    double Largest = 0;
    uint32_t Vertex = 0;
    int Axis = 0;
    double From = 0;
    float To = 0;
};

class TFloatSurvival {
public:
    // threads: how many of its own it starts (the default suits the model's
    // size and the machine); 0 or none to be had: Changes does all the work.
    // Each takes this thread's floating-point setting, which the loader's
    // conversion needs. model must outlive it.
    explicit TFloatSurvival(const TTriStrips& model);
    TFloatSurvival(const TTriStrips& model, unsigned threads);
    ~TFloatSurvival();  // stops the threads: what is left undone stays so
    TFloatSurvival(const TFloatSurvival&) = delete;
    TFloatSurvival& operator=(const TFloatSurvival&) = delete;

    // Over each model vertex the meshes use, once, in the meshes' order.
    // Once only: the work is given back.
    TFloatChanges Changes(const std::vector<TExportMesh>& meshes);

private:
    void Work();  // takes blocks of vertices until none is left

    const TTriStrips& model_;
    uint16_t fpu_;
    std::vector<uint8_t> lost_;  // per model vertex: bit k when coordinate k does not survive
    std::atomic<uint32_t> next_{0};  // the next block to take
    std::atomic<bool> stop_{false};
    std::vector<TThread> threads_;
    TMutex failureGuard_;
    std::exception_ptr failure_;
};

}  // namespace convert
